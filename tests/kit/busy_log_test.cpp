// While another program keeps the log locked, a search gives up after a short wait and says so once;
// the list, the form and the typed text stay, and the next key searches again. Saves keep the long
// wait.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QLineEdit>
#include <QTest>
#include <chrono>
#include <thread>

#include "tests/kit/search_support.h"

using namespace kit2test;

namespace {

// Another program's connection holding the log's write lock until it is released.
class LockHolder {
 public:
  explicit LockHolder(const QString& path) {
    sqlite3_open(path.toUtf8().constData(), &db_);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~LockHolder() { Release(); }
  void Release() {
    if (!db_) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

// The log, recording how long each statement it prepares may wait for a lock held elsewhere.
class WaitRecordingDatabase : public fw::SQLiteDatabase {
 public:
  using fw::SQLiteDatabase::SQLiteDatabase;
  fw::PreparedStatementPtr Prepare(const QString& sql) override {
    waits << BusyWait();
    return fw::SQLiteDatabase::Prepare(sql);
  }
  fw::RowSetPtr TableColumns(const QString& table) override {
    waits << BusyWait();
    return fw::SQLiteDatabase::TableColumns(table);
  }
  QList<int> waits;
};

struct BusyCase {
  const char* name;
  // Whether a search with text ran before the lock (the table's columns are known then).
  bool searchedBefore;
  QString message;
};

class BusyLog : public ::testing::TestWithParam<BusyCase> {
 protected:
  void SetUp() override { file.AddEntries(40); }
  ScriptedScope services;
  TrackingFile file;
};

TEST_P(BusyLog, ASearchSaysOnceThatTheLogIsInUseAndKeepsWhatIsShown) {
  Opened w(file.Path());
  w.UntilFilled();
  auto database = std::make_shared<WaitRecordingDatabase>(file.Path());
  w->connection->Connection = database;
  w->field->Search();
  w.UntilFilled();
  if (GetParam().searchedBefore) {
    w->field->SetText(QStringLiteral("2025"));
    w.UntilFilled();
    ASSERT_TRUE(w->connection->ColumnInfoCached());
  }
  w->list->SetSelectedRowIndex(2);
  const QStringList listed = w.ColumnTexts(0);
  const QString shown = w->comment->Text();
  const QString before = w->field->Text();
  database->waits.clear();

  LockHolder other(file.Path());
  QTest::keyClick(w->field->QtLineEdit(), Qt::Key_2);
  w.UntilFilled();

  EXPECT_EQ(services->Messages(), QStringList{GetParam().message});
  // The search waited briefly; the connection's other work waits as long as before.
  ASSERT_FALSE(database->waits.isEmpty());
  for (int wait : database->waits) EXPECT_EQ(wait, fw::SQLiteDatabase::SearchBusyTimeoutMs);
  EXPECT_EQ(database->BusyWait(), fw::SQLiteDatabase::BusyTimeoutMs);
  EXPECT_EQ(w.ColumnTexts(0), listed);
  EXPECT_EQ(w->comment->Text(), shown);
  EXPECT_EQ(w->field->Text(), before + QStringLiteral("2"));

  // Once the lock is gone, the next key searches again.
  other.Release();
  services->Clear();
  QTest::keyClick(w->field->QtLineEdit(), Qt::Key_Backspace);
  QTest::keyClick(w->field->QtLineEdit(), Qt::Key_2);
  w.UntilFilled();
  EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(u'\n').toStdString();
  const QString typed = before + QStringLiteral("2");
  EXPECT_EQ(w->list->RowCount(), file.Count(QStringLiteral("WHERE DateTime LIKE '%1%'").arg(typed)));
}

// A fill lets go of its read between portions, so another program can take the write lock while it
// pauses: the next portion waits no longer than the search did (not the connection's long wait for
// saves), and the failed fill is told once.
TEST(BusyLogDuringAFill, ALaterPortionWaitsNoLongerThanTheSearch) {
  ScriptedScope services;
  TrackingFile file;
  file.AddEntries(3 * VURov::QueryRowsListBox::FirstChunkRows + 17);
  Opened w(file.Path());
  w.UntilFilled();
  auto& database = dynamic_cast<fw::SQLiteDatabase&>(*w->connection->Connection);
  constexpr int kLongWait = 60000;
  database.SetBusyWait(kLongWait);
  w->field->Search();
  ASSERT_TRUE(w->list->IsFilling());

  // The other program lets go after two seconds: a portion that waited for it would fill the list.
  LockHolder other(file.Path());
  std::thread releaser([&other] {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    other.Release();
  });
  w.UntilFilled();
  releaser.join();
  EXPECT_FALSE(w->list->IsFilling());
  EXPECT_EQ(services->Messages(), QStringList{QStringLiteral("Database Error: database is locked")});
  EXPECT_EQ(database.BusyWait(), kLongWait);
}

const QString kInUse = QStringLiteral("The database is in use by another program: database is locked");

INSTANTIATE_TEST_SUITE_P(Searches, BusyLog,
                         ::testing::Values(BusyCase{"FirstSearchWithText", false,
                                                    QStringLiteral("Error getting table columns. ") + kInUse},
                                           BusyCase{"LaterSearch", true, QStringLiteral("Database Error: ") + kInUse}),
                         [](const ::testing::TestParamInfo<BusyCase>& info) { return std::string(info.param.name); });

}  // namespace
