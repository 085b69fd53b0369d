// Start-up failures of the real program, run as a child process: a clear message naming the file,
// a non-zero exit code, and no log or partial file left behind.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "ProgramFixture.h"
#include "app/DataFiles.h"

namespace vantrel::test {
namespace {

const QString kProgram = QStringLiteral(VANTREL_BINARY_DIR "/Vantrel");

struct Outcome {
  bool finished = false;
  int exitCode = -1;
  QString errorText;
};

// Runs the program with HOME in the given folder on the headless platform.
Outcome RunProgram(const QString& program, const QString& home) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home);
  env.insert("XDG_CONFIG_HOME", home + "/.config");
  env.remove("XDG_DOCUMENTS_DIR");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.setProgram(program);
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
