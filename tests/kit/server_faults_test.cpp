// The entry form over faults found on real servers (issue 20), as tables of cases over the databases
// concerned: the row shown after New and Done is the new row or none (never another, whose Edit and
// Done would overwrite it), and what the form tells after a failed commit or insert matches what the
// engine stored and whether it still holds a transaction.
#include <algorithm>

#include "bound_controls/NumberField.h"
#include "tests/kit/editing_support.h"
#include "tests/support/ScratchDatabase.h"

namespace {

using editingtest::Form;

QString Joined(const QStringList& messages) { return messages.join(QStringLiteral("\n")); }

// ---- 3: the key of a new row --------------------------------------------------------------------

class NewRowKeyTest : public editingtest::EditingTest, public ::testing::WithParamInterface<DbKind> {};

INSTANTIATE_TEST_SUITE_P(Databases, NewRowKeyTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL, DbKind::MySQL),
                         DbKindPrinter());

TEST_P(NewRowKeyTest, NewDoneShowsTheNewRowOrNoneAndEditDoneChangesOnlyIt) {
  struct Case {
    const char* name;
    const char* key;  // the key column's definition
    bool entered;     // the form has a control for the key, and the user enters 77
    bool shown[3];    // the new row is shown after Done: SQLite, PostgreSQL, MariaDB
  };
  // Rows keyed 1, 3, 4 and 5 stand where a wrong key would land: 1 is the key of an earlier insert on
  // the same connection (the stale key MariaDB kept), 5 the row id SQLite gives the new row.
  const Case cases[] = {
      {"integer key entered", "ID INT PRIMARY KEY", true, {true, true, true}},
      // PostgreSQL's INSERT ... RETURNING tells the key the server set; the others cannot know it.
      {"integer key from a default", "ID INT PRIMARY KEY DEFAULT 500", false, {false, true, false}},
      {"text key from a default", "ID VARCHAR(20) PRIMARY KEY DEFAULT 'new'", false, {false, false, false}},
  };
  const int db = static_cast<int>(GetParam());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services->Clear();
    ScratchDatabase scratch(GetParam());
    SKIP_UNLESS_AVAILABLE(scratch);
    fw::Database& database = *scratch.db;
    database.ExecuteSQL(QStringLiteral("CREATE TABLE Other (ID %1, v TEXT)").arg(scratch.AutoKey()));
    database.ExecuteSQL(QStringLiteral("CREATE TABLE Tracking (%1, DateTime TEXT, Amount INTEGER, MeasureType TEXT,"
                                       " Activity TEXT, Intensity TEXT, Comment TEXT)")
                            .arg(QLatin1String(c.key)));
    for (const char* key : {"1", "3", "4", "5"})
      database.ExecuteSQL(QStringLiteral("INSERT INTO Tracking VALUES ('%1', '2025-01-0%1 08:00:00', %1, 'Laps',"
                                         " 'Swimming', 'Low', 'row %1')")
                              .arg(QLatin1String(key)));
    fw::DatabaseRow other;
    other.Column(QStringLiteral("v")).SetValue(QStringLiteral("earlier"));
    database.AddRow(QStringLiteral("Other"), other);
    ASSERT_EQ(database.LastInsertedKey(), 1);
    fw::DatabasePtr observer = scratch.OtherSession();
    auto stored = [&](const QString& sql) { return observer->SelectSQL(sql)->ColumnAt(0).StringValue(); };

    VURov::NumberField* id = nullptr;
    Form& f = OpenForm(
        [&](Form& form) {
          if (!c.entered) return;
          auto* w = static_cast<kittest::TestWindow*>(form.comment->Window());
          id = AddDataControl<VURov::NumberField>(*w, QStringLiteral("numID"), QStringLiteral("Tracking"),
                                                  QStringLiteral("ID"), 1);
          id->SetBounds(418, 250, 300, 24);
        },
        scratch.db);
    ASSERT_EQ(f.list->RowCount(), 4);

    f.Click(QStringLiteral("New"));
    if (id) id->SetText(QStringLiteral("77"));
    f.date->SetSelectedDate(fw::DateTime(2025, 2, 3, 7, 30, 0));
    f.amount->SetText(QStringLiteral("33"));
    f.measure->SetText(QStringLiteral("Laps"));
    f.activity->SetText(QStringLiteral("Yoga"));
    f.comment->SetText(QStringLiteral("new entry"));
    f.Click(QStringLiteral("Edit"));
    EXPECT_TRUE(services->Messages().isEmpty()) << Joined(services->Messages()).toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Tracking")), QStringLiteral("5"));

    const bool shown = f.Inspect().CurrentRow() != nullptr;
    EXPECT_EQ(shown, c.shown[db]);
    if (shown) {
      // The row shown is the new row: its comment, and the form's key is its key.
      EXPECT_EQ(f.comment->Text(), QStringLiteral("new entry"));
      EXPECT_EQ(f.Inspect().PrimaryKeyValue(), fw::Variant(c.entered ? 77 : 500));
      f.Click(QStringLiteral("Edit"));
      ASSERT_TRUE(f.Inspect().EditingRow());
      f.comment->SetText(QStringLiteral("changed"));
      f.Click(QStringLiteral("Edit"));
      EXPECT_EQ(stored(QStringLiteral("SELECT Comment FROM Tracking WHERE Amount = 33")), QStringLiteral("changed"));
    } else {
      // No row is shown: nothing to edit.
      EXPECT_EQ(f.comment->Text(), QString());
      EXPECT_FALSE(f.Enabled(QStringLiteral("Edit")));
      f.Click(QStringLiteral("Edit"));
      EXPECT_FALSE(f.Inspect().EditingRow());
      EXPECT_EQ(stored(QStringLiteral("SELECT Comment FROM Tracking WHERE Amount = 33")), QStringLiteral("new entry"));
    }
    // No other row was touched.
    for (const char* key : {"1", "3", "4", "5"})
      EXPECT_EQ(stored(QStringLiteral("SELECT Comment FROM Tracking WHERE Amount = %1").arg(QLatin1String(key))),
                QStringLiteral("row %1").arg(QLatin1String(key)));
    EXPECT_TRUE(services->Messages().isEmpty()) << Joined(services->Messages()).toStdString();
    f.window->Close();
  }
}

// ---- 4: a commit the engine refused --------------------------------------------------------------

class RefusedCommitTest : public editingtest::EditingTest, public ::testing::WithParamInterface<DbKind> {};

// PostgreSQL ends the transaction when a deferred foreign key refuses the COMMIT; SQLite keeps it open.
INSTANTIATE_TEST_SUITE_P(Databases, RefusedCommitTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         DbKindPrinter());

TEST_P(RefusedCommitTest, TheRefusalIsToldOnceAndACorrectedDoneOrUndoEndsTheEditAsStored) {
  ScratchDatabase scratch(GetParam());
  SKIP_UNLESS_AVAILABLE(scratch);
  fw::Database& database = *scratch.db;
  if (GetParam() == DbKind::SQLite) database.ExecuteSQL(QStringLiteral("PRAGMA foreign_keys = ON"));
  database.ExecuteSQL(QStringLiteral("CREATE TABLE Measures (Name VARCHAR(20) PRIMARY KEY)"));
  database.ExecuteSQL(QStringLiteral("INSERT INTO Measures VALUES ('Laps'), ('Steps')"));
  database.ExecuteSQL(
      QStringLiteral("CREATE TABLE Tracking (ID %1, DateTime TEXT, Amount INTEGER,"
                     " MeasureType VARCHAR(20) REFERENCES Measures (Name) DEFERRABLE INITIALLY DEFERRED,"
                     " Activity TEXT, Intensity TEXT, Comment TEXT)")
          .arg(scratch.AutoKey()));
  database.ExecuteSQL(
      QStringLiteral("INSERT INTO Tracking (DateTime, Amount, MeasureType, Activity, Intensity, Comment)"
                     " VALUES ('2025-01-01 08:00:00', 10, 'Laps', 'Swimming', 'Low', 'first')"));
  fw::DatabasePtr observer = scratch.OtherSession();
  auto measure = [&] {
    return observer->SelectSQL(QStringLiteral("SELECT MeasureType FROM Tracking"))->ColumnAt(0).StringValue();
  };

  Form& f = OpenForm({}, scratch.db);
  f.Select(0);
  ASSERT_EQ(f.measure->Text(), QStringLiteral("Laps"));

  // Done with a measure the foreign key refuses: told once, nothing stored, the edit goes on.
  f.Click(QStringLiteral("Edit"));
  f.measure->SetText(QStringLiteral("Bogus"));
  f.Click(QStringLiteral("Edit"));
  ASSERT_EQ(services->Messages().size(), 1) << Joined(services->Messages()).toStdString();
  EXPECT_TRUE(services->Messages()[0].startsWith(QStringLiteral("Error: ")));
  EXPECT_EQ(measure(), QStringLiteral("Laps"));
  EXPECT_TRUE(f.Inspect().EditingRow());
  EXPECT_EQ(f.EditCaption(), QStringLiteral("Done"));
  EXPECT_EQ(f.measure->Text(), QStringLiteral("Bogus"));
  // The edit holds a transaction, as every edit does, and the engine agrees.
  EXPECT_TRUE(f.Inspect().TransactionActive());
  EXPECT_TRUE(database.InTransaction());

  // Corrected, Done stores it with no further message.
  f.measure->SetText(QStringLiteral("Steps"));
  f.Click(QStringLiteral("Edit"));
  EXPECT_EQ(services->Messages().size(), 1) << Joined(services->Messages()).toStdString();
  EXPECT_EQ(measure(), QStringLiteral("Steps"));
  EXPECT_FALSE(f.Inspect().EditingRow());
  EXPECT_FALSE(f.Inspect().TransactionActive());
  EXPECT_FALSE(database.InTransaction());

  // Refused again, then Undo: the edit ends with the row as stored, without a word more.
  f.Click(QStringLiteral("Edit"));
  f.measure->SetText(QStringLiteral("Bogus"));
  f.Click(QStringLiteral("Edit"));
  EXPECT_EQ(services->Messages().size(), 2) << Joined(services->Messages()).toStdString();
  f.Click(QStringLiteral("Undo"));
  EXPECT_EQ(services->Messages().size(), 2) << Joined(services->Messages()).toStdString();
  EXPECT_FALSE(f.Inspect().EditingRow());
  EXPECT_EQ(f.EditCaption(), QStringLiteral("Edit"));
  EXPECT_EQ(f.measure->Text(), QStringLiteral("Steps"));
  EXPECT_EQ(measure(), QStringLiteral("Steps"));
  EXPECT_FALSE(f.Inspect().TransactionActive());
  EXPECT_FALSE(database.InTransaction());
}

// ---- 4: an insert SQLite rolled back itself -------------------------------------------------------

class RolledBackInsertTest : public editingtest::EditingTest {};

TEST_F(RolledBackInsertTest, AnInsertThatUsedUpTheRowIdsIsToldOnceAndUndoDropsTheNewRowQuietly) {
  Exec(
      QStringLiteral("INSERT INTO Tracking (ID, DateTime, Amount, MeasureType, Activity, Comment)"
                     " VALUES (9223372036854775807, '2025-01-01 08:00:00', 1, 'Laps', 'Yoga', 'last id')"));
  Form& f = OpenForm();
  f.Click(QStringLiteral("New"));
  f.date->SetSelectedDate(fw::DateTime(2025, 2, 3, 7, 30, 0));
  f.amount->SetText(QStringLiteral("5"));
  f.measure->SetText(QStringLiteral("Laps"));
  f.activity->SetText(QStringLiteral("Yoga"));
  f.Click(QStringLiteral("Edit"));
  ASSERT_EQ(services->Messages().size(), 1) << Joined(services->Messages()).toStdString();
  EXPECT_TRUE(services->Messages()[0].startsWith(QStringLiteral("Error: ")));
  EXPECT_EQ(Count(), 1);
  // SQLite rolled the transaction back itself; the form knows.
  EXPECT_FALSE(f.database->InTransaction());
  EXPECT_FALSE(f.Inspect().TransactionActive());
  EXPECT_NE(f.Inspect().NewRow(), nullptr);

  f.Click(QStringLiteral("Undo"));
  EXPECT_EQ(services->Messages().size(), 1) << Joined(services->Messages()).toStdString();
  EXPECT_EQ(f.Inspect().NewRow(), nullptr);
  EXPECT_FALSE(f.Inspect().EditingRow());
  EXPECT_EQ(f.EditCaption(), QStringLiteral("Edit"));
  EXPECT_EQ(Count(), 1);
}

// ---- issue 25: unsigned keys, lock waits, typed numbers and backslashes in a search -------------

// The log's table with the key column given, on the scratch database.
void CreateTracking(fw::Database& database, const QString& key) {
  database.ExecuteSQL(QStringLiteral("CREATE TABLE Tracking (ID %1, DateTime TEXT, Amount INTEGER, MeasureType TEXT,"
                                     " Activity TEXT, Intensity TEXT, Comment TEXT)")
                          .arg(key));
}

// Adds an entry with the key (as SQL text), amount and comment; the comment is a bound value.
void AddRow(fw::Database& database, const QString& key, int amount, const QString& comment) {
  database.ExecuteSQL(QStringLiteral("INSERT INTO Tracking (ID, DateTime, Amount, MeasureType, Activity, Intensity,"
                                     " Comment) VALUES (%1, '2025-01-01 08:00:00', %2, 'Laps', 'Yoga', 'Low', %3)")
                          .arg(key)
                          .arg(amount)
                          .arg(database.Placeholder(0)),
                      comment);
}

class UnsignedKeyTest : public editingtest::EditingTest {};

// A MariaDB key above the signed 64-bit range is no key the form can hold exactly: its row keeps its
// own key in the list, and choosing it is refused with a message; no other row is shown or written.
TEST_F(UnsignedKeyTest, ARowWhoseKeyTheFormCannotHoldIsRefusedAndNoOtherRowIsTakenForIt) {
  ScratchDatabase scratch(DbKind::MySQL);
  SKIP_UNLESS_AVAILABLE(scratch);
  CreateTracking(*scratch.db, QStringLiteral("BIGINT UNSIGNED PRIMARY KEY"));
  const QString big[] = {QStringLiteral("18446744073709551614"), QStringLiteral("18446744073709551615")};
  AddRow(*scratch.db, QStringLiteral("0"), 1, QStringLiteral("row 0"));
  for (const QString& key : big) AddRow(*scratch.db, key, 2, QStringLiteral("row ") + key);
  fw::DatabasePtr observer = scratch.OtherSession();
  auto comment = [&](const QString& key) {
    return observer->SelectSQL(QStringLiteral("SELECT Comment FROM Tracking WHERE ID = %1").arg(key))
        ->ColumnAt(0)
        .StringValue();
  };

  Form& f = OpenForm({}, scratch.db);
  ASSERT_EQ(f.list->RowCount(), 3);
  ASSERT_EQ(f.Inspect().PrimaryKeyValue(), fw::Variant(0));  // the first row is shown
  for (const QString& key : big) {
    SCOPED_TRACE(key.toStdString());
    services->Clear();
    // The list row carries its own key, not another row's.
    int row = -1;
    for (int r = 0; r < f.list->RowCount(); ++r)
      if (f.list->RowTagAt(r).StringValue() == key) row = r;
    ASSERT_GE(row, 0);
    f.Select(row);
    ASSERT_EQ(services->Messages().size(), 1) << Joined(services->Messages()).toStdString();
    EXPECT_TRUE(services->Messages()[0].contains(key)) << services->Messages()[0].toStdString();
    // Row 0 stays shown and selected: nothing was read for the key.
    EXPECT_EQ(f.Inspect().PrimaryKeyValue(), fw::Variant(0));
    EXPECT_EQ(f.list->SelectedRowIndex(), f.ListRowOf(0));
    EXPECT_EQ(f.comment->Text(), QStringLiteral("row 0"));
  }
  // Edit and Done write into the row shown, and only there.
  f.Click(QStringLiteral("Edit"));
  f.comment->SetText(QStringLiteral("changed"));
  f.Click(QStringLiteral("Edit"));
  EXPECT_EQ(comment(QStringLiteral("0")), QStringLiteral("changed"));
  for (const QString& key : big) EXPECT_EQ(comment(key), QStringLiteral("row ") + key);
}

class LockWaitTest : public editingtest::EditingTest, public ::testing::WithParamInterface<DbKind> {};

INSTANTIATE_TEST_SUITE_P(Servers, LockWaitTest, ::testing::Values(DbKind::PostgreSQL, DbKind::MySQL), DbKindPrinter());

// Another session holds row 1 in an open transaction. Done and Delete wait a bounded time, then tell
// the failure; the edit stays open with what was typed, and once the row is free they go through.
TEST_P(LockWaitTest, ASaveOrDeleteOfAHeldRowIsToldAsFailedAndGoesThroughOnceTheRowIsFree) {
  const ShortLockWait shortWait;  // the sessions opened here wait 1 s
  ScratchDatabase scratch(GetParam());
  SKIP_UNLESS_AVAILABLE(scratch);
  CreateTracking(*scratch.db, QStringLiteral("INT PRIMARY KEY"));
  AddRow(*scratch.db, QStringLiteral("1"), 10, QStringLiteral("first"));
  AddRow(*scratch.db, QStringLiteral("2"), 20, QStringLiteral("second"));
  fw::DatabasePtr observer = scratch.OtherSession();
  auto stored = [&](const QString& sql) { return observer->SelectSQL(sql)->ColumnAt(0).StringValue(); };
  fw::DatabasePtr holder = scratch.OtherSession();
  auto hold = [&] {
    // Should the form wait without bound, the server ends the holder after 10 s and the form's
    // statement then goes through: the test fails rather than hangs.
    holder->ExecuteSQL(GetParam() == DbKind::PostgreSQL
                           ? QStringLiteral("SET idle_in_transaction_session_timeout = '10s'")
                           : QStringLiteral("SET SESSION idle_transaction_timeout = 10"));
    holder->BeginTransaction();
    holder->ExecuteSQL(QStringLiteral("UPDATE Tracking SET Comment = 'theirs' WHERE ID = 1"));
  };

  Form& f = OpenForm({}, scratch.db);
  f.Select(f.ListRowOf(1));
  ASSERT_EQ(f.comment->Text(), QStringLiteral("first"));

  // Done on the held row: told with the server's reason, the edit open with what was typed.
  f.Click(QStringLiteral("Edit"));
  f.comment->SetText(QStringLiteral("mine"));
  hold();
  f.Click(QStringLiteral("Edit"));
  ASSERT_EQ(services->Messages().size(), 1) << Joined(services->Messages()).toStdString();
  EXPECT_TRUE(services->Messages()[0].startsWith(QStringLiteral("Error: ")));
  EXPECT_TRUE(services->Messages()[0].contains(QStringLiteral("lock"), Qt::CaseInsensitive))
      << services->Messages()[0].toStdString();
  EXPECT_TRUE(f.Inspect().EditingRow());
  EXPECT_EQ(f.EditCaption(), QStringLiteral("Done"));
  EXPECT_EQ(f.comment->Text(), QStringLiteral("mine"));
  holder->RollbackTransaction();
  f.Click(QStringLiteral("Edit"));
  EXPECT_EQ(services->Messages().size(), 1) << Joined(services->Messages()).toStdString();
  EXPECT_FALSE(f.Inspect().EditingRow());
  EXPECT_EQ(stored(QStringLiteral("SELECT Comment FROM Tracking WHERE ID = 1")), QStringLiteral("mine"));

  // Delete of the held row: told, the row kept; once free, deleted.
  hold();
  services->QueueMessageDialogAnswer(fw::DialogButton::Action);
  f.Click(QStringLiteral("Delete"));
  ASSERT_EQ(services->Messages().size(), 2) << Joined(services->Messages()).toStdString();
  EXPECT_TRUE(services->Messages()[1].startsWith(QStringLiteral(
      "Error: The selected row could not be removed. Table: Tracking. Message: The database is in use by another "
      "program: ")))
      << services->Messages()[1].toStdString();
  EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Tracking WHERE ID = 1")), QStringLiteral("1"));
  EXPECT_GE(f.ListRowOf(1), 0);
  holder->RollbackTransaction();
  services->QueueMessageDialogAnswer(fw::DialogButton::Action);
  f.Click(QStringLiteral("Delete"));
  EXPECT_EQ(services->Messages().size(), 2) << Joined(services->Messages()).toStdString();
  EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Tracking WHERE ID = 1")), QStringLiteral("0"));
  EXPECT_EQ(stored(QStringLiteral("SELECT Comment FROM Tracking WHERE ID = 2")), QStringLiteral("second"));
}

class TypedSearchTest : public editingtest::EditingTest, public ::testing::WithParamInterface<DbKind> {};

INSTANTIATE_TEST_SUITE_P(Databases, TypedSearchTest,
                         ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL, DbKind::MySQL), DbKindPrinter());

// A search over a text and an integer column finds the same rows on every engine, with no message:
// typed numbers compare as numbers, a text that is no number for the integer column gives it no
// condition, a backslash matches itself, and "%" and "_" stay wildcards.
TEST_P(TypedSearchTest, TypedNumbersAndBackslashesFindTheSameRowsOnEveryEngine) {
  ScratchDatabase scratch(GetParam());
  SKIP_UNLESS_AVAILABLE(scratch);
  CreateTracking(*scratch.db, QStringLiteral("INT PRIMARY KEY"));
  // The key is the amount.
  const char* comments[] = {"C:\\temp", "C:/temp", "a_b", "axb", "50% more", "wow! great", "wow great"};
  for (int i = 0; i < 7; ++i) AddRow(*scratch.db, QString::number(i + 1), i + 1, QString::fromUtf8(comments[i]));

  Form& f = OpenForm([](Form& form) { form.search->Columns = QStringLiteral("Comment,Amount"); }, scratch.db);
  ASSERT_EQ(f.list->RowCount(), 7);
  const struct {
    const char* text;
    QList<int> found;
  } cases[] = {
      {"C:\\", {1}},
      {"C:\\t", {1}},
      {">1.5", {2, 3, 4, 5, 6, 7}},
      {"<1.5", {1}},
      {"1.5", {}},
      {"4294967296", {}},
      {"<4294967296", {1, 2, 3, 4, 5, 6, 7}},
      {"1e400", {}},
      {"1.5...3", {2, 3}},
      {"a_b", {3, 4}},
      {"50%", {5}},
      {"wow!", {6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    f.search->SetText(QString::fromUtf8(c.text));
    QList<int> found;
    for (int r = 0; r < f.list->RowCount(); ++r) found << f.list->RowTagAt(r).IntegerValue();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.found);
    EXPECT_TRUE(services->Messages().isEmpty()) << Joined(services->Messages()).toStdString();
    services->Clear();
  }
}

}  // namespace
