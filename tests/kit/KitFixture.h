#pragma once
// The kit tests' fixture: a temporary SQLite file with the template's table "Tracking" (and any other
// schema a test asks for), scripted system services, a fixed clock, and windows built in a test from
// functions: what CreateControls makes and what the window's Opening does.
//
//   auto* w = BuildWindow([&](kittest::TestWindow& w) {
//     connection = AddConnection(w, "TrackingConnection", "Tracking");
//     amount = AddDataControl<VURov::NumberField>(w, "numAmount", "Tracking", "Amount");
//   }, [&](kittest::TestWindow& w) { connection->Connection = OpenDatabase(); connection->BindAllControls(&w); });
//   WaitForOpeningPass(*connection);

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "binding/Pictures.h"
#include "binding/TableConnection.h"
#include "framework/core/DateTime.h"
#include "framework/core/ScriptedServices.h"
#include "framework/db/SQLiteDatabase.h"
#include "framework/desktop/DesktopWindow.h"
#include "tests/kit/TableConnectionProbe.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TrackingSchema.h"

namespace kittest {

// A window whose controls and opening come from functions the test gives. It records the order in
// which its own Opening and anything the test notes happened.
class TestWindow : public fw::DesktopWindow {
 public:
  std::function<void(TestWindow&)> createControls;
  std::function<void(TestWindow&)> opening;
  QStringList log;

 protected:
  void CreateControls() override {
    if (createControls) createControls(*this);
  }
  void OnOpening() override {
    log << QStringLiteral("window Opening");
    if (opening) opening(*this);
    fw::DesktopWindow::OnOpening();
  }
};

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A connection's opening pass runs on the next turn of the event loop instead of 100 ms later.
    realOpeningDelay_ = VURov::SetOpeningDelayForTests(0);
    ASSERT_TRUE(dir_.isValid());
    services->SetNow(kNow);
    CreateDatabaseFile(testsupport::TrackingSchema());
  }

  void TearDown() override {
    // The test is over: what closing the windows raises (a connection undoing an edit over a database
    // the test broke, say) is not what the test checks.
    for (const QPointer<TestWindow>& w : windows_) {
      try {
        if (w && !w->IsClosed()) w->Close();
      } catch (const std::exception&) {
      }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VURov::SetPictureProvider(nullptr);
    EXPECT_TRUE(services->Failures().isEmpty()) << services->Failures().join(QStringLiteral("\n")).toStdString();
    VURov::SetOpeningDelayForTests(realOpeningDelay_);
  }

  // For a test of what happens before a connection's opening pass (the toolbar's buttons, made one
  // turn after the toolbar): connections made from here on wait the program's real delay.
  void UseTheRealOpeningDelay() const { VURov::SetOpeningDelayForTests(realOpeningDelay_); }

  // --- the database file ---
  QString DatabasePath(const QString& name = QStringLiteral("kit.sqlite")) const { return dir_.filePath(name); }

  // Runs SQL on the file with the plain library, as another program would (creates the file).
  void Exec(const QString& sql, const QString& name = QStringLiteral("kit.sqlite")) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DatabasePath(name).toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql.toStdString();
    sqlite3_free(error);
    sqlite3_close(db);
  }
  void CreateDatabaseFile(const char* schema, const QString& name = QStringLiteral("kit.sqlite")) const {
    Exec(QString::fromUtf8(schema), name);
  }
  std::shared_ptr<fw::SQLiteDatabase> OpenDatabase(const QString& name = QStringLiteral("kit.sqlite")) const {
    return std::make_shared<fw::SQLiteDatabase>(DatabasePath(name));
  }
  // One value of the file, read with the plain library ("" for NULL).
  QString Query(const QString& sql, const QString& name = QStringLiteral("kit.sqlite")) const {
    sqlite3* db = nullptr;
    QString out;
    if (sqlite3_open(DatabasePath(name).toUtf8().constData(), &db) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW) {
        if (const unsigned char* text = sqlite3_column_text(st, 0))
          out = QString::fromUtf8(reinterpret_cast<const char*>(text));
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
  }
  // Adds one Tracking entry; returns its key.
  qint64 AddEntry(const QString& dateTime, const QString& amount, const QString& measure = QStringLiteral("Minutes"),
                  const QString& activity = QStringLiteral("Walking"), const QString& intensity = QStringLiteral("Low"),
                  const QString& comment = QString()) const {
    Exec(QStringLiteral("INSERT INTO Tracking (DateTime, Amount, MeasureType, Activity, Intensity, Comment) "
                        "VALUES (%1, %2, '%3', '%4', '%5', '%6')")
             .arg(dateTime.isNull() ? QStringLiteral("NULL") : QStringLiteral("'") + dateTime + QStringLiteral("'"),
                  amount.isNull() ? QStringLiteral("NULL") : amount, measure, activity, intensity, comment));
    return Query(QStringLiteral("SELECT max(ID) FROM Tracking")).toLongLong();
  }
  // The row of Tracking with that key, read through the framework.
  fw::RowSetPtr TrackingRow(qint64 id) const {
    return OpenDatabase()->SelectSQL(QStringLiteral("SELECT * FROM Tracking WHERE ID = ?"), id);
  }

  // --- windows ---
  // Builds a window: `create` runs inside its CreateControls, `opening` in its Opening. The window is
  // closed at the end of the test.
  TestWindow* BuildWindow(std::function<void(TestWindow&)> create, std::function<void(TestWindow&)> opening = {}) {
    auto* w = new TestWindow();
    w->createControls = std::move(create);
    w->opening = std::move(opening);
    w->SetWidth(800);
    w->SetHeight(600);
    windows_.append(w);
    w->Build();
    return w;
  }

  // A table connection placed on the window for the table (a non-visual object the window owns).
  static VURov::TableConnection* AddConnection(fw::DesktopWindow& w, const QString& name, const QString& table) {
    auto* connection = new VURov::TableConnection();
    connection->Table = table;
    w.AddObject(connection, name);
    return connection;
  }

  // A data control of class T placed on the window, naming its table and column.
  template <typename T>
  static T* AddDataControl(fw::DesktopWindow& w, const QString& name, const QString& table = QString(),
                           const QString& column = QString(), int tabIndex = 0) {
    T* control = w.AddControl<T>(name);
    control->Table = table;
    control->Column = column;
    control->SetTabIndex(tabIndex);
    control->SetBounds(10, 10, 200, 100);
    return control;
  }

  // Runs the event loop until the connection's opening pass has run.
  static bool WaitForOpeningPass(VURov::TableConnection& connection, int timeoutMs = 5000) {
    VURov::TableConnectionProbe inspect(connection);
    return QTest::qWaitFor([&] { return inspect.OpeningPassDone(); }, timeoutMs);
  }

  static VURov::TableConnectionProbe Inspect(VURov::TableConnection& connection) {
    return VURov::TableConnectionProbe(connection);
  }
  // The columns of the connection's registry, in order.
  static QStringList RegisteredColumns(VURov::TableConnection& connection) {
    QStringList out;
    for (const auto& entry : connection.LiveBoundControls()) out << entry.column;
    return out;
  }

  // The clock the scripted services answer with.
  static inline const fw::DateTime kNow{2026, 1, 15, 9, 30, 0};

  fw::ScopedScriptedServices services;

 private:
  QTemporaryDir dir_;
  QList<QPointer<TestWindow>> windows_;
  int realOpeningDelay_ = 0;
};

}  // namespace kittest
