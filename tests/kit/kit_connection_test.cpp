// The table connection's lifecycle: construction, the shared connection, the opening pass, the owner
// window, the error report, transactions and Close.

#include <QTest>

#include "bound_controls/CheckBox.h"
#include "bound_controls/ComboBox.h"
#include "bound_controls/DateTimePicker.h"
#include "bound_controls/EditingButton.h"
#include "bound_controls/ImageViewer.h"
#include "bound_controls/Label.h"
#include "bound_controls/NumberField.h"
#include "bound_controls/QueryRowsListBox.h"
#include "bound_controls/RadioGroup.h"
#include "bound_controls/SearchField.h"
#include "bound_controls/Slider.h"
#include "bound_controls/TextArea.h"
#include "bound_controls/TextField.h"
#include "bound_controls/Toolbar.h"
#include "bound_controls/ToolbarButtons.h"
#include "framework/core/Exceptions.h"
#include "framework/desktop/DesktopApplication.h"
#include "tests/kit/KitFixture.h"

namespace {

using kittest::TestWindow;
using VURov::TableConnection;

// A search field that notes the connection's calls into it.
class RecordingSearchField : public VURov::SearchField {
 public:
  // Where the overridden calls are written; while null, the calls are not recorded.
  QStringList* log = nullptr;
  void UpdateHint() override {
    if (log) *log << QStringLiteral("UpdateHint");
  }
  void Search() override {
    if (log) *log << QStringLiteral("Search");
  }
};

// Tests that each build a window, or a bare connection, and check the connection's lifecycle from
// its opening pass through to Close.
class ConnectionLifecycleTest : public kittest::KitTest {};

// The window's own Opening, the second lambda, hands over the database and binds. The connection's
// opening pass then runs later. The logged order shows the pass updates the search hint, searches
// because ShowAllRowsByDefault is set, and only then raises the connection's Opening.
TEST_F(ConnectionLifecycleTest, OpeningPassBindsEveryControlOnceAfterTheWindowsOpening) {
  TableConnection* connection = nullptr;
  RecordingSearchField* search = nullptr;
  VURov::QueryRowsListBox* list = nullptr;
  VURov::EditingButton* editing = nullptr;
  VURov::Toolbar* toolbar = nullptr;
  VURov::BackToolbarButton* back = nullptr;
  TestWindow* w = BuildWindow(
      [&](TestWindow& w) {
        connection = AddConnection(w, QStringLiteral("TrackingConnection"), QStringLiteral("Tracking"));
        // Captures the pointer variable by reference because Opening runs after BuildWindow has
        // assigned it.
        connection->Opening = [&w, &connection] {
          // The window's Opening has run and handed over the database by now.
          w.log << (connection->Connection ? QStringLiteral("connection Opening with database")
                                           : QStringLiteral("connection Opening without database"));
        };
        AddDataControl<VURov::CheckBox>(w, QStringLiteral("chkDone"), QStringLiteral("Tracking"),
                                        QStringLiteral("Intensity"));
        AddDataControl<VURov::ComboBox>(w, QStringLiteral("cmbMeasureType"), QStringLiteral("Tracking"),
                                        QStringLiteral("MeasureType"));
        // No column is given, so the column falls back to the control name, "DateTime", which is
        // registered as "datetime".
        AddDataControl<VURov::DateTimePicker>(w, QStringLiteral("DateTime"), QStringLiteral("Tracking"));
        AddDataControl<VURov::ImageViewer>(w, QStringLiteral("imgPicture"), QStringLiteral("Tracking"),
                                           QStringLiteral("Comment"));
        AddDataControl<VURov::Label>(w, QStringLiteral("lblActivity"), QStringLiteral("Tracking"),
                                     QStringLiteral("Activity"));
        AddDataControl<VURov::NumberField>(w, QStringLiteral("numAmount"), QStringLiteral("Tracking"),
                                           QStringLiteral("Amount"), 10);
        AddDataControl<VURov::PopupMenu>(w, QStringLiteral("popActivity"), QStringLiteral("Tracking"),
                                         QStringLiteral("Activity"));
        AddDataControl<VURov::RadioGroup>(w, QStringLiteral("rgIntensity"), QStringLiteral("Tracking"),
                                          QStringLiteral("Intensity"));
        AddDataControl<VURov::Slider>(w, QStringLiteral("sldAmount"), QStringLiteral("Tracking"),
                                      QStringLiteral("Amount"));
        AddDataControl<VURov::TextArea>(w, QStringLiteral("txtComments"), QStringLiteral("Tracking"),
                                        QStringLiteral("Comment"), 16);
        AddDataControl<VURov::TextField>(w, QStringLiteral("txtActivity"), QStringLiteral("Tracking"),
                                         QStringLiteral("Activity"), 12);
        search = w.AddControl<RecordingSearchField>(QStringLiteral("SearchTracking"));
        search->log = &w.log;
        search->ShowAllRowsByDefault = true;
        list = w.AddControl<VURov::QueryRowsListBox>(QStringLiteral("SearchResults"));
        editing = w.AddControl<VURov::EditingButton>(QStringLiteral("EditingButton1"));
        // A chained assignment turns on all four actions, so the four segments added below map to
        // Delete, New, Undo and Edit in that order.
        editing->DeleteRow = editing->NewRow = editing->UndoRowChanges = editing->EditRow = true;
        for (const char* caption : {"Delete", "New", "Undo", "Edit"})
          editing->AddSegment(new fw::Segment(QString::fromUtf8(caption)));
        toolbar = w.AddControl<VURov::Toolbar>(QStringLiteral("Toolbar1"));
        // The assignment inside the call keeps the pointer for the BackButton check at the end.
        toolbar->AddButton(back = new VURov::BackToolbarButton());
      },
      [&](TestWindow& w) {
        connection->Connection = OpenDatabase();
        connection->BindAllControls(&w);
        // Only the eleven data controls count toward this number. The search field, list, editing
        // button and toolbar are stored separately and are not registry entries.
        w.log << QStringLiteral("window bound %1").arg(connection->LiveBoundControls().size());
      });

  // Taken after the window's own binding and before the opening pass, so comparing it afterwards
  // shows what the pass added.
  const QStringList registeredAtOpening = RegisteredColumns(*connection);
  ASSERT_TRUE(WaitForOpeningPass(*connection));

  EXPECT_EQ(w->log, (QStringList{QStringLiteral("window Opening"), QStringLiteral("window bound 11"),
                                 QStringLiteral("UpdateHint"), QStringLiteral("Search"),
                                 QStringLiteral("connection Opening with database")}));
  // The second pass registers nothing twice.
  EXPECT_EQ(RegisteredColumns(*connection), registeredAtOpening);
  // The registry follows the order in which the controls were added, with one entry per control,
  // so a column bound by several controls repeats. A CheckBox and a RadioGroup both give
  // "intensity".
  EXPECT_EQ(registeredAtOpening, (QStringList{"intensity", "measuretype", "datetime", "comment", "activity", "amount",
                                              "activity", "intensity", "amount", "comment", "activity"}));
  auto inspect = Inspect(*connection);
  EXPECT_EQ(inspect.SearchField().data(), search);
  EXPECT_EQ(connection->BoundQueryRowsListBox(), list);
  EXPECT_EQ(inspect.EditingButton().data(), editing);
  EXPECT_EQ(inspect.Toolbar().data(), toolbar);
  EXPECT_EQ(inspect.BackButton().ToolbarButton(), back);
  // numAmount has tab index 10, below txtActivity at 12 and txtComments at 16.
  EXPECT_EQ(inspect.FirstControlInTabOrder().data(), w->ControlNamed(QStringLiteral("numAmount")));
}

// ShowAllRowsByDefault is left off and the window has no Opening handler, so the pass only updates
// the hint and never searches.
TEST_F(ConnectionLifecycleTest, OpeningPassWithoutShowAllRowsSetsTheHintOnly) {
  TableConnection* connection = nullptr;
  QStringList calls;
  BuildWindow([&](TestWindow& w) {
    connection = AddConnection(w, QStringLiteral("c"), QStringLiteral("Tracking"));
    auto* search = w.AddControl<RecordingSearchField>(QStringLiteral("SearchTracking"));
    search->log = &calls;
  });
  ASSERT_TRUE(WaitForOpeningPass(*connection));
  EXPECT_EQ(calls, QStringList{QStringLiteral("UpdateHint")});
}

// The connection sits on no window and its Table is empty, so binding would throw. Reaching
// Opening exactly once shows the pass skips binding when there is no owner window.
TEST_F(ConnectionLifecycleTest, ConnectionOnNoWindowSkipsBindingAndStillRaisesOpening) {
  auto connection = std::make_unique<TableConnection>();  // Table empty: binding would raise
  int openings = 0;
  connection->Opening = [&] { ++openings; };
  ASSERT_TRUE(WaitForOpeningPass(*connection));
  EXPECT_EQ(openings, 1);
  EXPECT_EQ(Inspect(*connection).ParentWindow(), nullptr);
}

// The pass is tied to its connection. One destroyed before the pass runs never raises Opening, and
// the surviving one raises it exactly once.
TEST_F(ConnectionLifecycleTest, OpeningPassRunsOnceAndDiesWithItsConnection) {
  int openings = 0;
  {
    TableConnection gone;
    gone.Opening = [&] { ++openings; };
  }
  TableConnection kept;
  kept.Opening = [&] { ++openings; };
  ASSERT_TRUE(WaitForOpeningPass(kept));
  // Waits past the pass delay so that a stray pass from the destroyed connection would have had
  // time to fire.
  QTest::qWait(150);
  EXPECT_EQ(openings, 1);
}

class OpeningPassWaitTest : public kittest::KitTest, public ::testing::WithParamInterface<bool> {};

// Run once with a visible design and once with a hidden one. In both, the connection's pass must
// wait until the window has finished opening.
TEST_P(OpeningPassWaitTest, OpeningPassWaitsForAWindowStillOpening) {
  // A control's opening runs an event loop past the pass's 100 ms, inside the window's build; the
  // window is designed visible or hidden.
  const bool designedVisible = GetParam();
  TableConnection* connection = nullptr;
  TestWindow* w = BuildWindow(
      [&](TestWindow& w) {
        w.SetVisible(designedVisible);
        connection = AddConnection(w, QStringLiteral("c"), QStringLiteral("Tracking"));
        connection->Opening = [&w] { w.log << QStringLiteral("connection Opening"); };
        auto* slow = w.AddControl<fw::DesktopLabel>(QStringLiteral("lblSlow"));
        // Blocks inside the window's build with a nested event loop longer than the pass delay, so
        // the pass timer fires while the window is still opening.
        slow->Opening = [&w] {
          QTest::qWait(250);
          w.log << QStringLiteral("slow control opened");
        };
      },
      [&](TestWindow&) { connection->Connection = OpenDatabase(); });
  ASSERT_TRUE(WaitForOpeningPass(*connection));
  // The pass deferred itself: the slow control finishes first, then the window's Opening, and only
  // then the connection's Opening.
  EXPECT_EQ(w->log, (QStringList{QStringLiteral("slow control opened"), QStringLiteral("window Opening"),
                                 QStringLiteral("connection Opening")}));
}

INSTANTIATE_TEST_SUITE_P(Windows, OpeningPassWaitTest, ::testing::Values(true, false), [](const auto& info) {
  return std::string(info.param ? "DesignedVisible" : "DesignedHidden");
});

// A control that holds placed objects of its own.
class TestContainer : public fw::DesktopUIControl, public fw::DesktopContainer {
 public:
  // Lists only held objects that still exist, skipping any whose guarded pointer has gone null.
  QList<QObject*> Objects() const override {
    QList<QObject*> out;
    for (const QPointer<QObject>& p : held)
      if (p) out << p.data();
    return out;
  }
  QList<QPointer<QObject>> held;
};

// inner is placed in outer both as a Qt child and in outer's held list, and the nested connection
// sits inside inner. The owner search reaches a window through nested containers. The empty
// container checked first does not end the search.
TEST_F(ConnectionLifecycleTest, OwnerWindowIsFoundOnTheWindowAndInsideItsContainers) {
  TableConnection* direct = nullptr;
  TableConnection* nested = nullptr;
  TestContainer* empty = nullptr;
  TestContainer* outer = nullptr;
  TestWindow* holder = BuildWindow([&](TestWindow& w) {
    empty = w.AddControl<TestContainer>(QStringLiteral("empty"));
    outer = w.AddControl<TestContainer>(QStringLiteral("outer"));
    auto* inner = new TestContainer();
    inner->setParent(outer);
    outer->held << inner;
    nested = new TableConnection(inner);
    inner->held << nested;
    direct = AddConnection(w, QStringLiteral("c"), QStringLiteral("Tracking"));
  });
  TestWindow* other =
      BuildWindow([](TestWindow& w) { AddConnection(w, QStringLiteral("c2"), QStringLiteral("Tracking")); });
  EXPECT_EQ(Inspect(*direct).ParentWindow(), holder);
  EXPECT_EQ(Inspect(*nested).ParentWindow(), holder);  // the empty container before it does not stop the search
  // With an argument, the answer is the holding window only where that object contains the
  // connection. Neither empty nor the other window contains it, so those calls return nullptr.
  EXPECT_EQ(Inspect(*nested).ParentWindow(outer), holder);
  EXPECT_EQ(Inspect(*nested).ParentWindow(empty), nullptr);
  EXPECT_EQ(Inspect(*direct).ParentWindow(other), nullptr);
  // After the window closes, the connection no longer reports an owner.
  holder->Close();
  EXPECT_EQ(Inspect(*direct).ParentWindow(), nullptr);
}

// --- the shared connection ---

class ConnectionsApplication : public fw::DesktopApplication {
 public:
  // The two declared connections, in order. The guarded pointers give null for any that is not
  // set.
  QList<QObject*> DeclaredTableConnections() const override { return {first.data(), second.data()}; }
  QPointer<TableConnection> first, second;
};

// A new connection takes its Connection from the first declared application connection that is
// set. It copies that connection's Connection even when that value is null, so the second one is
// never consulted.
TEST_F(ConnectionLifecycleTest, SharedConnectionFirstNonNilPropertyDecides) {
  {
    TableConnection plain;
    // Constructed before any ConnectionsApplication exists, so there is no application to ask.
    EXPECT_EQ(plain.Connection, nullptr);  // no application object at all
  }
  // Constructing it makes it the application that later connections read their declared
  // connections from.
  ConnectionsApplication app;
  {
    TableConnection none;
    EXPECT_EQ(none.Connection, nullptr);  // both properties Nil
  }
  auto database = OpenDatabase();
  TableConnection second;
  second.Connection = database;
  app.second = &second;
  TableConnection takesSecond;
  EXPECT_EQ(takesSecond.Connection, database);

  TableConnection first;  // set, but without a database: it still decides
  first.Connection = nullptr;
  app.first = &first;
  TableConnection takesFirst;
  EXPECT_EQ(takesFirst.Connection, nullptr);
}

// The constructor asks the picture provider for each icon. A provider that throws leaves that icon
// null without aborting construction, and the other icons are still taken.
TEST_F(ConnectionLifecycleTest, ConstructorTakesTheIconsFromTheProviderAndGoesOnWithout) {
  {
    TableConnection without;
    EXPECT_EQ(Inspect(without).EditIconImage(), nullptr);
  }
  auto edit = fw::Picture::Create(4, 4);
  // Answers only the Edit picture and throws IOException for every other request, such as the done
  // icon.
  VURov::SetPictureProvider([&](VURov::KitPicture p) -> fw::PicturePtr {
    if (p == VURov::KitPicture::Edit) return edit;
    throw fw::IOException(QStringLiteral("doneicon.png cannot be read"));
  });
  TableConnection with;
  EXPECT_EQ(Inspect(with).EditIconImage(), edit);
  EXPECT_EQ(Inspect(with).DoneIconImage(), nullptr);
}

// --- the error report ---

struct ErrorReportCase {
  const char* name;
  int code;
  enum Handler { None, ReturnsEmpty, ReturnsText } handler;
  // Beeps expected after ReportError.
  int beeps;
  QStringList messages;
  // How many times the window's Error handler is expected to run.
  int handlerCalls;
};

class ErrorReportTest : public kittest::KitTest, public ::testing::WithParamInterface<ErrorReportCase> {};

// When the Error handler returns empty, it has taken over: nothing is shown. With the
// MandatoryValue code there is still a beep. When the handler returns text, that text replaces the
// built-in one.
TEST_P(ErrorReportTest, BeepsAndShowsAsTheHandlerSays) {
  const ErrorReportCase& c = GetParam();
  TableConnection connection;
  int calls = 0;
  // Stays -1 unless the handler runs; it records the beep count at the moment the handler is
  // asked.
  int beepsWhenAsked = -1;
  if (c.handler != ErrorReportCase::None) {
    connection.Error = [&](int code) -> QString {
      ++calls;
      beepsWhenAsked = services->BeepCount();
      EXPECT_EQ(code, c.code);
      return c.handler == ErrorReportCase::ReturnsText ? QStringLiteral("Window text") : QString();
    };
  }
  // Reports with built-in text, so the cases can tell it apart from the handler's "Window text".
  Inspect(connection).ReportError(c.code, QStringLiteral("Built-in text"));
  EXPECT_EQ(services->BeepCount(), c.beeps);
  EXPECT_EQ(services->Messages(), c.messages);
  EXPECT_EQ(calls, c.handlerCalls);
  // A missing mandatory value beeps before the window is asked.
  if (c.code == TableConnection::ErrorCode::MandatoryValue && calls > 0) {
    EXPECT_EQ(beepsWhenAsked, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorReportTest,
    ::testing::Values(ErrorReportCase{"NoHandler", 5, ErrorReportCase::None, 1, {"Built-in text"}, 0},
                      ErrorReportCase{"HandlerReturnsEmpty", 5, ErrorReportCase::ReturnsEmpty, 0, {}, 1},
                      ErrorReportCase{"HandlerReturnsText", 0, ErrorReportCase::ReturnsText, 1, {"Window text"}, 1},
                      ErrorReportCase{"MandatoryNoHandler", 2, ErrorReportCase::None, 1, {"Built-in text"}, 0},
                      ErrorReportCase{"MandatoryHandlerReturnsEmpty", 2, ErrorReportCase::ReturnsEmpty, 1, {}, 1},
                      ErrorReportCase{
                          "MandatoryHandlerReturnsText", 2, ErrorReportCase::ReturnsText, 1, {"Window text"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// --- transactions and Close ---

TEST_F(ConnectionLifecycleTest, TransactionEndOnlyEndsWhatBeganAndOnFailureTheFlagFollowsTheEngine) {
  // Begin needs a database, and End only ends what Begin started. After a failed end, the active
  // flag follows whether the engine still holds a transaction.
  TableConnection connection;
  auto inspect = Inspect(connection);
  // No Connection is set yet, so Begin throws NilObjectException and the flag stays false.
  EXPECT_THROW(inspect.TransactionBegin(), fw::NilObjectException);
  EXPECT_FALSE(inspect.TransactionActive());

  connection.Connection = OpenDatabase();
  inspect.TransactionEnd(true);  // nothing began: nothing happens
  EXPECT_FALSE(inspect.TransactionActive());

  inspect.TransactionBegin();
  EXPECT_TRUE(inspect.TransactionActive());
  connection.Connection->ExecuteSQL(QStringLiteral("INSERT INTO Tracking (Amount) VALUES (7)"));
  // The rollback undoes the insert of 7, so the table is left empty.
  inspect.TransactionEnd(false);
  EXPECT_FALSE(inspect.TransactionActive());
  EXPECT_EQ(Query(QStringLiteral("SELECT count(*) FROM Tracking")), QStringLiteral("0"));
  inspect.TransactionEnd(false);  // a second end does nothing

  inspect.TransactionBegin();
  connection.Connection->ExecuteSQL(QStringLiteral("INSERT INTO Tracking (Amount) VALUES (8)"));
  EXPECT_NO_THROW(inspect.TransactionBegin());  // a begin inside an open transaction joins it
  EXPECT_TRUE(inspect.TransactionActive());
  // Only the 8 from this transaction is committed, giving a count of 1, since the 7 was rolled
  // back earlier.
  inspect.TransactionEnd(true);
  EXPECT_EQ(Query(QStringLiteral("SELECT count(*) FROM Tracking")), QStringLiteral("1"));

  // A failing end leaves the transaction counted as open only while the engine holds it (issue 20):
  // a commit with no transaction on the engine fails and drops the flag; a rollback with none has
  // nothing to undo and is no failure.
  inspect.TransactionActive() = true;
  // TransactionActive returns a writable flag. Here it was forced on with no engine transaction
  // behind it.
  EXPECT_THROW(inspect.TransactionEnd(true), fw::DatabaseException);
  EXPECT_FALSE(inspect.TransactionActive());
  inspect.TransactionActive() = true;
  EXPECT_NO_THROW(inspect.TransactionEnd(false));
  EXPECT_FALSE(inspect.TransactionActive());

  // A commit SQLite refuses for a deferred foreign key keeps its transaction open, and the flag.
  Exec(QStringLiteral("CREATE TABLE Parent (ID INTEGER PRIMARY KEY)"));
  // DEFERRABLE INITIALLY DEFERRED delays the foreign key check until commit, so the bad insert
  // below succeeds and the commit is what fails.
  Exec(
      QStringLiteral("CREATE TABLE Child (ID INTEGER PRIMARY KEY,"
                     " Parent INTEGER REFERENCES Parent (ID) DEFERRABLE INITIALLY DEFERRED)"));
  connection.Connection->ExecuteSQL(QStringLiteral("PRAGMA foreign_keys = ON"));
  inspect.TransactionBegin();
  // No Parent row with ID 99 exists, so the commit must fail.
  connection.Connection->ExecuteSQL(QStringLiteral("INSERT INTO Child VALUES (1, 99)"));
  EXPECT_THROW(inspect.TransactionEnd(true), fw::DatabaseException);
  EXPECT_TRUE(inspect.TransactionActive());
  EXPECT_TRUE(connection.Connection->InTransaction());
  // A rollback after the refused commit clears both the flag and the engine's transaction and
  // discards the child row.
  inspect.TransactionEnd(false);
  EXPECT_FALSE(inspect.TransactionActive());
  EXPECT_FALSE(connection.Connection->InTransaction());
  EXPECT_EQ(Query(QStringLiteral("SELECT count(*) FROM Child")), QStringLiteral("0"));
}

class UndoCountingConnection : public TableConnection {
 public:
  int undos = 0;
  // Counts calls instead of undoing, so the test sees whether Close asked for an undo.
  void UndoRowChanges() override { ++undos; }
};

// Close calls UndoRowChanges only while a row is being edited. The first Close, with no edit, must
// not undo.
TEST_F(ConnectionLifecycleTest, CloseUndoesOnlyAnOpenEdit) {
  UndoCountingConnection connection;
  connection.Close();
  EXPECT_EQ(connection.undos, 0);
  // The probe sets the editing flag directly, so no real edit is needed.
  VURov::TableConnectionProbe(connection).EditingRow() = true;
  connection.Close();
  EXPECT_EQ(connection.undos, 1);
}

}  // namespace
