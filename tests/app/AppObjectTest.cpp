// The application object: version data, the menu bar it shows, the pictures it hands the kit, and
// the clean-up of old readings that nothing in the program calls.
#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "app/MainMenuBar.h"
#include "app/ProjectPictures.h"
#include "binding/Pictures.h"
#include "framework/desktop/Menus.h"

namespace vantrel::test {
namespace {

TEST(AppObject, VersionDataMenuBarAndKitPictures) {
  PrivateFolders folders;
  ProgramRun run(folders);
  App& app = run.app();
  EXPECT_EQ(app.MajorVersion(), 1);
  EXPECT_EQ(app.MinorVersion(), 4);
  EXPECT_EQ(app.BugVersion(), 0);
  EXPECT_EQ(app.NonReleaseVersion(), 0);
  EXPECT_EQ(app.StageCode(), 3);
  EXPECT_EQ(app.Version(), "1.4.0.0");
  EXPECT_EQ(app.LongVersion(), "Orlenby Software");
  EXPECT_TRUE(app.PackageInfo().isEmpty());
  EXPECT_TRUE(app.myName.isEmpty());
  EXPECT_EQ(app.MenuBar(), MainMenuBar::Instance());
  EXPECT_EQ(&fw::App(), &app);
  // The kit gets the program's cached pictures: one shared object per picture.
  EXPECT_TRUE(VURov::editicon());
  EXPECT_EQ(VURov::editicon(), editicon());
  EXPECT_EQ(VURov::doneicon(), doneicon());
  EXPECT_EQ(VURov::backicon(), backicon());
  EXPECT_EQ(VURov::minusicon(), minusicon());
  EXPECT_EQ(VURov::plusicon(), plusicon());
  EXPECT_EQ(VURov::undoicon(), undoicon());
}

// Runs statements on a log file.
void Execute(const QString& dataFile, std::initializer_list<const char*> statements) {
  fw::SQLiteDatabase db(dataFile);
  for (const char* sql : statements) db.ExecuteSQL(QString::fromUtf8(sql));
  db.Close();
}

int CountIn(const QString& dataFile, const QString& table) {
  fw::SQLiteDatabase db(dataFile);
  const int n = db.SelectSQL("SELECT COUNT(*) AS n FROM " + table)->Column("n").IntegerValue();
  db.Close();
  return n;
}

enum class Fixture { ReadingsTable, NoReadingsTable, ReadingsIsAView, NoDataFile };

struct CleanUpCase {
  const char* name;
  Fixture fixture;
  bool result;
  const char* messageStart;  // nullptr: no message
  int rowsLeft;              // rows of the readings' table afterwards; -1: not checked
};
void PrintTo(const CleanUpCase& c, std::ostream* os) { *os << c.name; }

class DeleteOldRecords : public ::testing::TestWithParam<CleanUpCase> {};

// Four readings: six years old, five years and a day old, four years old, and new.
TEST_P(DeleteOldRecords, RemovesReadingsOlderThanFiveYears) {
  const CleanUpCase& c = GetParam();
  PrivateFolders folders;
  ProgramRun run(folders);
  const QString file = folders.DataFile();
  if (c.fixture != Fixture::NoDataFile) {
    folders.MakeDataFolder();
    ASSERT_TRUE(QFile::copy(folders.TemplateFile(), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  }
  const char* fill =
      "INSERT INTO %1 (DateTime) VALUES (datetime('now', '-6 year')), "
      "(datetime('now', '-5 year', '-1 day')), (datetime('now', '-4 year')), (datetime('now'))";
  QString rowsTable;
  if (c.fixture == Fixture::ReadingsTable) {
    rowsTable = "Readings";
    Execute(file, {"CREATE TABLE Readings (ID INTEGER PRIMARY KEY, DateTime TEXT)"});
  } else if (c.fixture == Fixture::ReadingsIsAView) {
    // Counting works on a view, deleting from it fails.
    rowsTable = "ReadingsData";
    Execute(file, {"CREATE TABLE ReadingsData (ID INTEGER PRIMARY KEY, DateTime TEXT)",
                   "CREATE VIEW Readings AS SELECT * FROM ReadingsData"});
  }
  if (!rowsTable.isEmpty()) Execute(file, {QString::fromUtf8(fill).arg(rowsTable).toUtf8().constData()});

  EXPECT_EQ(run.app().DeleteOldRecords(), c.result);
  if (c.messageStart) {
    ASSERT_EQ(run.services().Messages().size(), 1) << run.services().Messages().join(" | ").toStdString();
    EXPECT_TRUE(run.services().LastMessage().startsWith(c.messageStart)) << run.services().LastMessage().toStdString();
  } else {
    EXPECT_TRUE(run.services().Messages().isEmpty()) << run.services().LastMessage().toStdString();
  }
  if (c.rowsLeft >= 0) {
    EXPECT_EQ(CountIn(file, rowsTable), c.rowsLeft);
  }
  if (c.fixture == Fixture::NoDataFile) {
    EXPECT_FALSE(QFileInfo::exists(file));  // never created
  } else {
    EXPECT_EQ(CountIn(file, "Tracking"), 0);  // the log's own table is not touched
    fw::SQLiteDatabase db(file);              // nothing is left pending
    EXPECT_NO_THROW(db.BeginTransaction());
    db.RollbackTransaction();
    db.Close();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteOldRecords,
    ::testing::Values(CleanUpCase{"OldReadingsGo", Fixture::ReadingsTable, true, nullptr, 2},
                      CleanUpCase{"NoReadingsTable", Fixture::NoReadingsTable, false, "Database error: ", -1},
                      CleanUpCase{"DeleteFailsAndRollsBack", Fixture::ReadingsIsAView, false,
                                  "Error deleting records: ", 4},
                      CleanUpCase{"NoDataFile", Fixture::NoDataFile, false, "Could not connect to database", -1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel::test
