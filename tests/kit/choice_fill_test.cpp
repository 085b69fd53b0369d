// Choice lists filled from the table: distinct values in the database's order, designed choices
// kept, empty results, and failures (told once per control, a radio group keeping its button).
#include "bound_controls/ComboBox.h"
#include "bound_controls/RadioGroup.h"
#include "tests/kit/KitFixture.h"
#include "tests/support/ScratchDatabase.h"

namespace {

// Fixture for choice lists filled from the Tracking table; Open runs the test's design callback,
// then adds the connection, so every test reaches its controls through pointers captured in the
// callback and the connection through connection_.
class ChoiceFillTest : public kittest::KitTest {
 protected:
  // A window with one connection on Tracking; `design` adds the controls. Bound twice, as the
  // opening and the connection's own pass do.
  kittest::TestWindow* Open(const std::function<void(kittest::TestWindow&)>& design) {
    auto* w = BuildWindow([&](kittest::TestWindow& window) {
      design(window);
      connection_ = AddConnection(window, QStringLiteral("TrackingConnection"), QStringLiteral("Tracking"));
    });
    // The same database goes to every test; only tests that call AddActivities see rows, so the
    // empty-result test reads an empty Tracking.
    connection_->Connection = OpenDatabase();
    connection_->BindAllControls(w);
    // The failure test depends on both passes having run: a control that reported again on the
    // second pass would add a duplicate message.
    connection_->BindAllControls(w);
    return w;
  }
  template <typename Box>
  static QStringList Choices(const Box& box) {
    QStringList out;
    for (int i = 0; i < box.RowCount(); ++i) out << box.RowTextAt(i);
    return out;
  }
  // A radio group's choices are its buttons, so they are read as captions rather than rows.
  static QStringList Captions(const fw::DesktopRadioGroup& group) {
    QStringList out;
    for (int i = 0; i < group.Count(); ++i) out << group.ItemAt(i)->Caption();
    return out;
  }
  // Yoga is entered twice, so a distinct fill gives three activities from four rows; every entry
  // carries Laps, the popup's only expected choice.
  void AddActivities() {
    for (const char* activity : {"Yoga", "Walking", "Yoga", "Swimming"})
      AddEntry(QStringLiteral("2025-01-01 08:00:00"), QStringLiteral("5"), QStringLiteral("Laps"),
               QLatin1String(activity));
  }

  // Set by Open and used again when a test rebinds after changing a control.
  VURov::TableConnection* connection_ = nullptr;
};

TEST_F(ChoiceFillTest, DistinctValuesInTheDatabasesOrderAndDesignedChoicesKept) {
  AddActivities();
  VURov::ComboBox *filled = nullptr, *designed = nullptr;
  VURov::PopupMenu* popup = nullptr;
  VURov::RadioGroup* group = nullptr;
  Open([&](kittest::TestWindow& w) {
    filled = AddDataControl<VURov::ComboBox>(w, QStringLiteral("cmbActivity"), QStringLiteral("Tracking"),
                                             QStringLiteral("Activity"));
    filled->AutoPopulate = true;
    designed = AddDataControl<VURov::ComboBox>(w, QStringLiteral("cmbIntensity"), QStringLiteral("Tracking"),
                                               QStringLiteral("Intensity"));
    designed->AutoPopulate = true;
    // These designed rows survive the fill unchanged and in their designed order, as the check on
    // Choices(*designed) shows.
    designed->AddRows({QStringLiteral("Low"), QStringLiteral("High")});
    popup = AddDataControl<VURov::PopupMenu>(w, QStringLiteral("popMeasure"), QStringLiteral("Tracking"),
                                             QStringLiteral("Comment"));
    popup->AutoPopulate = true;
    // The popup is bound to Comment but fills from MeasureType, so AutoPopulateColumn decides
    // where the choices come from.
    popup->AutoPopulateColumn = QStringLiteral("MeasureType");
    group = AddDataControl<VURov::RadioGroup>(w, QStringLiteral("rgActivity"), QStringLiteral("Tracking"),
                                              QStringLiteral("Activity"));
    group->AutoPopulate = true;
    // The designed Any button is not kept: after the fill the group holds only the three
    // activities.
    group->AddRow(QStringLiteral("Any"));
  });
  // Rows entered as Yoga, Walking, Yoga, Swimming come back as Swimming, Walking, Yoga: one of
  // each value, in the order the database returns.
  EXPECT_EQ(Choices(*filled),
            (QStringList{QStringLiteral("Swimming"), QStringLiteral("Walking"), QStringLiteral("Yoga")}));
  // Left unset in the design, the fill table and column are taken from the control's own binding.
  EXPECT_EQ(filled->AutoPopulateTable, QStringLiteral("Tracking"));
  EXPECT_EQ(filled->AutoPopulateColumn, QStringLiteral("Activity"));
  EXPECT_EQ(Choices(*designed), (QStringList{QStringLiteral("Low"), QStringLiteral("High")}));
  EXPECT_EQ(Choices(*popup), QStringList{QStringLiteral("Laps")});
  EXPECT_EQ(Captions(*group),
            (QStringList{QStringLiteral("Swimming"), QStringLiteral("Walking"), QStringLiteral("Yoga")}));
  // Filling selects nothing, in either the group or the combo box.
  EXPECT_EQ(group->SelectedIndex(), -1);
  EXPECT_EQ(filled->SelectedRowIndex(), -1);
  EXPECT_TRUE(services->Messages().isEmpty());
}

// With no rows the fill still replaces the choices: even the designed Any button is gone.
TEST_F(ChoiceFillTest, AnEmptyResultLeavesNoChoices) {
  VURov::ComboBox* box = nullptr;
  VURov::RadioGroup* group = nullptr;
  Open([&](kittest::TestWindow& w) {
    box = AddDataControl<VURov::ComboBox>(w, QStringLiteral("cmbActivity"), QStringLiteral("Tracking"),
                                          QStringLiteral("Activity"));
    box->AutoPopulate = true;
    group = AddDataControl<VURov::RadioGroup>(w, QStringLiteral("rgActivity"), QStringLiteral("Tracking"),
                                              QStringLiteral("Activity"));
    group->AutoPopulate = true;
    group->AddRow(QStringLiteral("Any"));
  });
  EXPECT_EQ(box->RowCount(), 0);
  EXPECT_EQ(group->Count(), 0);
}

TEST_F(ChoiceFillTest, AFailedQueryIsToldOnceAndARadioGroupKeepsItsButton) {
  AddActivities();
  VURov::RadioGroup *group = nullptr, *silent = nullptr;
  VURov::ComboBox* box = nullptr;
  Open([&](kittest::TestWindow& w) {
    group = AddDataControl<VURov::RadioGroup>(w, QStringLiteral("rgActivity"), QStringLiteral("Tracking"),
                                              QStringLiteral("Activity"));
    group->AutoPopulate = true;
    // The query fails because the table does not exist, while the control stays bound to Tracking.
    group->AutoPopulateTable = QStringLiteral("NoSuchTable");
    group->AddRow(QStringLiteral("Any"));
    silent = AddDataControl<VURov::RadioGroup>(w, QStringLiteral("rgSilent"), QStringLiteral("Tracking"),
                                               QStringLiteral("Nope"));
    silent->AutoPopulate = true;
    silent->AddRow(QStringLiteral("Any"));
    // An Error returning an empty string shows nothing: this control adds no message, yet still
    // keeps its Any button.
    silent->Error = [] { return QString(); };
    box = AddDataControl<VURov::ComboBox>(w, QStringLiteral("cmbActivity"), QStringLiteral("Tracking"),
                                          QStringLiteral("Nope"));
    box->AutoPopulate = true;
    box->DisplayName = QStringLiteral("Activity");
    // The text from Error becomes the message instead of the default one that names the control.
    box->Error = [] { return QStringLiteral("The activities could not be read."); };
  });
  EXPECT_EQ(Captions(*group), QStringList{QStringLiteral("Any")});
  EXPECT_EQ(Captions(*silent), QStringList{QStringLiteral("Any")});
  // Two binding passes, one message per control that shows one.
  EXPECT_EQ(services->Messages(),
            (QStringList{QStringLiteral("An error occurred attempted to populate the rgActivity menu."),
                         QStringLiteral("The activities could not be read.")}));
  // Two beeps, matching the two messages shown over both passes.
  EXPECT_EQ(services->BeepCount(), 2);

  // Once the query works, the next pass fills the group.
  group->AutoPopulateTable = QStringLiteral("Tracking");
  // Rebinding alone retries the fill; the Any button is then replaced by the activities.
  connection_->BindAllControls(group->Window());
  EXPECT_EQ(Captions(*group),
            (QStringList{QStringLiteral("Swimming"), QStringLiteral("Walking"), QStringLiteral("Yoga")}));
}

// Table and column names are quoted for the database: a keyword, a blank or a backquote in them works.
class QuotedChoiceNamesTest : public ChoiceFillTest, public ::testing::WithParamInterface<DbKind> {};

INSTANTIATE_TEST_SUITE_P(Databases, QuotedChoiceNamesTest,
                         ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL, DbKind::MySQL), DbKindPrinter());

// Each case makes its own table on the same scratch database, so a name is used only once per run.
TEST_P(QuotedChoiceNamesTest, NamesThatAreKeywordsOrHoldBlanksOrBackquotesFillTheChoices) {
  ScratchDatabase scratch(GetParam());
  SKIP_UNLESS_AVAILABLE(scratch);
  fw::Database& database = *scratch.db;
  const struct {
    const char* table;
    const char* column;
  } cases[] = {{"Kinds", "select"}, {"Kind list", "Kind"}, {"Kind`s", "Kind"}, {"order", "Kind name"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    // Cleared per case so the message check covers only this case's window.
    services->Clear();
    const QString table = QString::fromUtf8(c.table), column = QString::fromUtf8(c.column);
    // The setup quotes the names itself; the combo box gets them raw and must quote them the same
    // way to find them.
    database.ExecuteSQL(QStringLiteral("CREATE TABLE %1 (ID INT PRIMARY KEY, %2 VARCHAR(20))")
                            .arg(database.QuoteIdentifier(table), database.QuoteIdentifier(column)));
    // Values b, a, b give the two choices a and b.
    database.ExecuteSQL(
        QStringLiteral("INSERT INTO %1 VALUES (1, 'b'), (2, 'a'), (3, 'b')").arg(database.QuoteIdentifier(table)));
    VURov::ComboBox* box = nullptr;
    VURov::TableConnection* connection = nullptr;
    auto* w = BuildWindow([&](kittest::TestWindow& window) {
      box = AddDataControl<VURov::ComboBox>(window, QStringLiteral("cmbKind"), table, column);
      box->AutoPopulate = true;
      connection = AddConnection(window, QStringLiteral("KindConnection"), table);
    });
    connection->Connection = scratch.db;
    connection->BindAllControls(w);
    EXPECT_EQ(Choices(*box), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(QStringLiteral("\n")).toStdString();
    // Each case built its own window; it is closed before the next case builds another.
    w->Close();
  }
}

}  // namespace
