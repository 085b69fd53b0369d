#include "app/App.h"

#include <QGuiApplication>
#include <cstdio>

#include "app/DataFiles.h"
#include "app/Window1.h"
#include "framework/core/Services.h"
#include "framework/core/System.h"
#include "framework/db/SQLiteDatabase.h"
#include "framework/desktop/DesktopTextField.h"

namespace vantrel {

namespace {

void ShowMessage(const QString& text) { fw::SystemServices::Current().ShowMessageBox(text); }

bool HeadlessPlatform() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

}  // namespace

App::App() {
  UnhandledException = [this](const fw::RuntimeException& error) { return ShowStartupFailure(error); };
}

App::~App() = default;

App& App::Instance() {
  auto* app = dynamic_cast<App*>(fw::DesktopApplication::Instance());
  return fw::Checked(app, "The application object");
}

void App::Event_Opening() {
  // Data-file step: the log exists before the main window hands it to its table connection.
  PrepareDataFile();
  // A file that is no usable log stops the start here, before anything (the main window) uses it.
  CheckDataFile();

  // Settings step. Only a regular file is read, and only as much of it as a name could need;
  // anything else at its place counts as no settings file.
  QString text;
  try {
    const std::optional<QString> read = ReadSettingsText();
    if (!read) return;
    text = *read;
  } catch (const fw::IOException& e) {
    ShowMessage(QStringLiteral("Error reading file: ") + e.Message());
  }
  if (text.isEmpty()) {
    myName.clear();
    return;
  }
  const QString name = NameFromSettingsText(text);
  myName = name;
  // Referencing the main window creates it when it does not exist yet.
  Window1::Instance().txtName().SetText(name);
}

bool App::ShowStartupFailure(const fw::RuntimeException& error) {
  if (dynamic_cast<const StartupFailure*>(&error)) {
    // Also on standard error, for a start from a terminal.
    std::fprintf(stderr, "%s\n", error.Message().toUtf8().constData());
    std::fflush(stderr);
    // On a platform without a screen nobody could answer a message box: standard error is all.
    if (!HeadlessPlatform()) ShowMessage(error.Message());
    return true;
  }
  return false;  // shown by the framework with the exception's class
}

bool App::DeleteOldRecords() {
  try {
    auto db = std::make_shared<fw::SQLiteDatabase>();
    db->SetDatabaseFile(DataFile().NativePath());
    if (!db->TryConnect()) {
      ShowMessage(QStringLiteral("Could not connect to database"));
      return false;
    }
    db->BeginTransaction();
    try {
      fw::PreparedStatementPtr count = db->Prepare(QStringLiteral("SELECT COUNT(*) FROM Readings"));
      fw::RowSetPtr rows = count->SelectSQL();
      if (rows && rows->RecordCount() > 0) {
        try {
          fw::PreparedStatementPtr remove =
              db->Prepare(QStringLiteral("DELETE FROM Readings WHERE DateTime < datetime('now', '-5 year')"));
          remove->ExecuteSQL();
        } catch (const fw::DatabaseException& e) {
          // Our database layer raises where the engine reports an error: roll back and say so.
          db->Rollback();
          ShowMessage(QStringLiteral("Error deleting records: ") + e.Message());
          return false;
        }
      }
      db->CommitTransaction();
    } catch (...) {
      // Nothing of a failed clean-up stays pending on the connection.
      try {
        db->Rollback();
      } catch (const fw::DatabaseException&) {
      }
      throw;
    }
    try {
      db->ExecuteSQL(QStringLiteral("VACUUM;"));
    } catch (const fw::DatabaseException& e) {
      fw::System::DebugLog(QStringLiteral("Database vacuum error: ") + e.Message());
      return false;
    }
    return true;
  } catch (const fw::DatabaseException& e) {
    ShowMessage(QStringLiteral("Database error: ") + e.Message());
    return false;
  } catch (const fw::IOException& e) {
    ShowMessage(QStringLiteral("IO error: ") + e.Message());
    return false;
  }
}

}  // namespace vantrel
