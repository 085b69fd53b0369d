// Row sets, their columns and new rows: values, NULL, moves, editing by key, closing.
#include <QImage>

#include "DbFixture.h"
#include "framework/core/Exceptions.h"

namespace {

using fw::DatabaseException;
using fw::RowSet;
using fw::RowSetPtr;
using fw::Variant;

// Each test gets a new database file whose Tracking table holds four rows: IDs 1 to 3 with values,
// and ID 4 from DEFAULT VALUES, with every column the tests read left NULL. The tests below depend
// on those IDs and on this exact column order.
class RowSetTest : public DbFixture {
 protected:
  void SetUp() override {
    // The log's table with a REAL and a BLOB column added after its own.
    const QByteArray schema = QByteArray(testsupport::TrackingSchema()) +
                              "ALTER TABLE Tracking ADD COLUMN Score REAL;"
                              "ALTER TABLE Tracking ADD COLUMN Photo BLOB;"
                              "INSERT INTO Tracking (DateTime, Amount, Activity, Comment, Score) VALUES"
                              " ('2025-01-01 08:00:00', 10, 'Run', 'first', 5.0),"
                              " ('2025-01-02 08:00:00', 20, 'Swim', 'second', 2.75),"
                              " ('2025-01-03 08:00:00', 30, 'Walk', 'third', -0.5);"
                              "INSERT INTO Tracking DEFAULT VALUES;";
    // The whole schema string goes to sqlite3_exec in CreateFile, which runs its statements one
    // after another. So the ALTERs, both INSERTs and the template schema all go into the one new
    // file.
    db_ = MakeDatabase(schema.constData());
  }
  // The id is bound to the ? placeholder, so the row set holds at most one row. As the cursor test
  // shows, a new row set already stands on its first row, so callers can read columns at once.
  RowSetPtr Row(qint64 id) { return db_->SelectSQL(QStringLiteral("SELECT * FROM Tracking WHERE ID = ?"), id); }

  // Kept as a shared_ptr so the last test can reset it while a row set it produced is still in
  // use.
  std::shared_ptr<fw::SQLiteDatabase> db_;
};

// Each value keeps its SQLite storage class: 10 reads as Int64, 5.0 as Double, text as String. The
// conversions are then checked: a whole REAL prints without decimals ("5"), and 2.75 prints as
// "2.75". IntegerValue truncates toward zero: 2.75 gives 2, and -0.5 gives 0 rather than -1.
TEST_F(RowSetTest, ValuesKeepTheirStorageClassAndConvert) {
  RowSetPtr r = Row(1);
  EXPECT_EQ(r->Column(QStringLiteral("Amount")).Value().type(), Variant::Type::Int64);
  EXPECT_EQ(r->Column(QStringLiteral("Score")).Value().type(), Variant::Type::Double);
  EXPECT_EQ(r->Column(QStringLiteral("Comment")).Value().type(), Variant::Type::String);
  EXPECT_EQ(r->Column(QStringLiteral("Score")).StringValue(), QStringLiteral("5"));  // a whole REAL
  EXPECT_EQ(Row(2)->Column(QStringLiteral("Score")).StringValue(), QStringLiteral("2.75"));
  EXPECT_EQ(Row(2)->Column(QStringLiteral("Score")).IntegerValue(), 2);
  EXPECT_EQ(Row(3)->Column(QStringLiteral("Score")).IntegerValue(), 0);
  EXPECT_EQ(r->Column(QStringLiteral("Amount")).StringValue(), QStringLiteral("10"));
  EXPECT_DOUBLE_EQ(r->Column(QStringLiteral("Amount")).DoubleValue(), 10.0);
  EXPECT_TRUE(r->Column(QStringLiteral("Amount")).BooleanValue());
  EXPECT_EQ(r->Column(QStringLiteral("DateTime")).DateTimeValue(), fw::DateTime(2025, 1, 1, 8, 0, 0));
  RowSetPtr blob = db_->SelectSQL(QStringLiteral("SELECT x'00ff41' AS b"));
  // The literal has an explicit length of 3 because its first byte is zero; without the length the
  // QByteArray would come out empty.
  EXPECT_EQ(blob->Column(QStringLiteral("b")).BlobValue(), QByteArray("\x00\xff\x41", 3));
}

// Row 4 was inserted with DEFAULT VALUES, so every listed column is NULL. Each accessor gives its
// empty value (nil, empty string, 0, false, an invalid date, a null picture) instead of throwing.
TEST_F(RowSetTest, NullReadsAsNilEmptyZeroAndFalse) {
  RowSetPtr r = Row(4);
  for (const char* name : {"DateTime", "Amount", "Comment", "Score", "Photo"}) {
    SCOPED_TRACE(name);
    fw::DatabaseColumn c = r->Column(QLatin1String(name));
    EXPECT_TRUE(c.Value().IsNil());
    EXPECT_EQ(c.StringValue(), QString());
    EXPECT_EQ(c.IntegerValue(), 0);
    EXPECT_EQ(c.Int64Value(), 0);
    EXPECT_EQ(c.DoubleValue(), 0.0);
    EXPECT_FALSE(c.BooleanValue());
    EXPECT_FALSE(c.DateTimeValue().IsValid());
    EXPECT_EQ(c.PictureValue(), nullptr);
  }
  // Nil binds NULL, found by IS NULL.
  db_->ExecuteSQL(QStringLiteral("UPDATE Tracking SET Comment = ? WHERE ID = 1"), Variant());
  // Row 1's Comment is now NULL, and row 4's already was, so the count is 2.
  EXPECT_EQ(db_->SelectSQL(QStringLiteral("SELECT ID FROM Tracking WHERE Comment IS NULL ORDER BY ID"))->RowCount(), 2);
}

TEST_F(RowSetTest, ColumnsAreFoundIgnoringCase) {
  RowSetPtr r = Row(2);
  for (const char* name : {"activity", "ACTIVITY", "AcTiViTy"})
    EXPECT_EQ(r->Column(QLatin1String(name)).StringValue(), QStringLiteral("Swim"));
  // The lookup ignores case but Name() returns the spelling the table declares. A name that
  // matches no column throws rather than giving nil.
  EXPECT_EQ(r->Column(QStringLiteral("activity")).Name(), QStringLiteral("Activity"));
  EXPECT_THROW(r->Column(QStringLiteral("Activities")), DatabaseException);
  // ColumnAt is zero-based: index 4 is Activity. LastColumnIndex 8 means nine columns, the last
  // two being the added Score and Photo, so index 9 throws.
  EXPECT_EQ(r->ColumnAt(4).Name(), QStringLiteral("Activity"));
  EXPECT_EQ(r->LastColumnIndex(), 8);
  EXPECT_THROW(r->ColumnAt(9), DatabaseException);

  // A new row matches names ignoring case too. The second SetValue replaces the first value
  // instead of adding a column, so the count stays 1. Reading a column never set gives nil and
  // does not add it, which is why HasColumn stays false.
  fw::DatabaseRow row;
  row.Column(QStringLiteral("Comment")).SetValue(QStringLiteral("a"));
  row.Column(QStringLiteral("COMMENT")).SetValue(QStringLiteral("b"));
  EXPECT_EQ(row.ColumnCount(), 1);
  EXPECT_EQ(row.Column(QStringLiteral("comment")).StringValue(), QStringLiteral("b"));
  EXPECT_TRUE(row.Column(QStringLiteral("Never")).Value().IsNil());
  EXPECT_FALSE(row.HasColumn(QStringLiteral("Never")));
}

TEST_F(RowSetTest, CursorMovesBothWaysAndIteratesInOrder) {
  RowSetPtr r = db_->SelectSQL(QStringLiteral("SELECT ID FROM Tracking ORDER BY ID"));
  EXPECT_EQ(r->RowCount(), 4);
  EXPECT_EQ(r->ColumnAt(0).IntegerValue(), 1);  // on its first row
  r->MoveToLastRow();
  EXPECT_EQ(r->ColumnAt(0).IntegerValue(), 4);
  r->MoveToPreviousRow();
  EXPECT_EQ(r->ColumnAt(0).IntegerValue(), 3);
  // From row 3, the first move reaches row 4 and the second passes the end.
  r->MoveToNextRow();
  r->MoveToNextRow();
  EXPECT_TRUE(r->AfterLastRow());
  EXPECT_THROW(r->ColumnAt(0).Value(), DatabaseException);  // no current row
  // Moving on past the end does not go any further: one step back lands on row 4 again, not on a
  // phantom row.
  r->MoveToNextRow();
  r->MoveToPreviousRow();
  EXPECT_EQ(r->ColumnAt(0).IntegerValue(), 4);
  r->MoveToFirstRow();
  // Stepping back from the first row leaves the cursor before it, where reading throws just as it
  // does after the end.
  r->MoveToPreviousRow();
  EXPECT_TRUE(r->BeforeFirstRow());
  EXPECT_THROW(r->ColumnAt(0).Value(), DatabaseException);
  r->MoveToNextRow();
  EXPECT_EQ(r->ColumnAt(0).IntegerValue(), 1);

  QList<int> seen;
  // Range-for hands out the row set itself, once per row, in order from 1 to 4. The second loop
  // walks the same rows by hand from MoveToFirstRow.
  for (RowSet& row : *r) seen << row.ColumnAt(0).IntegerValue();
  EXPECT_EQ(seen, QList<int>({1, 2, 3, 4}));
  seen.clear();
  for (r->MoveToFirstRow(); !r->AfterLastRow(); r->MoveToNextRow()) seen << r->ColumnAt(0).IntegerValue();
  EXPECT_EQ(seen.size(), 4);

  // An empty result is already past its end. Names still resolve from the column metadata, but
  // reading a value or starting an edit throws.
  RowSetPtr empty = db_->SelectSQL(QStringLiteral("SELECT * FROM Tracking WHERE ID = 99"));
  EXPECT_EQ(empty->RowCount(), 0);
  EXPECT_TRUE(empty->AfterLastRow());
  EXPECT_EQ(empty->Column(QStringLiteral("Comment")).Name(), QStringLiteral("Comment"));
  EXPECT_THROW(empty->Column(QStringLiteral("Comment")).Value(), DatabaseException);
  EXPECT_THROW(empty->EditRow(), DatabaseException);
}

// The assigned values read back before saving. The save writes only the assigned columns, matched
// by the row's key, so the Activity that another writer changed in the meantime survives. The text
// with quotes and a percent sign round-trips unchanged, and rows 1 and 3 are untouched.
TEST_F(RowSetTest, EditAndSaveUpdatesTheAssignedColumnsByKey) {
  RowSetPtr r = Row(2);
  r->EditRow();
  r->Column(QStringLiteral("comment")).SetValue(QStringLiteral("it's \"new\" 50%"));
  r->Column(QStringLiteral("Amount")).SetValue(25);
  EXPECT_EQ(r->Column(QStringLiteral("Amount")).Value(), Variant(25));  // read back before saving
  // Another writer changes a column this row set did not assign; the save keeps that change.
  db_->ExecuteSQL(QStringLiteral("UPDATE Tracking SET Activity = 'Row' WHERE ID = 2"));
  r->SaveRow();
  EXPECT_FALSE(r->IsEditing());

  RowSetPtr again = Row(2);
  EXPECT_EQ(again->Column(QStringLiteral("Comment")).StringValue(), QStringLiteral("it's \"new\" 50%"));
  EXPECT_EQ(again->Column(QStringLiteral("Amount")).IntegerValue(), 25);
  EXPECT_EQ(again->Column(QStringLiteral("Activity")).StringValue(), QStringLiteral("Row"));
  EXPECT_EQ(Row(1)->Column(QStringLiteral("Amount")).IntegerValue(), 10);
  EXPECT_EQ(Row(3)->Column(QStringLiteral("Comment")).StringValue(), QStringLiteral("third"));
}

// EditRow comes before BeginTransaction, yet the save runs inside the open transaction on the same
// connection. The rollback therefore undoes it, and Amount is back to 10.
TEST_F(RowSetTest, EditingInsideATransactionRollsBack) {
  RowSetPtr r = Row(1);
  r->EditRow();
  db_->BeginTransaction();
  r->Column(QStringLiteral("Amount")).SetValue(99);
  r->SaveRow();
  db_->RollbackTransaction();
  EXPECT_EQ(Row(1)->Column(QStringLiteral("Amount")).IntegerValue(), 10);
}

// Row 3 is deleted before the save, so no row matches the key. The save throws, the row set stays
// in edit mode, and 31 lands nowhere.
TEST_F(RowSetTest, SavingAVanishedRowRaisesAndStaysInEditMode) {
  RowSetPtr r = Row(3);
  r->EditRow();
  r->Column(QStringLiteral("Amount")).SetValue(31);
  db_->ExecuteSQL(QStringLiteral("DELETE FROM Tracking WHERE ID = 3"));
  EXPECT_THROW(r->SaveRow(), DatabaseException);
  EXPECT_TRUE(r->IsEditing());
  EXPECT_EQ(
      db_->SelectSQL(QStringLiteral("SELECT count(*) FROM Tracking WHERE Amount = 31"))->ColumnAt(0).IntegerValue(), 0);

  RowSetPtr unchanged = Row(1);
  unchanged->EditRow();
  db_->ExecuteSQL(QStringLiteral("DELETE FROM Tracking WHERE ID = 1"));
  // Even with no column assigned, the save still finds the row missing and throws rather than
  // silently doing nothing.
  EXPECT_THROW(unchanged->SaveRow(), DatabaseException);  // nothing assigned, row gone all the same
}

// Outside edit mode, both assigning and saving throw, and the cached value stays 10.
TEST_F(RowSetTest, EditingNeedsEditModeAndAKeyedSingleTable) {
  RowSetPtr r = Row(1);
  EXPECT_THROW(r->Column(QStringLiteral("Amount")).SetValue(5), DatabaseException);
  EXPECT_THROW(r->SaveRow(), DatabaseException);
  EXPECT_EQ(r->Column(QStringLiteral("Amount")).IntegerValue(), 10);

  // Editing is refused when the select lacks the key column, when it names no table (a literal
  // ID), and when it joins two tables.
  EXPECT_THROW(db_->SelectSQL(QStringLiteral("SELECT Amount, Comment FROM Tracking"))->EditRow(), DatabaseException);
  EXPECT_THROW(db_->SelectSQL(QStringLiteral("SELECT 1 AS ID"))->EditRow(), DatabaseException);

  db_->ExecuteSQL(QStringLiteral("CREATE TABLE Other (ID INTEGER PRIMARY KEY, v)"));
  db_->ExecuteSQL(QStringLiteral("INSERT INTO Other VALUES (1, 'o')"));
  EXPECT_THROW(
      db_->SelectSQL(QStringLiteral("SELECT t.ID, o.v FROM Tracking t JOIN Other o ON o.ID = t.ID"))->EditRow(),
      DatabaseException);

  RowSetPtr withExpression =
      db_->SelectSQL(QStringLiteral("SELECT ID, Amount, Amount * 2 AS Twice FROM Tracking WHERE ID = 1"));
  // A computed column cannot be assigned, but the table's own columns in the same row set can. The
  // save writes Amount 11 by ID.
  withExpression->EditRow();
  EXPECT_THROW(withExpression->Column(QStringLiteral("Twice")).SetValue(1), DatabaseException);
  withExpression->Column(QStringLiteral("Amount")).SetValue(11);
  withExpression->SaveRow();
  EXPECT_EQ(Row(1)->Column(QStringLiteral("Amount")).IntegerValue(), 11);
}

// A table with no declared key cannot be edited unless the select includes rowid, which then
// serves as the key. The last row, 'b', becomes 'z', so the values in rowid order read "a,z".
TEST_F(RowSetTest, TablesWithoutDeclaredKeyEditByRowid) {
  db_->ExecuteSQL(QStringLiteral("CREATE TABLE Loose (v TEXT)"));
  db_->ExecuteSQL(QStringLiteral("INSERT INTO Loose VALUES ('a'), ('b')"));
  EXPECT_THROW(db_->SelectSQL(QStringLiteral("SELECT v FROM Loose"))->EditRow(), DatabaseException);
  RowSetPtr r = db_->SelectSQL(QStringLiteral("SELECT rowid, v FROM Loose ORDER BY rowid"));
  r->MoveToLastRow();
  r->EditRow();
  r->Column(QStringLiteral("v")).SetValue(QStringLiteral("z"));
  r->SaveRow();
  EXPECT_EQ(db_->SelectSQL(QStringLiteral("SELECT group_concat(v) FROM (SELECT v FROM Loose ORDER BY rowid)"))
                ->ColumnAt(0)
                .StringValue(),
            QStringLiteral("a,z"));
}

TEST_F(RowSetTest, MovingAwayDropsUnsavedAssignments) {
  RowSetPtr r = db_->SelectSQL(QStringLiteral("SELECT * FROM Tracking ORDER BY ID"));
  r->EditRow();
  r->Column(QStringLiteral("Amount")).SetValue(77);
  // Moving the cursor leaves edit mode and drops the unsaved 77. Saving then throws, and returning
  // to the first row shows the cached value back at 10, as in the table.
  r->MoveToNextRow();
  EXPECT_FALSE(r->IsEditing());
  EXPECT_THROW(r->SaveRow(), DatabaseException);
  r->MoveToFirstRow();
  EXPECT_EQ(r->Column(QStringLiteral("Amount")).IntegerValue(), 10);
  EXPECT_EQ(Row(1)->Column(QStringLiteral("Amount")).IntegerValue(), 10);
}

TEST_F(RowSetTest, DateTimeAndPictureColumnsRoundTrip) {
  // Each pixel gets its own colour from its position, so the PNG copy can be compared exactly.
  // JPEG is lossy, so only its size (6 by 4) is checked.
  QImage image(6, 4, QImage::Format_ARGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) image.setPixel(x, y, qRgba(40 * x, 60 * y, 200, 255));
  auto picture = std::make_shared<fw::Picture>(image);
  const fw::DateTime when(2024, 2, 29, 23, 59, 58);

  RowSetPtr r = Row(4);
  r->EditRow();
  r->Column(QStringLiteral("DateTime")).SetValue(when);
  r->Column(QStringLiteral("Photo")).SetPictureValue(picture, fw::Picture::FormatPNG);
  // A picture can go into the text column Comment as well; SQLite's loose typing stores the
  // encoded bytes there.
  r->Column(QStringLiteral("Comment")).SetPictureValue(picture, fw::Picture::FormatJPEG, 90);
  r->SaveRow();

  RowSetPtr again = Row(4);
  // Dates are stored as "YYYY-MM-DD HH:MM:SS" text. The leap day 2024-02-29 reads back equal to
  // the value written.
  EXPECT_EQ(again->Column(QStringLiteral("DateTime")).StringValue(), QStringLiteral("2024-02-29 23:59:58"));
  EXPECT_EQ(again->Column(QStringLiteral("DateTime")).DateTimeValue(), when);
  fw::PicturePtr png = again->Column(QStringLiteral("Photo")).PictureValue();
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->Image().convertToFormat(QImage::Format_ARGB32), image);
  fw::PicturePtr jpeg = again->Column(QStringLiteral("Comment")).PictureValue();
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(jpeg->Width(), 6);
  EXPECT_EQ(jpeg->Height(), 4);

  // New rows take pictures and dates the same way; a null picture stores NULL.
  fw::DatabaseRow row;
  row.Column(QStringLiteral("DateTime")).SetValue(when);
  row.Column(QStringLiteral("Photo")).SetPictureValue(picture, fw::Picture::FormatPNG);
  row.Column(QStringLiteral("Comment")).SetPictureValue(nullptr, fw::Picture::FormatJPEG);
  db_->AddRow(QStringLiteral("Tracking"), row);
  // LastRowID gives the rowid of the row AddRow just inserted, which is the key Row looks up.
  RowSetPtr added = Row(db_->LastRowID());
  EXPECT_EQ(added->Column(QStringLiteral("DateTime")).DateTimeValue(), when);
  EXPECT_EQ(added->Column(QStringLiteral("Photo")).PictureValue()->Width(), 6);
  EXPECT_TRUE(added->Column(QStringLiteral("Comment")).Value().IsNil());

  // Unreadable dates and data that is no picture read as nothing.
  RowSetPtr junk = db_->SelectSQL(QStringLiteral("SELECT 'soon' AS d, x'0102' AS p, 'text' AS t"));
  // Text that is no date gives an invalid DateTime. Bytes that are no image, or plain text, give a
  // null picture instead of throwing.
  EXPECT_FALSE(junk->Column(QStringLiteral("d")).DateTimeValue().IsValid());
  EXPECT_EQ(junk->Column(QStringLiteral("p")).PictureValue(), nullptr);
  EXPECT_EQ(junk->Column(QStringLiteral("t")).PictureValue(), nullptr);
}

TEST_F(RowSetTest, ClosedRowSetRaisesOnEveryUse) {
  RowSetPtr r = Row(1);
  // A column handle taken before Close is closed with its row set; its two uses at the end of the
  // list throw too.
  fw::DatabaseColumn kept = r->Column(QStringLiteral("Amount"));
  r->Close();
  r->Close();  // a second close is harmless
  EXPECT_TRUE(r->IsClosed());
  const std::function<void()> uses[] = {
      [&] { r->Column(QStringLiteral("Amount")); },
      [&] { r->ColumnAt(0); },
      [&] { r->ColumnType(0); },
      [&] { r->ColumnCount(); },
      [&] { r->RowCount(); },
      [&] { r->MoveToFirstRow(); },
      [&] { r->MoveToNextRow(); },
      [&] { r->MoveToPreviousRow(); },
      [&] { r->MoveToLastRow(); },
      [&] { r->AfterLastRow(); },
      [&] { r->EditRow(); },
      [&] { r->SaveRow(); },
      [&] { r->begin(); },
      [&] { kept.Value(); },
      [&] { kept.SetValue(1); },
  };
  // The counter labels each expectation with the position of its use in the list, so a failure
  // names which use did not throw.
  int i = 0;
  for (const auto& use : uses) EXPECT_THROW(use(), DatabaseException) << "use " << i++;
}

TEST_F(RowSetTest, RowSetsOutliveTheirDatabaseButCannotSaveThroughAClosedOne) {
  RowSetPtr r = Row(1);
  r->EditRow();
  r->Column(QStringLiteral("Amount")).SetValue(12);
  // After the database closes, the row set still reads its cached values, including the unsaved
  // 12. Only the save, which needs the connection, throws.
  db_->Close();
  EXPECT_EQ(r->Column(QStringLiteral("Amount")).IntegerValue(), 12);
  EXPECT_THROW(r->SaveRow(), DatabaseException);
  // With the test's pointer dropped, the row set still reads the values it loaded; saving keeps on
  // throwing.
  db_.reset();
  EXPECT_EQ(r->Column(QStringLiteral("Comment")).StringValue(), QStringLiteral("first"));
  EXPECT_THROW(r->SaveRow(), DatabaseException);
}

}  // namespace
