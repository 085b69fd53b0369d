// Row navigation on every database when something is wrong with the rows: a row set without the
// table's key column is refused and the form stays as it was (an empty or missing one clears it), and
// a move to a row another session deleted is told, moves nothing and raises no Pressed.
#include "bound_controls/NavigationButton.h"
#include "tests/kit/editing_support.h"
#include "tests/support/ScratchDatabase.h"

namespace {

using editingtest::Form;

class NavigationFaultsTest : public editingtest::EditingTest, public ::testing::WithParamInterface<DbKind> {
 protected:
  // The Tracking table of the database with five entries, Amount 10 to 50 in key order.
  void FillFiveEntries(ScratchDatabase& scratch) {
    scratch.db->ExecuteSQL(QStringLiteral("CREATE TABLE Tracking (ID %1, DateTime TEXT, Amount INTEGER,"
                                          " MeasureType TEXT, Activity TEXT, Intensity TEXT, Comment TEXT)")
                               .arg(scratch.AutoKey()));
    for (int amount : {10, 20, 30, 40, 50})
      scratch.db->ExecuteSQL(QStringLiteral("INSERT INTO Tracking (DateTime, Amount, MeasureType, Activity)"
                                            " VALUES ('2025-01-01 08:00:00', %1, 'Laps', 'Swimming')")
                                 .arg(amount));
  }
  static fw::RowSetPtr AllRows(const fw::DatabasePtr& database) {
    return database->SelectSQL(QStringLiteral("SELECT * FROM Tracking ORDER BY ID"));
  }
};

INSTANTIATE_TEST_SUITE_P(Databases, NavigationFaultsTest,
                         ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL, DbKind::MySQL), DbKindPrinter());

TEST_P(NavigationFaultsTest, RowsWithoutTheKeyColumnAreRefusedAndNoRowsClearTheForm) {
  ScratchDatabase scratch(GetParam());
  SKIP_UNLESS_AVAILABLE(scratch);
  FillFiveEntries(scratch);
  // PostgreSQL keeps the key made as ID without quotes as id.
  const QString key = GetParam() == DbKind::PostgreSQL ? QStringLiteral("id") : QStringLiteral("ID");
  const struct {
    const char* name;
    const char* sql;  // nullptr: no row set at all
    bool refused;
  } cases[] = {
      {"rows without the key column", "SELECT Amount, Comment FROM Tracking ORDER BY Amount", true},
      {"no rows and no key column", "SELECT Amount FROM Tracking WHERE Amount < 0", false},
      {"no row set", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const qsizetype told = services->Messages().size();
    Form& f = OpenForm({}, scratch.db);
    fw::RowSetPtr walked = AllRows(scratch.db);
    f.connection->SetQueryRows(walked);
    f.connection->MoveToNextRow();
    f.connection->EditRow();
    ASSERT_EQ(f.amount->Text(), QStringLiteral("20"));
    ASSERT_TRUE(f.Inspect().EditingRow());

    f.connection->SetQueryRows(c.sql ? scratch.db->SelectSQL(QString::fromUtf8(c.sql)) : nullptr);
    if (c.refused) {
      EXPECT_EQ(services->Messages().mid(told),
                QStringList{QStringLiteral("Error: These rows cannot be shown: they have no %1 column, the primary key"
                                           " of the Tracking table.")
                                .arg(key)});
      // Nothing changed: the rows walked, the position, the shown row and its edit.
      EXPECT_EQ(f.Inspect().Rows(), walked);
      EXPECT_EQ(f.Inspect().CurrentRowIndex(), 1);
      EXPECT_EQ(f.amount->Text(), QStringLiteral("20"));
      EXPECT_TRUE(f.Inspect().EditingRow());
      EXPECT_TRUE(f.Inspect().TransactionActive());
      EXPECT_TRUE(f.Enabled(QStringLiteral("Delete")));
      EXPECT_EQ(f.EditCaption(), QStringLiteral("Done"));
      f.connection->MoveToNextRow();  // still walking the first rows
      EXPECT_EQ(f.amount->Text(), QStringLiteral("30"));
    } else {
      EXPECT_EQ(services->Messages().mid(told), QStringList());
      EXPECT_EQ(f.measure->Text(), QString());
      EXPECT_FALSE(f.Inspect().EditingRow());
      EXPECT_FALSE(f.Inspect().TransactionActive());
      EXPECT_FALSE(f.Enabled(QStringLiteral("Edit")));
      EXPECT_FALSE(f.Enabled(QStringLiteral("Delete")));
    }
    f.window->Close();
  }
}

TEST_P(NavigationFaultsTest, NextToARowDeletedElsewhereIsToldMovesNothingAndRaisesNoPressed) {
  ScratchDatabase scratch(GetParam());
  SKIP_UNLESS_AVAILABLE(scratch);
  FillFiveEntries(scratch);
  VURov::NavigationButton* nav = nullptr;
  Form& f = OpenForm(
      [&nav](Form& form) {
        auto* w = static_cast<fw::DesktopWindow*>(form.search->Window());
        nav = w->AddControl<VURov::NavigationButton>(QStringLiteral("navRows"));
        nav->FirstRow = nav->PreviousRow = nav->NextRow = nav->LastRow = true;
        for (const char* caption : {"|<", "<", ">", ">|"})
          nav->AddSegment(new fw::Segment(QString::fromLatin1(caption)));
      },
      scratch.db);
  int pressed = 0;
  nav->Pressed = [&pressed] { ++pressed; };
  f.connection->SetQueryRows(AllRows(scratch.db));
  ASSERT_EQ(f.amount->Text(), QStringLiteral("10"));

  scratch.OtherSession()->ExecuteSQL(QStringLiteral("DELETE FROM Tracking WHERE Amount = 20"));
  nav->PressSegment(2);  // Next
  ASSERT_EQ(services->Messages().size(), 1);
  EXPECT_TRUE(services->Messages().first().contains(QLatin1String("no longer exists")));
  EXPECT_EQ(f.Inspect().CurrentRowIndex(), 0);
  EXPECT_EQ(f.amount->Text(), QStringLiteral("10"));
  EXPECT_EQ(pressed, 0);

  nav->PressSegment(3);  // Last: a move that works raises Pressed
  EXPECT_EQ(f.Inspect().CurrentRowIndex(), 4);
  EXPECT_EQ(f.amount->Text(), QStringLiteral("50"));
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(services->Messages().size(), 1);
}

}  // namespace
