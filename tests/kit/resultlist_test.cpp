// The result list: column tags, cell texts, filling from a row set and loading its first row.
#include <gtest/gtest.h>

#include "framework/db/DatabaseRow.h"
#include "tests/kit/search_support.h"

using kit2test::Opened;
using kit2test::ScriptedScope;
using kit2test::TrackingFile;
using kit2test::WindowDesign;

namespace {

// Reads each column's tag as a string, in column order, so the cases below can compare the whole
// tag row at once; a list with zero columns gives an empty list.
QStringList Tags(const fw::DesktopListBox& list) {
  QStringList out;
  for (int c = 0; c < list.ColumnCount(); ++c) out << list.ColumnTagAt(c).StringValue();
  return out;
}

// Each case starts from a list of the given column count, optionally presets tags, then binds
// names. The cases show that names are lowercased and trimmed, more names than columns adds
// columns (2 columns, 4 names gives 4 tags), fewer names leave the later tags alone, an empty name
// keeps the preset tag, and a name holding a comma stays one tag.
TEST(ResultListColumns, BindDatabaseColumns) {
  struct Case {
    const char* name;
    int columns;
    QStringList before;
    QStringList names;
    QStringList tags;
  } cases[] = {
      {"three names, three columns",
       3,
       {},
       {"DateTime", "Amount", "MeasureType"},
       {"datetime", "amount", "measuretype"}},
      {"more names than columns grows the list", 2, {}, {"A", "B", "C", "D"}, {"a", "b", "c", "d"}},
      {"fewer names keep the other tags", 3, {"x", "y", "z"}, {"DateTime"}, {"datetime", "y", "z"}},
      {"an empty name keeps the tag; blanks are trimmed",
       3,
       {"x", "y", "z"},
       {"", " Amount ", "Comment,Activity"},
       {"x", "amount", "comment,activity"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new list for each case, so tags or a column count left by an earlier case cannot leak into
    // the next.
    VURov::QueryRowsListBox list;
    list.SetColumnCount(c.columns);
    // Only the first before.size() columns get a preset tag; the rest start untagged.
    for (int i = 0; i < c.before.size(); ++i) list.SetColumnTagAt(i, c.before[i]);
    list.BindDatabaseColumns(c.names);
    EXPECT_EQ(Tags(list), c.tags);
  }
}

// The design's column names carry a blank after a comma; after opening, the tags are trimmed and
// lowercased, one per name in the given order.
TEST(ResultListColumns, OpeningTagsTheColumnsBeforeRaisingItsOwnOpening) {
  ScriptedScope services;
  TrackingFile file;
  WindowDesign design;
  design.listColumns = QStringLiteral("DateTime, Amount,MeasureType,Comment");
  Opened w(file.Path(), design);
  EXPECT_EQ(Tags(*w->list), (QStringList{"datetime", "amount", "measuretype", "comment"}));
}

// The text of a cell that shows two columns, under different separators.
TEST(ResultListCells, ColumnValue) {
  // A spec of one or two column names is turned into one cell text. Under the default separator
  // each value is trimmed and an empty value adds no separator; any other separator joins the
  // values untouched, so "A" and "" give "A-".
  struct Case {
    const char* name;
    QString separator;
    QString first, second;
    QString spec;
    QString text;
  } cases[] = {
      {"default separator joins with one blank", "", "Walking", "High", "Activity,Intensity", "Walking High"},
      {"empty second value leaves no trailing blank", "", "Walking", "", "Activity,Intensity", "Walking"},
      {"blanks at both ends go under the default", "", "  Walking", "High  ", "Activity,Intensity", "Walking High"},
      {"a single column is trimmed too", "", " 5 ", "", "Activity", "5"},
      {"another separator strips nothing", " / ", "A", "B", "Activity,Intensity", "A / B"},
      {"a value starting with the separator keeps it", "-", "-5", "x", "Activity,Intensity", "-5-x"},
      {"no separator after the last value", "-", "A", "", "Activity,Intensity", "A-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VURov::QueryRowsListBox list;
    // An empty separator here means the default; the check at the end of the loop shows it is
    // replaced by one blank.
    list.Concatenater = c.separator;
    // Both columns are set in every case; a one-column spec simply never reads Intensity.
    fw::DatabaseRow row;
    row.Column(QStringLiteral("Activity")).SetValue(c.first);
    row.Column(QStringLiteral("Intensity")).SetValue(c.second);
    EXPECT_EQ(list.ColumnValue(c.spec, row), c.text);
    if (c.separator.isEmpty()) {
      EXPECT_EQ(list.Concatenater, QStringLiteral(" "));
    }
  }
}

// Six entries per test; Select runs the SQL on the opened window's own database, so the rows come
// from the same file the form shows.
class ResultListFill : public ::testing::Test {
 protected:
  void SetUp() override { file.AddEntries(6); }
  fw::RowSetPtr Select(const Opened& w, const QString& sql) { return w->connection->Connection->SelectSQL(sql); }

  ScriptedScope services;
  TrackingFile file;
};

// The row tags are the keys 1 to 6, which is why row r is expected to carry r + 1.
TEST_F(ResultListFill, RowsAreAppendedTaggedWithTheirKeyAndTheFirstRowIsLoadedOnce) {
  Opened w(file.Path());
  const std::shared_ptr<int> loads = w.CountLoads();
  // A refill that selects a new first row loads it once, through the selection change.
  w->field->Search();
  EXPECT_EQ(w->list->RowCount(), 6);
  EXPECT_EQ(*loads, 1);
  for (int r = 0; r < 6; ++r) EXPECT_EQ(w->list->RowTagAt(r).IntegerValue(), r + 1);

  // Appending to a list whose first row is selected already: no selection change, one direct load.
  *loads = 0;
  // The rows are appended, not replacing the list: IDs 5 and 6 join the six already listed, giving
  // 8, and the last cell in column 1 is 105, the amount of ID 6.
  w->list->SetQueryRows(Select(w, QStringLiteral("SELECT * FROM Tracking WHERE ID > 4")));
  EXPECT_EQ(w->list->RowCount(), 8);
  EXPECT_EQ(w->list->CellTextAt(7, 1), QStringLiteral("105"));
  EXPECT_EQ(w->list->SelectedRowIndex(), 0);
  EXPECT_EQ(*loads, 1);
}

// Without the opening pass the list starts empty, so the empty result leaves no row to select
// (index -1) and nothing to load.
TEST_F(ResultListFill, AnEmptyResultOnAnEmptyListAddsSelectsAndLoadsNothing) {
  Opened w(file.Path(), {}, /*runOpeningPass=*/false);
  const std::shared_ptr<int> loads = w.CountLoads();
  w->list->SetQueryRows(Select(w, QStringLiteral("SELECT * FROM Tracking WHERE ID < 0")));
  EXPECT_EQ(w->list->RowCount(), 0);
  EXPECT_EQ(w->list->SelectedRowIndex(), -1);
  EXPECT_EQ(*loads, 0);
}

// A list bound to no connection still fills its cells (row 2's amount is 102), but its rows carry
// no key tag and no row is selected or loaded.
TEST_F(ResultListFill, AnUnboundListShowsTheCellsOnly) {
  Opened w(file.Path(), {}, /*runOpeningPass=*/false);
  VURov::QueryRowsListBox loose;
  loose.BindDatabaseColumns({QStringLiteral("DateTime"), QStringLiteral("Amount")});
  loose.SetQueryRows(Select(w, QStringLiteral("SELECT * FROM Tracking")));
  ASSERT_EQ(loose.RowCount(), 6);
  EXPECT_EQ(loose.CellTextAt(2, 1), QStringLiteral("102"));
  EXPECT_TRUE(loose.RowTagAt(2).IsNil());
  EXPECT_EQ(loose.SelectedRowIndex(), -1);
}

// Each case opens its own window, so the six rows listed at opening are the baseline. The second
// case keeps a valid tag but selects only DateTime, so the key column is missing and the fill
// still throws.
TEST_F(ResultListFill, AColumnTheRowsLackRaisesAndLeavesTheListAsItWas) {
  struct Case {
    const char* name;
    QString tag;
    QString sql;
  } cases[] = {
      {"a tag names no column", "datetime,nosuch", "SELECT * FROM Tracking"},
      {"the key column is missing", "datetime", "SELECT DateTime FROM Tracking"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened w(file.Path());
    ASSERT_EQ(w->list->RowCount(), 6);
    w->list->SetColumnTagAt(2, c.tag);
    EXPECT_THROW(w->list->SetQueryRows(Select(w, c.sql)), fw::DatabaseException);
    // The throw comes before any row is added or removed: the six rows from opening are still
    // there.
    EXPECT_EQ(w->list->RowCount(), 6);
  }
}

// Unlike a direct SetQueryRows, a failure met through Search does not escape as an exception; it
// becomes one message naming the bad column, and the list is left empty.
TEST_F(ResultListFill, ASearchWithABadTagReportsOnceAndListsNothing) {
  Opened w(file.Path(), {}, /*runOpeningPass=*/false);
  w->list->BindDatabaseColumns({QStringLiteral("DateTime"), QStringLiteral("Reading")});
  w->field->Search();
  ASSERT_EQ(services->Messages().size(), 1);
  EXPECT_TRUE(services->Messages()[0].startsWith(QStringLiteral("Database Error: ")));
  EXPECT_TRUE(services->Messages()[0].contains(QStringLiteral("Reading"), Qt::CaseInsensitive));
  EXPECT_EQ(w->list->RowCount(), 0);
}

// The list's SelectionChanged must be raised before the connection's LoadingRow; the order list
// records both in the sequence they fire.
TEST_F(ResultListFill, SelectingARowRaisesSelectionChangedBeforeTheLoad) {
  Opened w(file.Path());
  QStringList order;
  w->list->SelectionChanged.Connect([&] { order << QStringLiteral("selection"); });
  w->connection->LoadingRow.Connect([&](const fw::RowSetPtr&) {
    order << QStringLiteral("load");
    return true;
  });
  w->list->SetSelectedRowIndex(3);
  EXPECT_EQ(order, (QStringList{"selection", "load"}));
  EXPECT_EQ(w->comment->Text(), QStringLiteral("Entry 3"));
}

}  // namespace
