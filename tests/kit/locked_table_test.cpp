// Another connection holds the whole table (a shared server during ALTER TABLE or LOCK TABLES, another
// program writing the log) while the user works the form: choosing a row, Edit, Undo and a search wait
// briefly, then tell "The database is in use by another program: " with the engine's message where
// their message tells the database's; the row shown, its selection, the list, an open edit and what
// was typed stay; the connection's usual wait is back at once, and once the table is free the same
// action works. Done and Delete wait their usual bound, then tell it the same way.
#include <sqlite3.h>

#include <QLineEdit>
#include <QTest>

#include "framework/db/LockWait.h"
#include "framework/db/MySQLCommunityServer.h"
#include "framework/db/PostgreSQLDatabase.h"
#include "tests/kit/editing_support.h"
#include "tests/support/ScratchDatabase.h"

namespace {

using editingtest::Form;

const QString kInUse = QStringLiteral("The database is in use by another program: ");

// Another session holding the table Tracking: PostgreSQL's LOCK TABLE in an open transaction,
// MariaDB's LOCK TABLES ... WRITE, SQLite's exclusive lock of the file. Should the form wait without
// bound, a server ends the holder's session after ten seconds and the form's statement then goes
// through, so the test fails rather than hangs.
class TableLock {
 public:
  explicit TableLock(const ScratchDatabase& scratch) : kind_(scratch.kind), session_(scratch.OtherSession()) {}
  ~TableLock() { Release(); }
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;

  void Take() {
    switch (kind_) {
      case DbKind::SQLite: session_->ExecuteSQL(QStringLiteral("BEGIN EXCLUSIVE")); break;
      case DbKind::PostgreSQL:
        session_->ExecuteSQL(QStringLiteral("SET idle_in_transaction_session_timeout = '10s'"));
        session_->BeginTransaction();
        session_->ExecuteSQL(QStringLiteral("LOCK TABLE Tracking IN ACCESS EXCLUSIVE MODE"));
        break;
      case DbKind::MySQL:
        session_->ExecuteSQL(QStringLiteral("SET SESSION wait_timeout = 10"));
        session_->ExecuteSQL(QStringLiteral("LOCK TABLES Tracking WRITE"));
        break;
    }
    held_ = true;
  }
  void Release() {
    if (!std::exchange(held_, false)) return;
    try {
      if (kind_ == DbKind::MySQL)
        session_->ExecuteSQL(QStringLiteral("UNLOCK TABLES"));
      else if (session_->InTransaction())
        session_->RollbackTransaction();
    } catch (const fw::DatabaseException&) {
      // The server ended the session, and its lock with it.
    }
  }

 private:
  DbKind kind_;
  fw::DatabasePtr session_;
  bool held_ = false;
};

// How long the form's connection waits for a lock outside the brief reads, as the engine has it now.
QString UsualWait(fw::Database& database) {
  if (auto* sqlite = dynamic_cast<fw::SQLiteDatabase*>(&database)) return QString::number(sqlite->BusyWait());
  if (dynamic_cast<fw::PostgreSQLDatabase*>(&database))
    return database.SelectSQL(QStringLiteral("SHOW lock_timeout"))->ColumnAt(0).StringValue();
  return database.SelectSQL(QStringLiteral("SELECT @@SESSION.lock_wait_timeout"))->ColumnAt(0).StringValue();
}

// ---- a read the user waits for ------------------------------------------------------------------

enum class Road { ChooseRow, Edit, Undo, FirstKey, LaterKey };

struct ReadCase {
  const char* name;
  Road road;
  // The message before the engine's in-use text ("" for a row chosen); on a server Edit reads nothing
  // the lock holds, so it begins the edit without a word.
  QString head;
  bool toldOnServers;
};

const ReadCase kReads[] = {
    {"ChooseARow", Road::ChooseRow, QString(), true},
    {"Edit", Road::Edit, QStringLiteral("The row cannot be edited due to an error. Message: "), false},
    {"Undo", Road::Undo, QStringLiteral("Error: The row changes could not be undone. Message: "), true},
    {"TheFirstKeyOfASearch", Road::FirstKey, QStringLiteral("Database Error: "), true},
    {"ALaterKeyOfASearch", Road::LaterKey, QStringLiteral("Database Error: "), true},
};

class LockedTableRead : public editingtest::EditingTest,
                        public ::testing::WithParamInterface<std::tuple<ReadCase, DbKind>> {};

INSTANTIATE_TEST_SUITE_P(Roads, LockedTableRead,
                         ::testing::Combine(::testing::ValuesIn(kReads),
                                            ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL, DbKind::MySQL)),
                         CaseAndDbKindPrinter());

// The connection's usual wait is a minute here: a read that waited it would outlast the holder, which a
// server ends after ten seconds, and find the table free. Only a brief wait fails and tells it.
TEST_P(LockedTableRead, GivesUpBrieflyTellsItAndKeepsTheFormTheListAndWhatWasTyped) {
  const auto& [c, kind] = GetParam();
  const ShortLockWait usualWait(60);
  ScratchDatabase scratch(kind);
  SKIP_UNLESS_AVAILABLE(scratch);
  scratch.CreateTwoEntryTracking();
  if (auto* sqlite = dynamic_cast<fw::SQLiteDatabase*>(scratch.db.get())) sqlite->SetBusyWait(60000);
  Form& f = OpenForm({}, scratch.db);
  ASSERT_EQ(f.list->RowCount(), 2);
  const int shownRow = f.ListRowOf(1);
  f.Select(shownRow);
  ASSERT_EQ(f.comment->Text(), QStringLiteral("first"));
  const QString usual = UsualWait(*scratch.db);
  const bool editing = c.road == Road::Undo;
  if (editing) {
    f.Click(QStringLiteral("Edit"));
    f.comment->SetText(QStringLiteral("typed"));
  }
  if (c.road == Road::LaterKey) QTest::keyClick(f.search->QtLineEdit(), Qt::Key_2);
  ASSERT_EQ(f.list->RowCount(), 2);
  ASSERT_TRUE(services->Messages().isEmpty()) << services->Messages().join(u'\n').toStdString();
  const QString searched = f.search->Text();

  TableLock lock(scratch);
  lock.Take();
  switch (c.road) {
    case Road::ChooseRow: f.Select(f.ListRowOf(2)); break;
    case Road::Edit:
    case Road::Undo: f.Click(c.road == Road::Edit ? QStringLiteral("Edit") : QStringLiteral("Undo")); break;
    case Road::FirstKey: QTest::keyClick(f.search->QtLineEdit(), Qt::Key_2); break;
    case Road::LaterKey: QTest::keyClick(f.search->QtLineEdit(), Qt::Key_0); break;
  }

  // Told once, with the engine's own message after the in-use text.
  const bool told = kind == DbKind::SQLite || c.toldOnServers;
  if (told) {
    ASSERT_EQ(services->Messages().size(), 1) << services->Messages().join(u'\n').toStdString();
    const QString message = services->Messages().first();
    EXPECT_TRUE(message.startsWith(c.head + kInUse)) << message.toStdString();
    if (kind == DbKind::SQLite) {
      EXPECT_EQ(message, c.head + kInUse + QStringLiteral("database is locked"));
    }
    EXPECT_GT(message.size(), (c.head + kInUse).size());
  } else {
    EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(u'\n').toStdString();
  }
  // The usual wait is back at once, the lock still held.
  EXPECT_EQ(UsualWait(*scratch.db), usual);
  // The list, the row shown, its selection and the search text stay.
  EXPECT_EQ(f.list->RowCount(), 2);
  EXPECT_EQ(f.list->SelectedRowIndex(), shownRow);
  EXPECT_EQ(f.Inspect().PrimaryKeyValue(), fw::Variant(1));
  const QString typed = QStringLiteral("2025-01-02");
  EXPECT_EQ(f.search->Text(),
            c.road == Road::FirstKey || c.road == Road::LaterKey ? typed.left(searched.size() + 1) : searched);
  // An open edit goes on with what was typed, nothing rolled back; a refused Edit leaves the row shown.
  const bool stillEditing = editing || (c.road == Road::Edit && !told);
  EXPECT_EQ(f.Inspect().EditingRow(), stillEditing);
  EXPECT_EQ(f.Inspect().TransactionActive(), stillEditing);
  EXPECT_EQ(scratch.db->InTransaction(), stillEditing);
  EXPECT_EQ(f.EditCaption(), stillEditing ? QStringLiteral("Done") : QStringLiteral("Edit"));
  EXPECT_EQ(f.comment->Text(), editing ? QStringLiteral("typed") : QStringLiteral("first"));
  EXPECT_EQ(f.comment->ReadOnly(), !stillEditing);
  EXPECT_TRUE(f.Enabled(QStringLiteral("Delete")));

  // Once the table is free the same action works.
  lock.Release();
  services->Clear();
  switch (c.road) {
    case Road::ChooseRow:
      f.Select(f.ListRowOf(2));
      EXPECT_EQ(f.comment->Text(), QStringLiteral("second"));
      break;
    case Road::Edit:
      if (!stillEditing) f.Click(QStringLiteral("Edit"));
      ASSERT_TRUE(f.Inspect().EditingRow());
      f.comment->SetText(QStringLiteral("changed"));
      f.Click(QStringLiteral("Edit"));
      EXPECT_FALSE(f.Inspect().EditingRow());
      EXPECT_EQ(scratch.OtherSession()
                    ->SelectSQL(QStringLiteral("SELECT Comment FROM Tracking WHERE ID = 1"))
                    ->ColumnAt(0)
                    .StringValue(),
                QStringLiteral("changed"));
      break;
    case Road::Undo:
      f.Click(QStringLiteral("Undo"));
      EXPECT_FALSE(f.Inspect().EditingRow());
      EXPECT_EQ(f.comment->Text(), QStringLiteral("first"));
      break;
    case Road::FirstKey:
    case Road::LaterKey:
      QTest::keyClicks(f.search->QtLineEdit(), typed.mid(f.search->Text().size()));
      ASSERT_EQ(f.list->RowCount(), 1);
      EXPECT_EQ(f.list->RowTagAt(0), fw::Variant(2));
      break;
  }
  EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(u'\n').toStdString();
  EXPECT_EQ(UsualWait(*scratch.db), usual);
}

// ---- Done and Delete ------------------------------------------------------------------------------

enum class Write { Done, Delete };

struct WriteCase {
  const char* name;
  Write write;
  QString head;
};

const WriteCase kWrites[] = {
    {"Done", Write::Done, QStringLiteral("Error: ")},
    {"Delete", Write::Delete,
     QStringLiteral("Error: The selected row could not be removed. Table: Tracking. Message: ")},
};

class LockedTableWrite : public editingtest::EditingTest,
                         public ::testing::WithParamInterface<std::tuple<WriteCase, DbKind>> {};

INSTANTIATE_TEST_SUITE_P(Roads, LockedTableWrite,
                         ::testing::Combine(::testing::ValuesIn(kWrites),
                                            ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL, DbKind::MySQL)),
                         CaseAndDbKindPrinter());

// Done and Delete wait the usual bound (shortened here), then tell that the database is in use; the
// edit stays open with what was typed, or the row stays listed and shown; once the table is free they
// go through.
TEST_P(LockedTableWrite, WaitsTheUsualBoundThenTellsTheDatabaseInUseAndGoesThroughOnceItIsFree) {
  const auto& [c, kind] = GetParam();
  const ShortLockWait shortWait(1);
  ScratchDatabase scratch(kind);
  SKIP_UNLESS_AVAILABLE(scratch);
  scratch.CreateTwoEntryTracking();
  if (auto* sqlite = dynamic_cast<fw::SQLiteDatabase*>(scratch.db.get())) sqlite->SetBusyWait(300);
  fw::DatabasePtr observer = scratch.OtherSession();
  auto stored = [&](const QString& sql) { return observer->SelectSQL(sql)->ColumnAt(0).StringValue(); };
  Form& f = OpenForm({}, scratch.db);
  f.Select(f.ListRowOf(1));
  ASSERT_EQ(f.comment->Text(), QStringLiteral("first"));
  if (c.write == Write::Done) {
    f.Click(QStringLiteral("Edit"));
    f.comment->SetText(QStringLiteral("typed"));
  }

  TableLock lock(scratch);
  lock.Take();
  if (c.write == Write::Delete) services->QueueMessageDialogAnswer(fw::DialogButton::Action);
  f.Click(c.write == Write::Done ? QStringLiteral("Edit") : QStringLiteral("Delete"));
  ASSERT_EQ(services->Messages().size(), 1) << services->Messages().join(u'\n').toStdString();
  const QString message = services->Messages().first();
  EXPECT_TRUE(message.startsWith(c.head + kInUse)) << message.toStdString();
  if (kind == DbKind::SQLite)
    EXPECT_EQ(message, c.head + kInUse + QStringLiteral("database is locked"));
  else
    EXPECT_TRUE(message.mid((c.head + kInUse).size()).contains(QStringLiteral("lock"), Qt::CaseInsensitive))
        << message.toStdString();
  EXPECT_EQ(f.Inspect().EditingRow(), c.write == Write::Done);
  EXPECT_EQ(f.comment->Text(), c.write == Write::Done ? QStringLiteral("typed") : QStringLiteral("first"));
  EXPECT_EQ(f.list->RowCount(), 2);
  EXPECT_EQ(f.list->SelectedRowIndex(), f.ListRowOf(1));
  lock.Release();
  EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Tracking WHERE ID = 1 AND Comment = 'first'")),
            QStringLiteral("1"));

  services->Clear();
  if (c.write == Write::Delete) services->QueueMessageDialogAnswer(fw::DialogButton::Action);
  f.Click(c.write == Write::Done ? QStringLiteral("Edit") : QStringLiteral("Delete"));
  EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(u'\n').toStdString();
  EXPECT_FALSE(f.Inspect().EditingRow());
  if (c.write == Write::Done) {
    EXPECT_EQ(stored(QStringLiteral("SELECT Comment FROM Tracking WHERE ID = 1")), QStringLiteral("typed"));
  } else {
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Tracking")), QStringLiteral("1"));
    EXPECT_EQ(f.ListRowOf(1), -1);
  }
}

// ---- a commit another program's reader refuses (SQLite) -------------------------------------------

struct CommitCase {
  const char* name;
  // After the refused Done: Done again, or Undo.
  bool doneAgain;
};

class RefusedBusyCommit : public editingtest::EditingTest, public ::testing::WithParamInterface<CommitCase> {};

INSTANTIATE_TEST_SUITE_P(Then, RefusedBusyCommit,
                         ::testing::Values(CommitCase{"DoneAgain", true}, CommitCase{"Undo", false}),
                         [](const ::testing::TestParamInfo<CommitCase>& info) { return std::string(info.param.name); });

// Another program reads the log past Done's bound, so the commit cannot take the file: the commit is
// rolled back at once and keeps no lock that shuts other programs out; nothing of that Done is stored;
// the edit goes on over the row as stored with what was typed, and the next Done writes every typed
// value (or Undo shows the row as stored).
TEST_P(RefusedBusyCommit, RollsBackAtOnceLetsOthersReadAndTheNextActionWorksFromTheRowAsStored) {
  ScratchDatabase scratch(DbKind::SQLite);
  scratch.CreateTwoEntryTracking();
  auto& database = dynamic_cast<fw::SQLiteDatabase&>(*scratch.db);
  database.SetBusyWait(300);
  auto stored = [&](const QString& column) {
    auto other = std::dynamic_pointer_cast<fw::SQLiteDatabase>(scratch.OtherSession());
    other->SetBusyWait(0);  // reads at once, or fails
    return other->SelectSQL(QStringLiteral("SELECT %1 FROM Tracking WHERE ID = 1").arg(column))
        ->ColumnAt(0)
        .StringValue();
  };
  Form& f = OpenForm({}, scratch.db);
  f.Select(f.ListRowOf(1));
  f.Click(QStringLiteral("Edit"));
  f.amount->SetText(QStringLiteral("55"));
  f.comment->SetText(QStringLiteral("typed"));

  fw::DatabasePtr reader = scratch.OtherSession();
  reader->BeginTransaction();
  reader->SelectSQL(QStringLiteral("SELECT count(*) FROM Tracking"));
  // While the message is shown, and after it, other programs read the log at once and find nothing
  // of that Done.
  QStringList seen;
  auto look = [&] {
    try {
      seen << stored(QStringLiteral("Comment")) + QLatin1Char('/') + stored(QStringLiteral("Amount"));
    } catch (const fw::DatabaseException& e) {
      seen << QStringLiteral("cannot read: ") + e.Message();
    }
  };
  services->SetMessageBoxHook([&](const QString&) { look(); });
  f.Click(QStringLiteral("Edit"));
  services->SetMessageBoxHook({});
  look();
  EXPECT_EQ(services->Messages(),
            QStringList{QStringLiteral("Error: ") + kInUse + QStringLiteral("database is locked")});
  EXPECT_EQ(seen, QStringList(2, QStringLiteral("first/10")));
  // The edit goes on, in a transaction that holds nothing written, with what was typed.
  EXPECT_TRUE(f.Inspect().EditingRow());
  EXPECT_EQ(f.EditCaption(), QStringLiteral("Done"));
  EXPECT_FALSE(f.comment->ReadOnly());
  EXPECT_EQ(f.comment->Text(), QStringLiteral("typed"));
  EXPECT_EQ(f.amount->Text(), QStringLiteral("55"));
  EXPECT_TRUE(database.InTransaction());
  EXPECT_FALSE(database.HasWrittenInTransaction());
  reader->RollbackTransaction();

  services->Clear();
  f.Click(GetParam().doneAgain ? QStringLiteral("Edit") : QStringLiteral("Undo"));
  EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(u'\n').toStdString();
  EXPECT_FALSE(f.Inspect().EditingRow());
  EXPECT_FALSE(database.InTransaction());
  const QString comment = GetParam().doneAgain ? QStringLiteral("typed") : QStringLiteral("first");
  const QString amount = GetParam().doneAgain ? QStringLiteral("55") : QStringLiteral("10");
  EXPECT_EQ(stored(QStringLiteral("Comment")), comment);
  EXPECT_EQ(stored(QStringLiteral("Amount")), amount);
  EXPECT_EQ(f.comment->Text(), comment);
  EXPECT_EQ(f.amount->Text(), amount);
}

// ---- Undo of an edit whose refused commit left a write behind (SQLite) -----------------------------

// An SQLite log whose reads can be made to find the log busy, as they would when another program takes
// the write lock the moment a rollback lets it go.
class BusyReadDatabase : public fw::SQLiteDatabase {
 public:
  using fw::SQLiteDatabase::SQLiteDatabase;
  bool busyReads = false;

 protected:
  fw::RowSetPtr DoSelectSQL(const QString& sql, const std::vector<fw::Variant>& values) override {
    if (busyReads) throw fw::DatabaseException(QStringLiteral("database is locked"), SQLITE_BUSY);
    return fw::SQLiteDatabase::DoSelectSQL(sql, values);
  }
};

// A deferred foreign key refuses the commit and SQLite keeps the update in the open transaction, so
// Undo rolls back before it reads. When the row cannot be read then because the log is busy, the edit
// goes on over the row as shown, in a new transaction, with what was typed; once the log is free Undo
// shows the row as stored.
class UndoOnABusyLog : public editingtest::EditingTest {};

TEST_F(UndoOnABusyLog, AfterARolledBackWriteKeepsTheEditWhileTheRowCannotBeRead) {
  ScratchDatabase scratch(DbKind::SQLite);
  auto database = std::make_shared<BusyReadDatabase>(dynamic_cast<fw::SQLiteDatabase&>(*scratch.db).DatabaseFile());
  database->ExecuteSQL(QStringLiteral("PRAGMA foreign_keys = ON"));
  database->ExecuteSQL(QStringLiteral("CREATE TABLE Measures (Name VARCHAR(20) PRIMARY KEY)"));
  database->ExecuteSQL(QStringLiteral("INSERT INTO Measures VALUES ('Laps'), ('Steps')"));
  database->ExecuteSQL(
      QStringLiteral("CREATE TABLE Tracking (ID INTEGER PRIMARY KEY, DateTime TEXT, Amount INTEGER,"
                     " MeasureType VARCHAR(20) REFERENCES Measures (Name) DEFERRABLE INITIALLY DEFERRED,"
                     " Activity TEXT, Intensity TEXT, Comment TEXT)"));
  database->ExecuteSQL(
      QStringLiteral("INSERT INTO Tracking VALUES (1, '2025-01-01 08:00:00', 10, 'Laps', 'Swimming', 'Low', 'first')"));
  Form& f = OpenForm({}, database);
  f.Select(0);
  f.Click(QStringLiteral("Edit"));
  f.measure->SetText(QStringLiteral("Bogus"));
  f.comment->SetText(QStringLiteral("typed"));
  f.Click(QStringLiteral("Edit"));
  ASSERT_EQ(services->Messages().size(), 1) << services->Messages().join(u'\n').toStdString();
  ASSERT_TRUE(database->HasWrittenInTransaction());

  services->Clear();
  database->busyReads = true;
  f.Click(QStringLiteral("Undo"));
  EXPECT_EQ(services->Messages(), QStringList{QStringLiteral("Error: The row changes could not be undone. Message: ") +
                                              kInUse + QStringLiteral("database is locked")});
  EXPECT_TRUE(f.Inspect().EditingRow());
  EXPECT_EQ(f.EditCaption(), QStringLiteral("Done"));
  EXPECT_EQ(f.comment->Text(), QStringLiteral("typed"));
  EXPECT_FALSE(f.comment->ReadOnly());
  EXPECT_EQ(f.list->SelectedRowIndex(), 0);
  EXPECT_TRUE(f.Inspect().TransactionActive());
  EXPECT_TRUE(database->InTransaction());
  EXPECT_FALSE(database->HasWrittenInTransaction());

  services->Clear();
  database->busyReads = false;
  f.Click(QStringLiteral("Undo"));
  EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(u'\n').toStdString();
  EXPECT_FALSE(f.Inspect().EditingRow());
  EXPECT_FALSE(database->InTransaction());
  EXPECT_EQ(f.measure->Text(), QStringLiteral("Laps"));
  EXPECT_EQ(f.comment->Text(), QStringLiteral("first"));
}

}  // namespace
