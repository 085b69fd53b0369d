// The SQLite database opened for reading only, and its online backup into another file.
#include <QFile>
#include <QFileInfo>

#include "DbFixture.h"
#include "framework/core/Exceptions.h"
#include "tests/support/TrackingRows.h"

namespace {

using fw::DatabaseException;
using fw::SQLiteDatabase;
using testsupport::TrackingRows;

class SQLiteBackupTest : public DbFixture {
 protected:
  // All inserts run in one transaction. The minute cycles with i % 60, padded to two digits (i =
  // 75 gives "08:15:00"). Each comment repeats "entry i " twenty times: 160 characters for i = 7.
  std::shared_ptr<SQLiteDatabase> MakeFilledDatabase(int rows) {
    auto db = MakeDatabase();
    db->BeginTransaction();
    for (int i = 0; i < rows; ++i)
      db->ExecuteSQL(QStringLiteral("INSERT INTO Tracking (DateTime, Amount, Comment) VALUES (?, ?, ?)"),
                     QStringLiteral("2024-01-01 08:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')), i,
                     QStringLiteral("entry %1 ").arg(i).repeated(20));
    db->CommitTransaction();
    return db;
  }
};

TEST_F(SQLiteBackupTest, ReadOnlyDatabaseReadsAndRefusesEveryChange) {
  // The file is written and closed first so its bytes can be compared after the read-only session.
  MakeFilledDatabase(3)->Close();
  QFile file(Path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  file.close();

  SQLiteDatabase db(Path());
  db.SetReadOnly(true);
  EXPECT_TRUE(db.ReadOnly());
  EXPECT_EQ(db.SelectSQL(QStringLiteral("SELECT count(*) FROM Tracking"))->ColumnAt(0).IntegerValue(), 3);
  for (const char* change : {"INSERT INTO Tracking (Amount) VALUES (1)", "DELETE FROM Tracking",
                             "CREATE TABLE Other (v)", "PRAGMA user_version = 7"}) {
    try {
      db.ExecuteSQL(QString::fromLatin1(change));
      ADD_FAILURE() << change << " was not refused";
    } catch (const DatabaseException& e) {
      EXPECT_EQ(e.ErrorNumber() & 0xFF, SQLITE_READONLY) << change;
    }
  }
  db.Close();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The read-only session left the file byte for byte as it was.
  EXPECT_EQ(file.readAll(), bytes);
}

// The writer's uncommitted -1 row is missing both from the reader's count and from the copy.
// Backing up inside the reader's transaction makes the copy match the 500 rows it counted. The
// copy also replaces the target's old database, so its table Old no longer exists.
TEST_F(SQLiteBackupTest, CopyHoldsTheCommittedRowsAndReplacesWhatTheTargetHeld) {
  auto source = MakeFilledDatabase(500);
  // Another connection has changes it has not committed: they are not part of the copy.
  SQLiteDatabase writer(Path());
  writer.BeginTransaction();
  writer.ExecuteSQL(QStringLiteral("INSERT INTO Tracking (Amount) VALUES (-1)"));
  // The target holds another database, which the copy replaces.
  CreateFile(Path(QStringLiteral("backup.sqlite")), "CREATE TABLE Old (v); INSERT INTO Old VALUES (1);");

  SQLiteDatabase reader(Path());
  reader.SetReadOnly(true);
  reader.BeginTransaction();
  const qint64 counted = reader.SelectSQL(QStringLiteral("SELECT count(*) FROM Tracking"))->ColumnAt(0).Int64Value();
  reader.BackUpTo(Path(QStringLiteral("backup.sqlite")));
  reader.CommitTransaction();
  writer.RollbackTransaction();

  EXPECT_EQ(counted, 500);
  const QStringList copied = TrackingRows(Path(QStringLiteral("backup.sqlite")));
  EXPECT_EQ(copied.size(), 500);
  EXPECT_EQ(copied, TrackingRows(Path()));
  SQLiteDatabase backup(Path(QStringLiteral("backup.sqlite")));
  EXPECT_THROW(backup.SelectSQL(QStringLiteral("SELECT * FROM Old")), DatabaseException);
  // Outside a transaction the copy is made all the same, into a file that did not exist.
  source->BackUpTo(Path(QStringLiteral("second.sqlite")));
  EXPECT_EQ(TrackingRows(Path(QStringLiteral("second.sqlite"))), copied);
}

// Five destinations must fail. A missing folder, a path through a plain file, a directory and an
// empty path each give SQLITE_CANTOPEN; a file of 8192 'x' bytes gives SQLITE_NOTADB. Each failure
// carries a message and sets the source's Error flag.
TEST_F(SQLiteBackupTest, FailedCopiesRaiseAndLeaveTheSourceAsItWas) {
  auto source = MakeFilledDatabase(5);
  const QString garbage = Path(QStringLiteral("garbage.sqlite"));
  QFile g(garbage);
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  g.write(QByteArray(8192, 'x'));
  g.close();
  QFile(Path(QStringLiteral("afile"))).open(QIODevice::WriteOnly);

  const struct {
    QString destination;
    int number;
  } cases[] = {{Path(QStringLiteral("no/such/folder/b.sqlite")), SQLITE_CANTOPEN},
               {Path(QStringLiteral("afile/b.sqlite")), SQLITE_CANTOPEN},
               {dir_.path(), SQLITE_CANTOPEN},
               {garbage, SQLITE_NOTADB},
               {QString(), SQLITE_CANTOPEN}};
  for (const auto& c : cases) {
    try {
      source->BackUpTo(c.destination);
      ADD_FAILURE() << c.destination.toStdString() << " gave no error";
    } catch (const DatabaseException& e) {
      EXPECT_EQ(e.ErrorNumber() & 0xFF, c.number) << c.destination.toStdString() << ": " << e.Message().toStdString();
      EXPECT_FALSE(e.Message().isEmpty());
      EXPECT_TRUE(source->Error());
    }
  }
  // The failed copy created no folders, and the source still holds its 5 rows.
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("no/such/folder/b.sqlite"))));
  EXPECT_EQ(source->SelectSQL(QStringLiteral("SELECT count(*) FROM Tracking"))->ColumnAt(0).IntegerValue(), 5);
}

}  // namespace
