// Start-up failures of the real program, run as a child process: a clear message naming the file,
// a non-zero exit code, and no log or partial file left behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <functional>

#include "AppTestSupport.h"
#include "ProgramFixture.h"
#include "app/DataFiles.h"
#include "framework/db/SQLiteDatabase.h"

namespace vantrel::test {
namespace {

const QString kProgram = QStringLiteral(VANTREL_BINARY_DIR "/Vantrel");

struct Outcome {
  bool finished = false;
  int exitCode = -1;
  QString errorText;
};

// HOME in the given folder, the headless platform.
QProcessEnvironment ProgramEnvironment(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home);
  env.insert("XDG_CONFIG_HOME", home + "/.config");
  env.remove("XDG_DOCUMENTS_DIR");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  return env;
}

// Runs the program with HOME in the given folder on the headless platform; `prepare` (when given)
// runs in the child just before the program is started.
Outcome RunProgram(const QString& program, const QString& home, const std::function<void()>& prepare = {}) {
  QProcess p;
  p.setProcessEnvironment(ProgramEnvironment(home));
  p.setProgram(program);
  if (prepare) p.setChildProcessModifier(prepare);
  p.start();
  Outcome o;
  if (!p.waitForStarted(30000)) return o;
  o.finished = p.waitForFinished(20000);
  if (!o.finished) {
    p.kill();
    p.waitForFinished(10000);
    return o;
  }
  o.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  o.errorText = QString::fromUtf8(p.readAllStandardError());
  return o;
}

// Runs a program in the environment while `waiting` holds, for at most 20 seconds, then ends it.
// True when `waiting` stopped holding while the program ran or after it ended by itself.
bool RunWhile(const QString& program, const QProcessEnvironment& env, const QStringList& arguments,
              const std::function<bool()>& waiting) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProgram(program);
  p.setArguments(arguments);
  p.start();
  if (!p.waitForStarted(30000)) return false;
  QElapsedTimer clock;
  clock.start();
  while (waiting() && p.state() != QProcess::NotRunning && clock.elapsed() < 20000) p.waitForFinished(100);
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    p.waitForFinished(10000);
  }
  return !waiting();
}

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

class StartupProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFileInfo(kProgram).isExecutable()) << "build the program first: " << kProgram.toStdString();
    home_ = tmp_.path() + "/home";
    ASSERT_TRUE(QDir().mkpath(home_));
  }
  QString Documents() const { return home_ + "/Documents"; }
  QString DataFolder() const { return Documents() + "/Vantrel"; }

  QTemporaryDir tmp_;
  QString home_;
};

TEST_F(StartupProcess, TemplateMissing) {
  // The program beside an empty resources folder.
  const QString bin = tmp_.path() + "/bin";
  ASSERT_TRUE(QDir().mkpath(bin + "/resources"));
  ASSERT_TRUE(QFile::copy(kProgram, bin + "/Vantrel"));
  QFile::setPermissions(bin + "/Vantrel", QFile::permissions(kProgram));

  const Outcome o = RunProgram(bin + "/Vantrel", home_);
  ASSERT_TRUE(o.finished) << "the program did not end";
  EXPECT_NE(o.exitCode, 0);
  EXPECT_TRUE(o.errorText.contains(bin + "/resources/Vantrel.sqlite")) << o.errorText.toStdString();
  EXPECT_TRUE(o.errorText.contains("missing")) << o.errorText.toStdString();
  EXPECT_FALSE(QFileInfo::exists(DataFolder() + "/Vantrel.sqlite"));
  EXPECT_TRUE(Entries(DataFolder()).isEmpty()) << Entries(DataFolder()).join(", ").toStdString();
}

TEST_F(StartupProcess, DataFolderCannotBeCreated) {
  ASSERT_TRUE(QDir().mkpath(Documents()));
  LockedFolder locked(Documents());
  if (!locked.Active()) GTEST_SKIP() << "no way to lock a folder here";

  const Outcome o = RunProgram(kProgram, home_);
  ASSERT_TRUE(o.finished) << "the program did not end";
  EXPECT_NE(o.exitCode, 0);
  EXPECT_TRUE(o.errorText.contains(DataFolder())) << o.errorText.toStdString();
  EXPECT_TRUE(o.errorText.contains("could not be created")) << o.errorText.toStdString();
  EXPECT_TRUE(Entries(Documents()).isEmpty());
}

TEST_F(StartupProcess, DataFolderNameTakenByAFile) {
  ASSERT_TRUE(QDir().mkpath(Documents()));
  ASSERT_TRUE(WriteBytes(DataFolder(), "not a folder"));

  const Outcome o = RunProgram(kProgram, home_);
  ASSERT_TRUE(o.finished) << "the program did not end";
  EXPECT_NE(o.exitCode, 0);
  EXPECT_TRUE(o.errorText.contains(DataFolder())) << o.errorText.toStdString();
  EXPECT_EQ(ReadBytes(DataFolder()), QByteArray("not a folder"));
  EXPECT_EQ(Entries(Documents()), QStringList{"Vantrel"});
}

// A data file that is there but is no usable log: one message naming the file and what is wrong,
// exit code 1, and nothing written, neither to that file nor the settings file.
struct NotALogCase {
  const char* name;
  const char* sql;      // run on a new SQLite file; nullptr: the bytes or the folder below
  QByteArray bytes;     // the file's content when sql is nullptr; empty: a folder at that path
  const char* problem;  // part of the message
};
void PrintTo(const NotALogCase& c, std::ostream* os) { *os << c.name; }

class NotALog : public StartupProcess, public ::testing::WithParamInterface<NotALogCase> {};

TEST_P(NotALog, StopsTheStartWithAMessageNamingTheFile) {
  const NotALogCase& c = GetParam();
  ASSERT_TRUE(QDir().mkpath(DataFolder()));
  const QString dataFile = DataFolder() + "/Vantrel.sqlite";
  if (c.sql) {
    ASSERT_TRUE(WriteBytes(dataFile, QByteArray()));
    fw::SQLiteDatabase db(dataFile);
    db.ExecuteSQL(QString::fromUtf8(c.sql));
    db.Close();
  } else if (c.bytes.isEmpty()) {
    ASSERT_TRUE(QDir().mkpath(dataFile));
  } else {
    ASSERT_TRUE(WriteBytes(dataFile, c.bytes));
  }
  const QByteArray before = ReadBytes(dataFile);

  const Outcome o = RunProgram(kProgram, home_);
  ASSERT_TRUE(o.finished) << "the program did not end";
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_TRUE(o.errorText.contains("\"" + dataFile + "\" is not a usable Vantrel log")) << o.errorText.toStdString();
  EXPECT_TRUE(o.errorText.contains(c.problem)) << o.errorText.toStdString();
  EXPECT_TRUE(o.errorText.contains("move that file out of its folder")) << o.errorText.toStdString();
  if (!c.sql && c.bytes.isEmpty()) {
    EXPECT_TRUE(QFileInfo(dataFile).isDir());
    EXPECT_TRUE(Entries(dataFile).isEmpty());
  } else {
    EXPECT_EQ(ReadBytes(dataFile), before);
  }
  EXPECT_EQ(Entries(DataFolder()), QStringList{"Vantrel.sqlite"});  // no settings file, no journal
}

const char* const kAllColumnsNoKey =
    "CREATE TABLE Tracking (ID INTEGER, DateTime TEXT, Amount INTEGER, MeasureType TEXT, Activity TEXT, "
    "Intensity TEXT, Comment TEXT)";
const char* const kWithoutRowIds =
    "CREATE TABLE Tracking (ID INTEGER PRIMARY KEY, DateTime TEXT, Amount INTEGER, MeasureType TEXT, "
    "Activity TEXT, Intensity TEXT, Comment TEXT) WITHOUT ROWID";

INSTANTIATE_TEST_SUITE_P(
    Cases, NotALog,
    ::testing::Values(
        NotALogCase{"Folder", nullptr, QByteArray(), "it is a folder"},
        NotALogCase{"GarbageBytes", nullptr, QByteArray(4096, 'x'), "it is not an SQLite database"},
        NotALogCase{"NoTrackingTable", "CREATE TABLE Readings (ID INTEGER PRIMARY KEY, Amount INTEGER)", QByteArray(),
                    "it holds no table \"Tracking\""},
        NotALogCase{"MissingColumns", "CREATE TABLE Tracking (ID INTEGER PRIMARY KEY, DateTime TEXT, amount INTEGER)",
                    QByteArray(), "has no column MeasureType, Activity, Intensity, Comment"},
        NotALogCase{"NoKey", kAllColumnsNoKey, QByteArray(), "has no key that numbers the entries"},
        NotALogCase{"KeyWithoutRowIds", kWithoutRowIds, QByteArray(), "has no key that numbers the entries"}),
    [](const auto& info) { return std::string(info.param.name); });

// A data file of no bytes (an interrupted copy) holds nothing: the template takes its place and the
// program starts on it.
TEST_F(StartupProcess, EmptyDataFileTakesTheTemplate) {
  ASSERT_TRUE(QDir().mkpath(DataFolder()));
  const QString dataFile = DataFolder() + "/Vantrel.sqlite";
  ASSERT_TRUE(WriteBytes(dataFile, QByteArray()));
  const QByteArray templateBytes = ReadBytes(QStringLiteral(VANTREL_RESOURCES_DIR "/Vantrel.sqlite"));
  ASSERT_FALSE(templateBytes.isEmpty());

  const bool replaced =
      RunWhile(kProgram, ProgramEnvironment(home_), {}, [&] { return ReadBytes(dataFile) != templateBytes; });
  EXPECT_TRUE(replaced) << "the empty data file was not replaced by the template";
  EXPECT_EQ(Entries(DataFolder()), QStringList{"Vantrel.sqlite"});  // no temporary copy left beside it
}

// Under a file-size limit smaller than the template, and with SIGXFSZ as a shell leaves it (ending
// the process), the first start cannot make the log: the write fails instead of ending the program,
// which names the log and the reason, exits with code 1 and leaves no file of the attempt.
TEST_F(StartupProcess, AFileSizeLimitStopsTheStartWithAMessage) {
  const Outcome o = RunProgram(kProgram, home_, [] {
    ::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  ASSERT_TRUE(o.finished) << "the program did not end";
  EXPECT_EQ(o.exitCode, 1) << "-1: ended by a signal";
  EXPECT_TRUE(o.errorText.contains("\"" + DataFolder() + "/Vantrel.sqlite\" could not be created"))
      << o.errorText.toStdString();
  EXPECT_TRUE(o.errorText.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << o.errorText.toStdString();
  EXPECT_TRUE(Entries(DataFolder()).isEmpty()) << Entries(DataFolder()).join(", ").toStdString();
}

// Without HOME the documents folder is in the home folder of the user's password-database entry (the
// probe injects one, so the real home is never reached); nothing is made at the file-system root.
TEST_F(StartupProcess, WithoutHomeTheLogIsMadeInTheAccountsHome) {
  const QString probe = QStringLiteral(VANTREL_STARTUP_PROBE);
  ASSERT_TRUE(QFileInfo(probe).isExecutable()) << probe.toStdString();
  const bool rootHadDocuments = QFileInfo::exists("/Documents");
  const QString account = tmp_.path() + "/account";
  ASSERT_TRUE(QDir().mkpath(account));
  const QString dataFile = account + "/Documents/Vantrel/Vantrel.sqlite";
  QProcessEnvironment env = ProgramEnvironment(home_);
  env.remove("HOME");
  env.remove("XDG_CONFIG_HOME");

  const bool made = RunWhile(probe, env, {account}, [&] { return !QFileInfo::exists(dataFile); });

  const bool madeAtRoot = !rootHadDocuments && QFileInfo::exists("/Documents");
  if (madeAtRoot) QDir("/Documents").removeRecursively();  // only what this run made
  EXPECT_TRUE(made) << "no log in the account's home folder";
  EXPECT_FALSE(madeAtRoot) << "a folder was made at the file-system root";
  EXPECT_FALSE(QFileInfo::exists(Documents()));
}

// In the process itself: a failed data-file step stops the opening before any window exists.
TEST(StartupInProcess, FailedDataFileStepOpensNoWindow) {
  PrivateFolders folders;
  const QString emptyResources = folders.Root() + "/resources";
  QDir().mkpath(emptyResources);
  folders.UseResources(emptyResources);
  ProgramRun run(folders);
  EXPECT_THROW(run.app().Event_Opening(), StartupFailure);
  EXPECT_FALSE(ProgramRun::MainWindowExists());
  EXPECT_TRUE(fw::DesktopWindow::OpenWindows().isEmpty());
}

}  // namespace
}  // namespace vantrel::test
