// While another program keeps the log locked, a search gives up after a short wait and says so once;
// the list, the form and the typed text stay, and the next key searches again. A fill that finds the
// log busy waits for it between turns of the event loop and goes on, keeping what is listed and shown.
// Choosing a row and Undo wait as briefly as a search; Done and Delete wait the save's bound in all.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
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
  ~LockHolder() {
    if (releaser_.joinable()) releaser_.join();
    Release();
  }
  void Release() {
    if (!db_) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }
  // Lets go after the given time, from a thread of its own.
  void ReleaseAfter(int milliseconds) {
    releaser_ = std::thread([this, milliseconds] {
      std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
      Release();
    });
  }
  // Waits until it has let go.
  void Join() {
    if (releaser_.joinable()) releaser_.join();
  }

 private:
  sqlite3* db_ = nullptr;
  std::thread releaser_;
};

// Another program that asks for the log's write lock while this program reads: it waits for the
// read to end, keeping every new read out meanwhile (SQLite's pending lock), then holds the lock for
// the given time. Constructed once it waits.
class LockTakerDuringARead {
 public:
  LockTakerDuringARead(const QString& path, int holdMilliseconds) {
    thread_ = std::thread([this, path = path.toUtf8(), holdMilliseconds] {
      sqlite3* db = nullptr;
      sqlite3_open(path.constData(), &db);
      sqlite3_busy_handler(
          db,
          [](void* self, int count) {
            static_cast<LockTakerDuringARead*>(self)->Waits();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return count < 10000 ? 1 : 0;  // gives up after some seconds
          },
          this);
      const int rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
      Waits();
      if (rc == SQLITE_OK) {
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMilliseconds));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      }
      sqlite3_close(db);
    });
    std::unique_lock<std::mutex> lock(mutex_);
    waitsNow_.wait_for(lock, std::chrono::seconds(5), [this] { return waits_; });
  }
  ~LockTakerDuringARead() { thread_.join(); }

 private:
  void Waits() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      waits_ = true;
    }
    waitsNow_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable waitsNow_;
  bool waits_ = false;
  std::thread thread_;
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

constexpr int kEntries = 3 * VURov::QueryRowsListBox::FirstChunkRows + 17;

// Runs the event loop until the list has had no fill for a while (a search of keys typed during the
// fill has run too); the longest turn it took.
qint64 UntilFilledTimingTurns(const Opened& w) {
  QElapsedTimer clock;
  clock.start();
  QElapsedTimer quiet;
  quiet.start();
  qint64 longest = 0;
  while (quiet.elapsed() < 150 && clock.elapsed() < 20000) {
    QElapsedTimer turn;
    turn.start();
    QCoreApplication::processEvents();
    longest = std::max(longest, turn.elapsed());
    if (w->list->IsFilling()) quiet.restart();
  }
  return longest;
}

// The keys listed, top to bottom.
QList<qint64> ListedKeys(const Opened& w) {
  QList<qint64> keys;
  for (int r = 0; r < w->list->RowCount(); ++r) keys << w->list->RowTagAt(r).Int64Value();
  return keys;
}

QList<qint64> KeysUpTo(int last) {
  QList<qint64> keys;
  for (int k = 1; k <= last; ++k) keys << k;
  return keys;
}

// A fill lets go of its read between portions, so another program can take the write lock while it
// pauses: a try of the next portion waits no longer than the search did (not the connection's long
// wait for saves), and the fill goes on once the other program lets go.
TEST(BusyLogDuringAFill, ALaterPortionWaitsNoLongerThanTheSearch) {
  ScriptedScope services;
  TrackingFile file;
  file.AddEntries(kEntries);
  Opened w(file.Path());
  w.UntilFilled();
  auto& database = dynamic_cast<fw::SQLiteDatabase&>(*w->connection->Connection);
  constexpr int kLongWait = 60000;
  database.SetBusyWait(kLongWait);
  w->field->Search();
  ASSERT_TRUE(w->list->IsFilling());

  LockHolder other(file.Path());
  other.ReleaseAfter(2000);
  const qint64 longest = UntilFilledTimingTurns(w);
  other.Join();
  EXPECT_LT(longest, fw::SQLiteDatabase::SearchBusyTimeoutMs);
  EXPECT_FALSE(w->list->IsFilling());
  EXPECT_EQ(ListedKeys(w), KeysUpTo(kEntries));
  EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(u'\n').toStdString();
  EXPECT_EQ(database.BusyWait(), kLongWait);
}

const QString kInUse = QStringLiteral("The database is in use by another program: database is locked");

// ---- a fill that finds the log busy ------------------------------------------------------------

enum class Meanwhile { Nothing, ChooseRow, TypeKeys };
enum class Listed { Everything, FirstChunk, March };

struct FillCase {
  const char* name;
  // The lock lands between two windows of the first portion; else between two later portions.
  bool firstPortion;
  // How long the other program holds the lock, and how long the fill waits for it (0: as it is).
  int holdMs;
  int waitLimitMs;
  // What the user does while the fill waits.
  Meanwhile meanwhile;
  // Afterwards: the rows listed, the entry the form shows, the messages told.
  Listed listed;
  QString shown;
  QStringList messages;
};

class BusyLogDuringAFillOf : public ::testing::TestWithParam<FillCase> {
 protected:
  void SetUp() override { file.AddEntries(kEntries); }
  ScriptedScope services;
  TrackingFile file;
};

TEST_P(BusyLogDuringAFillOf, TheListAndTheFormStayAndTheFillGoesOnOrStopsOnce) {
  const FillCase& c = GetParam();
  Opened w(file.Path());
  w.UntilFilled();
  w->list->SetSelectedRowIndex(3);
  if (c.waitLimitMs > 0) w->list->LogWaitMilliseconds = c.waitLimitMs;
  auto& database = dynamic_cast<fw::SQLiteDatabase&>(*w->connection->Connection);

  std::unique_ptr<LockHolder> held;
  std::unique_ptr<LockTakerDuringARead> taken;
  QElapsedTimer search;
  search.start();
  if (c.firstPortion) {
    // Small windows: the first portion reads several. The other program asks for the lock while the
    // first window is read (the search empties the list then), and gets it once that window is read.
    w->field->PlanLimits.windowRows = 5;
    w->list->SelectionChanged.Connect([&] {
      if (!taken) taken = std::make_unique<LockTakerDuringARead>(file.Path(), c.holdMs);
    });
    w->field->Search();
    ASSERT_NE(taken, nullptr);
    ASSERT_TRUE(w->list->IsWaitingForLog());
    EXPECT_GT(w->list->RowCount(), 0);
  } else {
    w->field->Search();
    ASSERT_EQ(w->list->RowCount(), VURov::QueryRowsListBox::FirstChunkRows);
    w->list->SetSelectedRowIndex(3);
    held = std::make_unique<LockHolder>(file.Path());
    held->ReleaseAfter(c.holdMs);
  }
  qint64 longest = search.elapsed();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->list->IsWaitingForLog(); }, 2000));

  switch (c.meanwhile) {
    case Meanwhile::Nothing: break;
    case Meanwhile::ChooseRow: {
      QElapsedTimer choice;
      choice.start();
      w->list->SetSelectedRowIndex(10);
      longest = std::max(longest, choice.elapsed());
      break;
    }
    case Meanwhile::TypeKeys: QTest::keyClicks(w->field->QtLineEdit(), QStringLiteral("2025-03")); break;
  }
  longest = std::max(longest, UntilFilledTimingTurns(w));
  if (held) held->Join();
  taken.reset();
  w->list->SelectionChanged.Disconnect();

  // The window was never held longer than a search waits (the bound of a whole fill's wait is far
  // longer).
  EXPECT_LT(longest, 2 * fw::SQLiteDatabase::SearchBusyTimeoutMs);
  EXPECT_EQ(services->Messages(), c.messages);
  EXPECT_FALSE(w->list->IsFilling());
  switch (c.listed) {
    case Listed::Everything: EXPECT_EQ(ListedKeys(w), KeysUpTo(kEntries)); break;
    case Listed::FirstChunk: EXPECT_EQ(ListedKeys(w), KeysUpTo(VURov::QueryRowsListBox::FirstChunkRows)); break;
    case Listed::March:
      EXPECT_EQ(w->list->RowCount(), file.Count(QStringLiteral("WHERE DateTime LIKE '2025-03%'")));
      for (const QString& when : w.ColumnTexts(0)) EXPECT_TRUE(when.startsWith(QStringLiteral("2025-03")));
      break;
  }
  EXPECT_EQ(w->comment->Text(), c.shown);
  ASSERT_EQ(w->list->SelectedRowCount(), 1);
  EXPECT_EQ(w->list->CellTextAt(w->list->SelectedRowIndex(), 1), w->amount->Text());
  EXPECT_EQ(database.BusyWait(), fw::SQLiteDatabase::BusyTimeoutMs);
}

const QString kSearchInUse = QStringLiteral("Database Error: ") + kInUse;

INSTANTIATE_TEST_SUITE_P(
    Portions, BusyLogDuringAFillOf,
    ::testing::Values(
        FillCase{"BetweenTwoWindowsOfTheFirstPortion",
                 true,
                 600,
                 0,
                 Meanwhile::Nothing,
                 Listed::Everything,
                 QStringLiteral("Entry 0"),
                 {}},
        FillCase{"BetweenLaterPortionsForAMoment",
                 false,
                 600,
                 0,
                 Meanwhile::Nothing,
                 Listed::Everything,
                 QStringLiteral("Entry 3"),
                 {}},
        FillCase{"BetweenLaterPortionsForThreeSeconds",
                 false,
                 3000,
                 0,
                 Meanwhile::Nothing,
                 Listed::Everything,
                 QStringLiteral("Entry 3"),
                 {}},
        FillCase{"PastTheWaitLimit",
                 false,
                 2500,
                 1000,
                 Meanwhile::Nothing,
                 Listed::FirstChunk,
                 QStringLiteral("Entry 3"),
                 {kSearchInUse}},
        FillCase{
            "KeysTypedMeanwhile", false, 600, 0, Meanwhile::TypeKeys, Listed::March, QStringLiteral("Entry 20"), {}},
        // (The typed search is the first with text: the table's columns are not known yet.)
        FillCase{"KeysTypedMeanwhilePastTheWaitLimit",
                 false,
                 2500,
                 1000,
                 Meanwhile::TypeKeys,
                 Listed::FirstChunk,
                 QStringLiteral("Entry 3"),
                 {kSearchInUse}},
        FillCase{"RowChosenMeanwhilePastTheWaitLimit",
                 false,
                 2500,
                 1000,
                 Meanwhile::ChooseRow,
                 Listed::FirstChunk,
                 QStringLiteral("Entry 3"),
                 {kInUse}}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

// ---- operations on a busy log ------------------------------------------------------------------

// The form shows Entry 3 (key 4); "typed" is the comment typed in an edit.
struct HeldCase {
  const char* name;
  // Puts the form in the state the case starts from, before the lock.
  std::function<void(const Opened&)> before;
  // What the user does while another program holds the lock.
  std::function<void(const Opened&, fw::ScriptedServices&)> act;
  // The longest the act may take, and the messages it tells.
  int boundMs;
  QStringList messages;
  // Afterwards the edit is still open with what was typed; else the form shows Entry 3 as before.
  bool stillEditing;
  // Once the log is free: the act again, and what it must have done.
  std::function<void(const Opened&, fw::ScriptedServices&, const TrackingFile&)> again;
};

class OperationOnABusyLog : public ::testing::TestWithParam<HeldCase> {
 protected:
  void SetUp() override { file.AddEntries(20); }
  ScriptedScope services;
  TrackingFile file;
};

TEST_P(OperationOnABusyLog, WaitsWithinItsBoundAndKeepsWhatIsShown) {
  const HeldCase& c = GetParam();
  Opened w(file.Path());
  w.UntilFilled();
  w->list->SetSelectedRowIndex(3);
  ASSERT_EQ(w->comment->Text(), QStringLiteral("Entry 3"));
  if (c.before) c.before(w);
  services->Clear();

  {
    LockHolder other(file.Path());
    QElapsedTimer clock;
    clock.start();
    c.act(w, *services);
    EXPECT_LT(clock.elapsed(), c.boundMs);
  }
  EXPECT_EQ(services->Messages(), c.messages);
  EXPECT_EQ(w->connection->IsEditing(), c.stillEditing);
  if (c.stillEditing) {
    EXPECT_EQ(w->comment->Text(), QStringLiteral("typed"));
    EXPECT_FALSE(w->comment->ReadOnly());
  } else {
    EXPECT_EQ(w->comment->Text(), QStringLiteral("Entry 3"));
    EXPECT_EQ(w->list->SelectedRowIndex(), 3);
  }
  EXPECT_EQ(file.Count(), 20);
  EXPECT_EQ(file.Count(QStringLiteral("WHERE ID = 4 AND Comment = 'Entry 3'")), 1);

  services->Clear();
  c.again(w, *services, file);
  EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(u'\n').toStdString();
}

void EditAndType(const Opened& w) {
  w->connection->EditRow();
  w->comment->SetText(QStringLiteral("typed"));
}

void ExpectSaved(const Opened& w, fw::ScriptedServices&, const TrackingFile& file) {
  w->connection->EditRow();
  EXPECT_FALSE(w->connection->IsEditing());
  EXPECT_EQ(file.Count(QStringLiteral("WHERE ID = 4 AND Comment = 'typed'")), 1);
}

const int kBriefly = fw::SQLiteDatabase::SearchBusyTimeoutMs + 1000;
const QString kNotUndone = QStringLiteral("Error: The row changes could not be undone. Message: ") + kInUse;

INSTANTIATE_TEST_SUITE_P(
    Operations, OperationOnABusyLog,
    ::testing::Values(HeldCase{"ChooseARow",
                               nullptr,
                               [](const Opened& w, fw::ScriptedServices&) { w->list->SetSelectedRowIndex(10); },
                               kBriefly,
                               {kInUse},
                               false,
                               [](const Opened& w, fw::ScriptedServices&, const TrackingFile&) {
                                 w->list->SetSelectedRowIndex(10);
                                 EXPECT_EQ(w->comment->Text(), QStringLiteral("Entry 10"));
                               }},
                      HeldCase{"MoveToTheNextRow",
                               [](const Opened& w) {
                                 w->connection->SetQueryRows(w->connection->Connection->SelectSQL(
                                     QStringLiteral("SELECT * FROM Tracking WHERE ID >= 4")));
                               },
                               [](const Opened& w, fw::ScriptedServices&) {
                                 w->connection->MoveToNextRow();
                                 EXPECT_FALSE(w->connection->LastMoveSucceeded());
                               },
                               kBriefly,
                               {kInUse},
                               false,
                               [](const Opened& w, fw::ScriptedServices&, const TrackingFile&) {
                                 w->connection->MoveToNextRow();
                                 EXPECT_EQ(w->comment->Text(), QStringLiteral("Entry 4"));
                               }},
                      HeldCase{"Undo",
                               EditAndType,
                               [](const Opened& w, fw::ScriptedServices&) { w->connection->UndoRowChanges(); },
                               kBriefly,
                               {kNotUndone},
                               true,
                               ExpectSaved},
                      HeldCase{"DeleteDuringAnEdit",
                               EditAndType,
                               [](const Opened& w, fw::ScriptedServices& services) {
                                 services.QueueMessageDialogAnswer(fw::DialogButton::Action);
                                 w->connection->ConfirmDeleteRow(nullptr);
                               },
                               kBriefly,
                               {kNotUndone},
                               true,
                               [](const Opened& w, fw::ScriptedServices& services, const TrackingFile& file) {
                                 services.QueueMessageDialogAnswer(fw::DialogButton::Action);
                                 w->connection->ConfirmDeleteRow(nullptr);
                                 EXPECT_EQ(file.Count(QStringLiteral("WHERE ID = 4")), 0);
                                 EXPECT_EQ(file.Count(), 19);
                               }},
                      HeldCase{"Done",
                               EditAndType,
                               [](const Opened& w, fw::ScriptedServices&) { w->connection->EditRow(); },
                               fw::SQLiteDatabase::BusyTimeoutMs + 1500,
                               {QStringLiteral("Error: ") + kInUse},
                               true,
                               ExpectSaved}),
    [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

// ---- the wait of several statements ------------------------------------------------------------

TEST(SQLiteBusyBudget, StatementsWaitNoLongerInAllThanTheBudget) {
  TrackingFile file;
  fw::SQLiteDatabase database(file.Path());
  database.Connect();
  LockHolder other(file.Path());
  const QString read = QStringLiteral("SELECT count(*) FROM Tracking");

  // Four statements, each of which alone would wait the connection's five seconds.
  QElapsedTimer clock;
  clock.start();
  int busy = 0;
  {
    const fw::SQLiteBusyBudget budget(&database, 400);
    for (int i = 0; i < 4; ++i) {
      try {
        database.SelectSQL(read);
      } catch (const fw::DatabaseException& e) {
        if (fw::SQLiteDatabase::IsBusyError(e)) ++busy;
      }
    }
  }
  EXPECT_EQ(busy, 4);
  EXPECT_LT(clock.elapsed(), 400 + 1000);
  EXPECT_FALSE(database.BusyBudget().has_value());
  EXPECT_EQ(database.BusyWait(), fw::SQLiteDatabase::BusyTimeoutMs);

  // Within the budget a statement waits for the lock and goes through once it is free.
  other.ReleaseAfter(300);
  {
    const fw::SQLiteBusyBudget budget(&database, 3000);
    EXPECT_EQ(database.SelectSQL(read)->ColumnAt(0).IntegerValue(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Searches, BusyLog,
                         ::testing::Values(BusyCase{"FirstSearchWithText", false,
                                                    QStringLiteral("Database Error: ") + kInUse},
                                           BusyCase{"LaterSearch", true, QStringLiteral("Database Error: ") + kInUse}),
                         [](const ::testing::TestParamInfo<BusyCase>& info) { return std::string(info.param.name); });

}  // namespace
