// Where the PDF report, the workbook and printing into a file may write: through a link to the file
// it names (the link stays a link), into the place a dangling link names, and never over a device,
// a FIFO, the log's journal files or the settings file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>

#include "ReportsFixture.h"
#include "framework/plugins/DesktopCustomButton.h"
#include "tests/support/PrinterAnswers.h"

namespace vantrel::test {
namespace {

enum class Command { PDF, Workbook, PrintToFile };

class SaveTargets : public ReportsTest {
 protected:
  // Runs the command with `target` chosen; returns the messages it showed.
  QStringList Run(Command command, const QString& target) {
    services().Clear();
    switch (command) {
      case Command::PDF:
        services().QueueSaveFileAnswer(target);
        ClickControl(w().btnReportToPDF());
        break;
      case Command::Workbook:
        services().QueueSaveFileAnswer(target);
        ClickControl(w().btnExportToExcel());
        break;
      case Command::PrintToFile:
        services().QueuePrinterDialogAnswer(testsupport::PrintToPdf(target));
        w().btnPrintReport_Pressed();
        break;
    }
    EXPECT_FALSE(OverlayShown());
    return services().Messages();
  }
  static QByteArray Magic(Command command) { return command == Command::Workbook ? "PK" : "%PDF-"; }
  bool Link(const QString& to, const QString& at) {
    return ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at).constData()) == 0;
  }
};

TEST_F(SaveTargets, ALinkIsWrittenThroughAndStaysALink) {
  Open(DailyEntries(3));
  for (const Command command : {Command::PDF, Command::Workbook, Command::PrintToFile}) {
    SCOPED_TRACE(static_cast<int>(command));
    const QString folder = Out() + QStringLiteral("/c%1").arg(static_cast<int>(command));
    ASSERT_TRUE(QDir().mkpath(folder + "/real"));
    ASSERT_TRUE(WriteBytes(folder + "/real/old.out", "old"));
    ASSERT_TRUE(Link("real/old.out", folder + "/link.out"));
    ASSERT_TRUE(Link("real/new.out", folder + "/dangling.out"));
    for (const char* link : {"link.out", "dangling.out"}) {
      const QStringList messages = Run(command, folder + "/" + link);
      EXPECT_TRUE(messages.filter("Error").isEmpty()) << messages.join('\n').toStdString();
      EXPECT_TRUE(QFileInfo(folder + "/" + link).isSymLink()) << link;
    }
    EXPECT_TRUE(ReadBytes(folder + "/real/old.out").startsWith(Magic(command)));
    EXPECT_TRUE(ReadBytes(folder + "/real/new.out").startsWith(Magic(command)));
    EXPECT_EQ(QDir(folder + "/real").entryList(QDir::Files | QDir::Hidden).size(), 2) << "nothing left beside";
  }
}

// Refused with "Error: " and a reason naming the file; the thing at the target stays as it was.
TEST_F(SaveTargets, NoRegularFileAndNoFileOfTheProgramIsATarget) {
  Open(DailyEntries(3));
  ASSERT_EQ(::mkfifo(QFile::encodeName(Out() + "/fifo.out").constData(), 0600), 0);
  ASSERT_TRUE(Link("/dev/null", Out() + "/device.out"));
  ASSERT_TRUE(WriteBytes(folders_.SettingsFile(), "Name"));
  const QByteArray log = ReadBytes(folders_.DataFile());
  const struct {
    QString target;
    QString reason;
  } cases[] = {
      {Out() + "/fifo.out", "is not a regular file"},
      {Out() + "/device.out", "is not a regular file"},
      {folders_.DataFile() + "-wal", "is Vantrel.sqlite-wal, a file of your Vantrel log"},
      {folders_.DataFile() + "-journal", "is Vantrel.sqlite-journal, a file of your Vantrel log"},
      {folders_.SettingsFile(), "is Vantrel.dta, your Vantrel settings file"},
  };
  for (const Command command : {Command::PDF, Command::Workbook, Command::PrintToFile}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.target.toStdString() + " " + std::to_string(static_cast<int>(command)));
      const QStringList messages = Run(command, c.target);
      ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
      EXPECT_TRUE(messages[0].startsWith("Error: ")) << messages[0].toStdString();
      EXPECT_TRUE(messages[0].contains(c.reason)) << messages[0].toStdString();
    }
  }
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(Out() + "/fifo.out").constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(QFileInfo(Out() + "/device.out").isSymLink());
  EXPECT_EQ(ReadBytes(folders_.SettingsFile()), "Name");
  EXPECT_EQ(ReadBytes(folders_.DataFile()), log);
  EXPECT_FALSE(QFileInfo::exists(folders_.DataFile() + "-wal"));
  EXPECT_FALSE(QFileInfo::exists(folders_.DataFile() + "-journal"));
}

}  // namespace
}  // namespace vantrel::test
