// A log made before the date index existed gets it once, without waiting for a lock and without
// touching an edit in progress; a failure leaves the log as it was for the next start.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include "app/SearchIndex.h"
#include "framework/db/SQLiteDatabase.h"
#include "tests/support/TrackingSchema.h"

namespace {

class SearchIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.path() + QStringLiteral("/Vantrel.sqlite");
    // Today's schema without the index this start adds.
    Raw(testsupport::TrackingSchema());
    Raw(QByteArray("DROP INDEX ").append(vantrel::kSearchIndexName).constData());
    Raw("INSERT INTO Tracking (DateTime) VALUES ('2025-01-01 07:00:00'), ('2025-02-01 07:00:00');");
  }
  void TearDown() override {
    if (other) sqlite3_close(other);
  }
  // Another program's connection to the log.
  void Raw(const char* sql) {
    if (!other) {
      ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    }
    ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  int Indexes(fw::SQLiteDatabase& db) {
    return db
        .SelectSQL(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                   QString::fromLatin1(vantrel::kSearchIndexName))
        ->ColumnAt(0)
        .IntegerValue();
  }

  QTemporaryDir dir;
  QString path;
  sqlite3* other = nullptr;
};

TEST_F(SearchIndexTest, AnOlderLogGetsTheIndexOnce) {
  fw::SQLiteDatabase db(path);
  ASSERT_EQ(Indexes(db), 0);
  EXPECT_TRUE(vantrel::AddSearchIndex(db));
  EXPECT_EQ(Indexes(db), 1);
  EXPECT_TRUE(vantrel::AddSearchIndex(db));  // already there: nothing to do
  EXPECT_EQ(db.SelectSQL(QStringLiteral("SELECT count(*) FROM Tracking"))->ColumnAt(0).IntegerValue(), 2);
}

TEST_F(SearchIndexTest, ALockedLogOrAnOpenEditIsLeftForTheNextStart) {
  fw::SQLiteDatabase db(path);
  ASSERT_EQ(Indexes(db), 0);

  // Another program writes: the index is not waited for.
  Raw("BEGIN IMMEDIATE");
  EXPECT_FALSE(vantrel::AddSearchIndex(db));
  Raw("ROLLBACK");
  EXPECT_EQ(Indexes(db), 0);

  // An edit's transaction on the window's own connection stays open and untouched.
  db.BeginTransaction();
  db.ExecuteSQL(QStringLiteral("UPDATE Tracking SET Comment = 'edited' WHERE ID = 1"));
  EXPECT_FALSE(vantrel::AddSearchIndex(db));
  db.RollbackTransaction();
  EXPECT_EQ(Indexes(db), 0);
  EXPECT_TRUE(db.SelectSQL(QStringLiteral("SELECT Comment FROM Tracking WHERE ID = 1"))->ColumnAt(0).Value().IsNil());

  // The next start finds the log free.
  EXPECT_TRUE(vantrel::AddSearchIndex(db));
  EXPECT_EQ(Indexes(db), 1);
}

}  // namespace
