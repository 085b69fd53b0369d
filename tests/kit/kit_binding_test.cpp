// Binding: which connection a data control binds to, the registry, the focus target, and the
// objects the connection stores (result list, toolbar, editing button).

#include <QTest>

#include "binding/Binding.h"
#include "bound_controls/ComboBox.h"
#include "bound_controls/DateTimePicker.h"
#include "bound_controls/EditingButton.h"
#include "bound_controls/NumberField.h"
#include "bound_controls/QueryRowsListBox.h"
#include "bound_controls/TextArea.h"
#include "bound_controls/TextField.h"
#include "bound_controls/Toolbar.h"
#include "bound_controls/ToolbarButtons.h"
#include "framework/core/Exceptions.h"
#include "framework/desktop/DesktopListBox.h"
#include "tests/kit/KitFixture.h"

namespace {

using kittest::TestWindow;
using VURov::TableConnection;

// --- binding rules, one table ---

struct BindingCase {
  // Also serves as the generated test name, through the name generator passed to
  // INSTANTIATE_TEST_SUITE_P.
  const char* name;
  QStringList connectionTables;  // the window's connections, in order
  QString controlTable;
  QString controlColumn;
  int boundTo;  // index of the connection the control binds to; -1 unbound
  // The control's Table after binding. A schema prefix is dropped, so "main.Tracking" becomes
  // "Tracking", but the case the control wrote is kept.
  QString tableAfter;
  QString columnAfter;
};

// Each BindingCase instance runs ControlBindsAndRegistersByItsTable once against a freshly built
// window.
class BindingRuleTest : public kittest::KitTest, public ::testing::WithParamInterface<BindingCase> {};

// Builds a window with one connection per entry of connectionTables and one TextField named
// txtComment. It runs one binding pass, then checks which connection registered the column, which
// Connector the control got, and how Table and Column were rewritten.
TEST_P(BindingRuleTest, ControlBindsAndRegistersByItsTable) {
  const BindingCase& c = GetParam();
  std::vector<TableConnection*> connections;
  VURov::TextField* control = nullptr;
  // Connections are named c0, c1 and so on, in the order of connectionTables, so the case's
  // boundTo index matches connections[i].
  TestWindow* w = BuildWindow([&](TestWindow& w) {
    for (int i = 0; i < c.connectionTables.size(); ++i)
      connections.push_back(AddConnection(w, QStringLiteral("c%1").arg(i), c.connectionTables[i]));
    control = AddDataControl<VURov::TextField>(w, QStringLiteral("txtComment"), c.controlTable, c.controlColumn);
  });
  // A pass started on the first connection binds each control to whichever window connection
  // matches its table, not only to itself. In SchemaPrefixIsDropped the pass runs on c0, yet the
  // control ends up on c1. With no connection at all, the control is bound against an empty list
  // instead.
  if (!connections.empty())
    connections.front()->BindAllControls(w);
  else
    VURov::BindControl(control, {});

  for (int i = 0; i < static_cast<int>(connections.size()); ++i) {
    // Only the bound connection's registry holds the column, and it is stored lowercased. In
    // EmptyColumnTakesTheName the empty column becomes the control's name, so the registry holds
    // "txtcomment".
    const QStringList expected = i == c.boundTo ? QStringList{c.columnAfter.toLower()} : QStringList{};
    EXPECT_EQ(RegisteredColumns(*connections[i]), expected) << "connection " << i;
  }
  // An unbound control (boundTo -1) must keep a null Connector, not a stale one.
  EXPECT_EQ(control->Connector.data(), c.boundTo >= 0 ? connections[c.boundTo] : nullptr);
  EXPECT_EQ(control->Table, c.tableAfter);
  EXPECT_EQ(control->Column, c.columnAfter);
}

// An empty table takes the first connection. A table that becomes empty only after "main." is
// dropped binds nowhere, though it still leaves Table empty. A connection whose own Table keeps a
// prefix does not match the stripped name. Of two connections matching case-insensitively, the
// earlier one wins.
INSTANTIATE_TEST_SUITE_P(
    Rules, BindingRuleTest,
    ::testing::Values(
        BindingCase{"EmptyColumnTakesTheName", {"Tracking"}, "Tracking", "", 0, "Tracking", "txtComment"},
        BindingCase{"EmptyTableTakesTheFirstConnection", {"Notes", "Tracking"}, "", "Comment", 0, "Notes", "Comment"},
        BindingCase{
            "SchemaPrefixIsDropped", {"Notes", "Tracking"}, "main.Tracking", "Comment", 1, "Tracking", "Comment"},
        BindingCase{"PrefixAloneNamesNoTable", {"Tracking"}, "main.", "Comment", -1, "", "Comment"},
        BindingCase{"PrefixedConnectionTableMatchesNoBareName",
                    {"main.Tracking"},
                    "main.Tracking",
                    "Comment",
                    -1,
                    "Tracking",
                    "Comment"},
        BindingCase{"CaseIsIgnored", {"Tracking"}, "TRACKING", "Comment", 0, "TRACKING", "Comment"},
        BindingCase{"FirstOfTwoMatchingConnectionsWins",
                    {"Tracking", "tracking"},
                    "Tracking",
                    "Comment",
                    0,
                    "Tracking",
                    "Comment"},
        BindingCase{"NoMatchingConnection", {"Notes"}, "Tracking", "Comment", -1, "Tracking", "Comment"},
        BindingCase{"NoConnectionAtAll", {}, "", "Comment", -1, "", "Comment"}),
    [](const auto& info) { return std::string(info.param.name); });

class BindingTest : public kittest::KitTest {};

// A control whose table has no connection in the window is written to standard error, and the
// message names the control and its table. It is reported once even across two binding passes.
TEST_F(BindingTest, UnboundControlIsReportedOnStandardErrorOnceAndStaysUnregistered) {
  TableConnection* connection = nullptr;
  VURov::ComboBox* combo = nullptr;
  TestWindow* w = BuildWindow([&](TestWindow& w) {
    connection = AddConnection(w, QStringLiteral("c"), QStringLiteral("Notes"));
    combo = AddDataControl<VURov::ComboBox>(w, QStringLiteral("cmbActivity"), QStringLiteral("Tracking"),
                                            QStringLiteral("Activity"));
  });
  ::testing::internal::CaptureStderr();
  // The pass runs twice so that the count of 1 below shows the second pass does not report the
  // same control again.
  connection->BindAllControls(w);
  connection->BindAllControls(w);
  const QString err = QString::fromStdString(::testing::internal::GetCapturedStderr());
  EXPECT_EQ(err.count(QStringLiteral("cmbActivity")), 1) << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("Tracking"))) << err.toStdString();
  EXPECT_EQ(combo->Connector.data(), nullptr);
  // The unmatched control leaves the connection's registry empty, not merely unconnected.
  EXPECT_TRUE(connection->LiveBoundControls().empty());
}

// A connection with an empty Table throws DatabaseException at the start of BindAllControls. The
// data control in the same window is never bound.
TEST_F(BindingTest, EmptyTableRaisesBeforeBindingAnything) {
  TableConnection* connection = nullptr;
  VURov::TextField* field = nullptr;
  TestWindow* w = BuildWindow([&](TestWindow& w) {
    connection = AddConnection(w, QStringLiteral("c"), QString());
    field = AddDataControl<VURov::TextField>(w, QStringLiteral("txtComment"));
  });
  try {
    connection->BindAllControls(w);
    // Reached only if BindAllControls returns normally, which fails the test.
    FAIL() << "no exception";
  } catch (const fw::DatabaseException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("The Table property for an instance of VURov.Connector cannot be nil."));
  }
  // The exception came before any binding, so the field's Connector is still null.
  EXPECT_EQ(field->Connector.data(), nullptr);
}

// BindEntryControl used directly, without a window. Binding the same control twice adds two
// entries; the registry does not merge duplicates.
TEST_F(BindingTest, RegistryEntryHoldsTheControlAndItsColumnInLowerCase) {
  TableConnection connection;
  VURov::TextField field;
  field.SetName(QStringLiteral("txtMyComment"));
  connection.BindEntryControl(&field, QStringLiteral("Comment"));
  // An empty column falls back to the control's name lowercased: "txtMyComment" is stored as
  // "txtmycomment".
  connection.BindEntryControl(&field, QString());
  auto& registry = Inspect(connection).BoundControls();
  ASSERT_EQ(registry.size(), 2u);
  EXPECT_EQ(registry[0].control.data(), &field);
  EXPECT_EQ(registry[0].column, QStringLiteral("comment"));
  EXPECT_EQ(registry[1].column, QStringLiteral("txtmycomment"));
}

// The registry holds guarded pointers. A control deleted after registering drops out of
// LiveBoundControls and out of column lookups, while a live control stays found.
TEST_F(BindingTest, GoneControlsAreSkippedInTheRegistry) {
  TableConnection connection;
  // Heap-allocated so it can be deleted while still registered.
  auto* gone = new VURov::TextField();
  VURov::TextArea kept;
  connection.BindEntryControl(gone, QStringLiteral("Comment"));
  connection.BindEntryControl(&kept, QStringLiteral("Activity"));
  delete gone;
  const auto live = connection.LiveBoundControls();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0].control, &kept);
  // Column lookup ignores case: "COMMENT" and "activity" are both compared against lowercased
  // registry columns.
  EXPECT_EQ(Inspect(connection).ControlForColumnDesktop(QStringLiteral("COMMENT")), nullptr);
  EXPECT_EQ(Inspect(connection).ControlForColumnDesktop(QStringLiteral("activity")), &kept);
}

// --- the focus target ---

TEST_F(BindingTest, FocusTargetIsTheFirstTextControlWithTheLowestTabIndex) {
  // The DateTimePicker has the lowest tab index (2) but is passed over as a non-text control.
  // NumberField and TextArea tie at 7, and the one added first, numAmount, wins; txtA at 12 and
  // txtFar at 100000 lose.
  TableConnection* connection = nullptr;
  TestWindow* w = BuildWindow([&](TestWindow& w) {
    connection = AddConnection(w, QStringLiteral("c"), QStringLiteral("Tracking"));
    AddDataControl<VURov::DateTimePicker>(w, QStringLiteral("dtpDate"), QStringLiteral("Tracking"),
                                          QStringLiteral("DateTime"), 2);
    AddDataControl<VURov::TextField>(w, QStringLiteral("txtA"), QStringLiteral("Tracking"), QStringLiteral("Activity"),
                                     12);
    AddDataControl<VURov::NumberField>(w, QStringLiteral("numAmount"), QStringLiteral("Tracking"),
                                       QStringLiteral("Amount"), 7);
    AddDataControl<VURov::TextArea>(w, QStringLiteral("txtComments"), QStringLiteral("Tracking"),
                                    QStringLiteral("Comment"), 7);
    AddDataControl<VURov::TextField>(w, QStringLiteral("txtFar"), QStringLiteral("Tracking"),
                                     QStringLiteral("Intensity"), 100000);
  });
  connection->BindAllControls(w);
  auto inspect = Inspect(*connection);
  EXPECT_EQ(inspect.FirstControlInTabOrder().data(), w->ControlNamed(QStringLiteral("numAmount")));

  // A later pass over a window without text controls keeps the target.
  TestWindow* empty = BuildWindow([](TestWindow&) {});
  // A pass over a window with no text controls must not clear or replace a target found earlier.
  connection->BindAllControls(empty);
  EXPECT_EQ(inspect.FirstControlInTabOrder().data(), w->ControlNamed(QStringLiteral("numAmount")));
}

// With no focus target recorded, SetFocusToFirstControl must return without throwing.
TEST_F(BindingTest, SetFocusToFirstControlWithoutATargetDoesNothing) {
  TableConnection connection;
  EXPECT_NO_THROW(Inspect(connection).SetFocusToFirstControl());
}

// --- result list, list columns, toolbar, editing button ---

TEST_F(BindingTest, ResultListIsStoredAndAnsweredFor) {
  // A fresh connection starts with no result list. The list is held through a guarded pointer, so
  // it stops counting once destroyed.
  TableConnection connection;
  EXPECT_FALSE(connection.HasBoundListBox());
  EXPECT_EQ(connection.BoundQueryRowsListBox(), nullptr);
  {
    VURov::QueryRowsListBox list;
    connection.BindListBoxControl(&list);
    EXPECT_TRUE(connection.HasBoundListBox());
    EXPECT_EQ(connection.BoundQueryRowsListBox(), &list);
  }
  // The inner block destroyed the list, so the guarded pointer reads null and HasBoundListBox
  // turns false without an unbind call.
  EXPECT_FALSE(connection.HasBoundListBox());  // a list that is gone is no list
}

// The column list is kept as one comma-separated string and lowercased whole: "DateTime,Amount" is
// tagged on column 2 of 3 as "datetime,amount".
TEST_F(BindingTest, BindListBoxColumnTagsTheColumnInLowerCase) {
  TableConnection connection;
  fw::DesktopListBox list;
  list.SetColumnCount(3);
  connection.BindListBoxColumn(&list, 2, QStringLiteral("DateTime,Amount"));
  EXPECT_EQ(list.ColumnTagAt(2).StringValue(), QStringLiteral("datetime,amount"));
}

// BindToolbar sorts the toolbar's buttons by class. When two buttons share a class, the later one
// wins, here secondDelete. A plain framework button is ignored, and classes with no button stay
// Nil.
TEST_F(BindingTest, BindToolbarTakesTheButtonsItHoldsByClass) {
  TableConnection connection;
  VURov::Toolbar toolbar;
  auto* firstDelete = new VURov::DeleteToolbarButton();
  auto* secondDelete = new VURov::DeleteToolbarButton();
  auto* edit = new VURov::EditToolbarButton();
  auto* plain = new fw::DesktopToolbarButton(QStringLiteral("Other"));
  for (fw::DesktopToolbarItem* item :
       {static_cast<fw::DesktopToolbarItem*>(firstDelete), static_cast<fw::DesktopToolbarItem*>(secondDelete),
        static_cast<fw::DesktopToolbarItem*>(edit), static_cast<fw::DesktopToolbarItem*>(plain)})
    toolbar.AddButton(item);
  // Four buttons were added: two delete buttons, one edit button and one plain button.
  connection.BindToolbar(&toolbar);
  auto inspect = Inspect(connection);
  EXPECT_EQ(inspect.Toolbar().data(), &toolbar);
  EXPECT_EQ(inspect.DeleteButton().ToolbarButton(), secondDelete);
  EXPECT_EQ(inspect.EditButton().ToolbarButton(), edit);
  EXPECT_TRUE(inspect.NewButton().IsNil());
  EXPECT_TRUE(inspect.UndoButton().IsNil());
  EXPECT_TRUE(inspect.BackButton().IsNil());

  // A toolbar with no buttons is still stored as the connection's toolbar, and every action stays
  // Nil.
  TableConnection other;
  VURov::Toolbar empty;
  other.BindToolbar(&empty);
  EXPECT_EQ(Inspect(other).Toolbar().data(), &empty);
  EXPECT_TRUE(Inspect(other).DeleteButton().IsNil());
}

// BindEditingButton takes the editing button's segments, in order, for the actions whose flags are
// set. DeleteRow and EditRow are on, so the first segment becomes Delete and the second becomes
// Edit. New stays Nil, and Undo keeps its earlier toolbar button.
TEST_F(BindingTest, BindEditingButtonTakesTheSegmentsOfTheShownActions) {
  TableConnection connection;
  VURov::UndoToolbarButton undo;
  // Bound first so the check below shows that an editing button whose UndoRowChanges flag is off
  // does not overwrite the undo action.
  connection.BindUndoButton(&undo);
  VURov::EditingButton button;
  button.DeleteRow = true;
  button.EditRow = true;
  auto* remove = new fw::Segment(QStringLiteral("Delete"));
  auto* edit = new fw::Segment(QStringLiteral("Edit"));
  button.AddSegment(remove);
  button.AddSegment(edit);
  connection.BindEditingButton(&button);
  auto inspect = Inspect(connection);
  EXPECT_EQ(inspect.EditingButton().data(), &button);
  EXPECT_EQ(inspect.DeleteButton().Segment(), remove);
  EXPECT_EQ(inspect.EditButton().Segment(), edit);
  EXPECT_TRUE(inspect.NewButton().IsNil());
  EXPECT_EQ(inspect.UndoButton().ToolbarButton(), &undo);  // left as it was
}

// The editing button's table "tracking" matches the "Tracking" connection despite the case. A pass
// started on notes still binds it to tracking, and notes gets no editing button.
TEST_F(BindingTest, EditingButtonBindsOnceToItsTablesConnection) {
  TableConnection* notes = nullptr;
  TableConnection* tracking = nullptr;
  VURov::EditingButton* button = nullptr;
  TestWindow* w = BuildWindow([&](TestWindow& w) {
    notes = AddConnection(w, QStringLiteral("n"), QStringLiteral("Notes"));
    tracking = AddConnection(w, QStringLiteral("t"), QStringLiteral("Tracking"));
    button = w.AddControl<VURov::EditingButton>(QStringLiteral("EditingButton1"));
    button->Table = QStringLiteral("tracking");
    button->EditRow = true;
    button->AddSegment(new fw::Segment(QStringLiteral("Edit")));
  });
  notes->BindAllControls(w);
  EXPECT_EQ(button->Connector.data(), tracking);
  EXPECT_EQ(Inspect(*tracking).EditingButton().data(), button);
  EXPECT_EQ(Inspect(*notes).EditingButton().data(), nullptr);

  // Bound already: a later pass does not register it again.
  Inspect(*tracking).EditButton() = VURov::ActionControl();
  tracking->BindAllControls(w);
  EXPECT_TRUE(Inspect(*tracking).EditButton().IsNil());
}

}  // namespace
