#pragma once
// Helpers of the search, result-list and loading tests: a temporary SQLite file in the template's
// schema with a few dozen entries, raw access to it as "another program" would have, scripted
// services, and a window with a table connection, a result list, a search field and data controls.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEvent>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "binding/TableConnection.h"
#include "bound_controls/ComboBox.h"
#include "bound_controls/PortionedRowSource.h"
#include "bound_controls/QueryRowsListBox.h"
#include "bound_controls/SearchField.h"
#include "bound_controls/TextArea.h"
#include "bound_controls/TextField.h"
#include "framework/core/ScriptedServices.h"
#include "framework/core/Services.h"
#include "framework/db/RowSource.h"
#include "framework/db/SQLiteDatabase.h"
#include "framework/desktop/DesktopButton.h"
#include "framework/desktop/DesktopWindow.h"
#include "tests/kit/KitFixture.h"
#include "tests/kit/TableConnectionProbe.h"

namespace kit2test {

// A temporary database file with the table Tracking of the template.
class TrackingFile {
 public:
  TrackingFile() {
    path_ = dir_.path() + QStringLiteral("/Vantrel.sqlite");
    Exec(QString::fromUtf8(testsupport::TrackingSchema()));
  }
  const QString& Path() const { return path_; }

  // Runs SQL on a connection of its own, as another program would.
  void Exec(const QString& sql) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql.toStdString();
    sqlite3_free(error);
    sqlite3_close(db);
  }
  // One entry per day from 2025-01-20 on: `count` entries spanning January to March 2025.
  void AddEntries(int count) const {
    QString sql = QStringLiteral("BEGIN;");
    for (int i = 0; i < count; ++i) {
      const QDate day = QDate(2025, 1, 20).addDays(i * 2);
      sql += QStringLiteral(
                 "INSERT INTO Tracking (DateTime, Amount, MeasureType, Activity, Intensity, Comment) "
                 "VALUES ('%1 07:30:00', %2, '%3', '%4', 'High', 'Entry %5');")
                 .arg(day.toString(QStringLiteral("yyyy-MM-dd")))
                 .arg(100 + i)
                 .arg(i % 2 ? QStringLiteral("Steps") : QStringLiteral("Laps"))
                 .arg(i % 3 ? QStringLiteral("Walking") : QStringLiteral("Swimming"))
                 .arg(i);
    }
    Exec(sql + QStringLiteral("COMMIT;"));
  }
  int Count(const QString& where = QString()) const {
    sqlite3* db = nullptr;
    sqlite3_open(path_.toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = (QStringLiteral("SELECT COUNT(*) FROM Tracking ") + where).toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    int n = -1;
    if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
  }

 private:
  QTemporaryDir dir_;
  QString path_;
};

// Scripted services for one test; the previous services come back afterwards.
using ScriptedScope = fw::ScopedScriptedServices;

struct WindowDesign {
  QString searchColumns = QStringLiteral("DateTime,Reading");
  QString listColumns = QStringLiteral("DateTime,Amount,MeasureType");
  bool withList = true;
  bool withField = true;
  bool showAll = true;
};

// The exercise log's search and entry form, reduced to what loading and searching need.
class SearchWindow : public fw::DesktopWindow {
 public:
  explicit SearchWindow(WindowDesign design = {}) : design_(std::move(design)) {}

  VURov::TableConnection* connection = nullptr;
  VURov::QueryRowsListBox* list = nullptr;
  VURov::SearchField* field = nullptr;
  VURov::TextField* dateTime = nullptr;
  VURov::TextField* amount = nullptr;
  VURov::ComboBox* measureType = nullptr;
  VURov::TextField* activity = nullptr;
  VURov::TextArea* comment = nullptr;
  fw::DesktopButton* editButton = nullptr;
  fw::DesktopButton* deleteButton = nullptr;
  fw::DesktopButton* undoButton = nullptr;
  fw::DesktopButton* newButton = nullptr;

 protected:
  void CreateControls() override {
    if (design_.withList) {
      list = AddControl<VURov::QueryRowsListBox>(QStringLiteral("SearchResults"));
      list->SetBounds(9, 34, 373, 400);
      list->Table = QStringLiteral("Tracking");
      list->Columns = design_.listColumns;
      list->SetColumnCount(3);
    }
    if (design_.withField) {
      field = AddControl<VURov::SearchField>(QStringLiteral("SearchTracking"));
      field->SetBounds(9, 7, 373, 22);
      field->Table = QStringLiteral("Tracking");
      field->Columns = design_.searchColumns;
      field->ShowAllRowsByDefault = design_.showAll;
    }
    dateTime = Data<VURov::TextField>("txtDate", "DateTime");
    amount = Data<VURov::TextField>("txtAmount", "Amount");
    measureType = Data<VURov::ComboBox>("cmbMeasureType", "MeasureType");
    activity = Data<VURov::TextField>("txtActivity", "Activity");
    comment = Data<VURov::TextArea>("txtComments", "Comment");
    editButton = AddControl<fw::DesktopButton>(QStringLiteral("btnEdit"));
    deleteButton = AddControl<fw::DesktopButton>(QStringLiteral("btnDelete"));
    undoButton = AddControl<fw::DesktopButton>(QStringLiteral("btnUndo"));
    newButton = AddControl<fw::DesktopButton>(QStringLiteral("btnNew"));
    connection = new VURov::TableConnection();
    AddObject(connection, QStringLiteral("TrackingConnection"));
    connection->Table = QStringLiteral("Tracking");
  }

 private:
  template <typename T>
  T* Data(const char* name, const char* column) {
    T* c = AddControl<T>(QString::fromUtf8(name));
    c->Table = QStringLiteral("Tracking");
    c->Column = QString::fromUtf8(column);
    return c;
  }
  WindowDesign design_;
};

// A window bound to a database file, as the main window's opening leaves it, with the opening pass
// run at once instead of 100 ms later.
class Opened {
 public:
  explicit Opened(const QString& databasePath, WindowDesign design = {}, bool runOpeningPass = true) {
    window = fw::DesktopWindow::Create<SearchWindow>(std::move(design));
    window->connection->Connection = std::make_shared<fw::SQLiteDatabase>(databasePath);
    window->connection->BindAllControls(window);
    window->connection->BindEditButton(window->editButton);
    window->connection->BindDeleteButton(window->deleteButton);
    window->connection->BindUndoButton(window->undoButton);
    window->connection->BindNewButton(window->newButton);
    if (runOpeningPass) Inspect().FireOpeningEvent();
  }
  ~Opened() {
    if (window) {
      Inspect().EditingRow() = false;  // nothing of an edit is pending in these tests
      window->Close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;

  VURov::TableConnectionProbe Inspect() const { return VURov::TableConnectionProbe(*window->connection); }
  SearchWindow* operator->() const { return window; }

  // Counts the rows the connection loads from here on (each load goes on).
  std::shared_ptr<int> CountLoads() const {
    auto loads = std::make_shared<int>(0);
    window->connection->LoadingRow.Connect([loads](const fw::RowSetPtr&) {
      ++*loads;
      return true;
    });
    return loads;
  }

  // Runs the event loop until the list has no rows left to come.
  void UntilFilled() const {
    QElapsedTimer clock;
    clock.start();
    // Two quiet turns in a row: a search waiting for its timer has run and filled too.
    int quiet = 0;
    while (quiet < 2 && clock.elapsed() < 10000) {
      QCoreApplication::processEvents();
      quiet = window->list->IsFilling() ? 0 : quiet + 1;
    }
  }

  // The texts of one list column, top to bottom.
  QStringList ColumnTexts(int column) const {
    QStringList out;
    for (int r = 0; r < window->list->RowCount(); ++r) out << window->list->CellTextAt(r, column);
    return out;
  }

  SearchWindow* window = nullptr;
};

// The rows of a statement handed out with pauses, as a source whose portions can end without a row:
// `pausesFirst` pauses before the first row, the last of them outlasting the first chunk's time (so the
// first chunk ends without a row); with `everyRow`, one more pause before each later row.
class PausingRows : public VURov::PortionedRowSource {
 public:
  PausingRows(fw::RowSourcePtr rows, int pausesFirst, bool everyRow)
      : rows_(std::move(rows)), pending_(pausesFirst), everyRow_(everyRow) {
    for (int c = 0; c < rows_->ColumnCount(); ++c) names_.push_back(rows_->ColumnName(c));
  }
  bool NextRow() override {
    if (pending_ > 0) {
      if (--pending_ == 0 && first_) QThread::msleep(VURov::QueryRowsListBox::FirstChunkMilliseconds + 10);
      paused_ = true;
      return false;
    }
    first_ = false;
    if (everyRow_) pending_ = 1;
    paused_ = false;
    return rows_->NextRow();
  }
  fw::Variant ValueAt(int index) const override { return rows_->ValueAt(index); }
  void Close() override { rows_->Close(); }

 private:
  fw::RowSourcePtr rows_;
  int pending_;
  bool everyRow_;
  bool first_ = true;
};

}  // namespace kit2test
