// The "Export To Excel" commands as a user meets them: the save dialog, then the workbook read back
// by unzipping it and parsing its XML, and opened by an independent reader of the format.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <csignal>

#include "ReportsFixture.h"
#include "bound_controls/ComboBox.h"
#include "bound_controls/EditingButton.h"
#include "framework/desktop/DesktopComboBox.h"
#include "framework/desktop/DesktopRadioGroup.h"
#include "framework/desktop/DesktopTextField.h"
#include "framework/plugins/DesktopCustomButton.h"
#include "reports/ExcelExport.h"
#include "reports/ReportRoad.h"
#include "tests/support/WorkbookReader.h"

namespace vantrel::test {
namespace {

const QString kDone = QStringLiteral("Export completed successfully");

class ExcelExport : public ReportsTest {
 protected:
  QString Target() const { return Out() + QStringLiteral("/Vantrel.xlsx"); }
  // Presses the button with the target chosen in the save dialog.
  void Export(const QString& target, bool filtered = false) {
    services().QueueSaveFileAnswer(target);
    if (filtered)
      ClickControl(w().btnExportToExcelFilter());
    else
      ClickControl(w().btnExportToExcel());
  }
  // The comments of the data rows, in sheet order.
  static QStringList Comments(const testsupport::Workbook& book) {
    QStringList comments;
    for (int row : book.rows)
      if (row > 1) comments << book.At(QStringLiteral("F%1").arg(row)).text;
    return comments;
  }
};

TEST_F(ExcelExport, TheWorkbookHoldsTheHeaderAndOneTextRowPerEntry) {
  Open({{"2025-04-07 08:00:00", -12, "Minutes", "Walking", "Low", "  spaced  "},
        {"2025-04-06 09:30:00", 1234567, "Miles", "Running", "High", "second"},
        {"2025-04-07 07:00:00", 0, "Laps", "Swimming", "", ""}});
  w().txtName().SetText(QStringLiteral("Ada Lovelace"));
  Export(Target());

  EXPECT_EQ(services().Messages(), QStringList{kDone});
  ASSERT_EQ(services().SaveFileDialogs().size(), 1u);
  EXPECT_EQ(services().SaveFileDialogs()[0].suggestedName, QStringLiteral("Vantrel.xlsx"));
  EXPECT_TRUE(services().SaveFileDialogs()[0].filters.join(' ').contains(QStringLiteral("*.xlsx")));
  EXPECT_FALSE(OverlayShown());

  const auto book = testsupport::ReadWorkbook(Target());
  ASSERT_TRUE(book.valid);
  EXPECT_EQ(book.sheetNames, QStringList{QStringLiteral("Tracking")});
  const double widths[] = {22, 8, 22, 22, 20, 30, 5, 40};
  for (int column = 0; column < 8; ++column)
    EXPECT_DOUBLE_EQ(book.columnWidths.value(column), widths[column] + 0.7109375) << column;

  const QStringList thick{"thick", "thick", "thick", "thick"}, thin{"thin", "thin", "thin", "thin"};
  const QStringList header{"Date/Time", "Amount", "Measurement Type",  "Activity", "Intensity",
                           "Comment",   "",       "Name: Ada Lovelace"};
  for (int column = 0; column < 8; ++column) {
    if (column == 6) continue;
    const auto& cell = book.At(QString(QChar(u'A' + column)) + u'1');
    EXPECT_EQ(cell.text, header[column]);
    EXPECT_EQ(cell.type, QStringLiteral("inlineStr"));
    EXPECT_TRUE(cell.bold);
    EXPECT_EQ(cell.borders, thick);
  }
  // In date order; every value a text cell, the amount as decimal text, the date as stored.
  const QStringList rows[] = {{"2025-04-06 09:30:00", "1234567", "Miles", "Running", "High", "second"},
                              {"2025-04-07 07:00:00", "0", "Laps", "Swimming", "", ""},
                              {"2025-04-07 08:00:00", "-12", "Minutes", "Walking", "Low", "  spaced  "}};
  for (int r = 0; r < 3; ++r) {
    for (int column = 0; column < 6; ++column) {
      const QString ref = QString(QChar(u'A' + column)) + QString::number(r + 2);
      const auto& cell = book.At(ref);
      ASSERT_TRUE(book.Has(ref)) << ref.toStdString();
      EXPECT_EQ(cell.text, rows[r][column]) << ref.toStdString();
      // An empty value is a blank cell that keeps the data border.
      EXPECT_EQ(cell.type, rows[r][column].isEmpty() ? QString() : QStringLiteral("inlineStr")) << ref.toStdString();
      EXPECT_FALSE(cell.bold);
      EXPECT_EQ(cell.borders, thin) << ref.toStdString();
    }
  }
  EXPECT_TRUE(book.CellRefsInColumn(u'G').isEmpty());
  EXPECT_EQ(book.CellRefsInColumn(u'H'), QStringList{"H1"});
  EXPECT_EQ(book.rows, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(testsupport::ComplaintOfIndependentReader(Target()), QString());
}

TEST_F(ExcelExport, AnEmptySelectionGivesTheHeaderOnlyAndTheFilterNarrows) {
  std::vector<Entry> entries = DailyEntries(3);
  entries.push_back({"2025-04-06 09:00:00", 7, "Laps", "Swimming", "High", "swim"});
  Open(entries);
  w().txtName().SetText(QString());
  w().cmbActivityFilter().SetText(QStringLiteral("Rowing"));
  Export(Target(), /*filtered=*/true);
  EXPECT_EQ(services().Messages(), QStringList{kDone});
  auto book = testsupport::ReadWorkbook(Target());
  ASSERT_TRUE(book.valid);
  EXPECT_EQ(book.rows, std::vector<int>{1});
  EXPECT_EQ(book.At("H1").text, QStringLiteral("Name: "));
  EXPECT_TRUE(book.At("H1").bold);

  w().cmbActivityFilter().SetText(QStringLiteral("Swimming"));
  w().cmbMeasureTypeFilter().SetText(QStringLiteral("Laps"));
  Export(Target(), /*filtered=*/true);
  EXPECT_EQ(Comments(testsupport::ReadWorkbook(Target())), QStringList{"swim"});
  w().rgDays().SetSelectedIndex(5);
  Export(Target());
  EXPECT_EQ(Comments(testsupport::ReadWorkbook(Target())), QStringList({"Entry 1", "Entry 2", "swim", "Entry 3"}));
}

// Texts with control characters, and bytes that are not UTF-8, as another program may have left
// them in the log, still give a workbook that opens.
TEST_F(ExcelExport, OddTextsInTheLogStillGiveAWorkbookThatOpens) {
  Open({});
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(folders_.DataFile().toUtf8().constData(), &db), SQLITE_OK);
    const char* sql =
        "INSERT INTO Tracking (DateTime, Amount, MeasureType, Activity, Intensity, Comment) VALUES "
        "('2025-04-07 08:00:00', 1, CAST(x'4D696E0175746573' AS TEXT), CAST(x'57616C6BFF696E67' AS TEXT), "
        "CAST(x'4C6F771F' AS TEXT), CAST(x'61096208630D64005F78303034315F' AS TEXT))";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  Export(Target());
  ASSERT_EQ(services().Messages(), QStringList{kDone});
  EXPECT_EQ(testsupport::ComplaintOfIndependentReader(Target()), QString());
  const auto book = testsupport::ReadWorkbook(Target());
  ASSERT_TRUE(book.valid);
  EXPECT_EQ(testsupport::Unescaped(book.At("C2").text), QStringLiteral("Min\x01utes"));
  EXPECT_EQ(testsupport::Unescaped(book.At("D2").text), QStringLiteral("Walk\uFFFDing"));
  EXPECT_EQ(testsupport::Unescaped(book.At("E2").text), QStringLiteral("Low\x1f"));
  EXPECT_EQ(testsupport::Unescaped(book.At("F2").text), QString::fromUtf8(QByteArray("a\tb\bc\rd\0_x0041_", 15)));
}

// A writer's failure (a comment longer than a cell holds) is told with the writer's message; the
// file that was there stays as it was, and no success follows.
TEST_F(ExcelExport, AWriterFailureKeepsTheOldFile) {
  Open({{"2025-04-07 08:00:00", 1, "Minutes", "Walking", "Low", QString(40000, u'x')}});
  ASSERT_TRUE(WriteBytes(Target(), "old workbook"));
  Export(Target());
  EXPECT_EQ(services().Messages(), QStringList{"Error: String exceeds Excel's limit of 32,767 characters."});
  EXPECT_EQ(ReadBytes(Target()), "old workbook");
  EXPECT_EQ(QDir(Out()).entryList(QDir::Files | QDir::Hidden), QStringList{"Vantrel.xlsx"});
  EXPECT_FALSE(OverlayShown());
}

// Files of this process cannot grow beyond `bytes` while the object lives (the write fails instead
// of the process being stopped), so the workbook's own writing fails part-way.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  bool Active() const { return active_; }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
  bool active_ = false;
};

TEST_F(ExcelExport, AWorkbookThatFailsWhileClosingLeavesTheOldFile) {
  Open(DailyEntries(2));
  const QByteArray old(8192, 'o');
  ASSERT_TRUE(WriteBytes(Target(), old));
  {
    FileSizeLimit limit(2048);
    if (!limit.Active()) GTEST_SKIP() << "no file size limit here";
    Export(Target());
  }
  ASSERT_EQ(services().Messages().size(), 1);
  EXPECT_TRUE(services().LastMessage().startsWith("Error: ")) << services().LastMessage().toStdString();
  EXPECT_EQ(ReadBytes(Target()), old);
  EXPECT_EQ(QDir(Out()).entryList(QDir::Files | QDir::Hidden), QStringList{"Vantrel.xlsx"});
  EXPECT_FALSE(OverlayShown());
}

TEST_F(ExcelExport, WaysOutWithoutAWorkbook) {
  Open(DailyEntries(3));
  const QByteArray log = ReadBytes(folders_.DataFile());

  // Cancel: nothing written, nothing said.
  services().QueueSaveFileCancel();
  ClickControl(w().btnExportToExcel());
  EXPECT_EQ(services().Messages(), QStringList());

  // The log is never the target, under any of its names.
  const QString link = Out() + QStringLiteral("/log.xlsx");
  ASSERT_EQ(::symlink(folders_.DataFile().toUtf8().constData(), link.toUtf8().constData()), 0);
  for (const QString& target : {folders_.DataFile(), link}) {
    services().Clear();
    Export(target);
    ASSERT_EQ(services().Messages().size(), 1);
    EXPECT_TRUE(services().LastMessage().startsWith("Error: ")) << services().LastMessage().toStdString();
  }
  EXPECT_EQ(ReadBytes(folders_.DataFile()), log);

  // Editing: the export's own refusal, before any dialog.
  ASSERT_TRUE(ClickSegment(w().EditingButton1(), 3));
  services().Clear();
  for (bool filtered : {false, true}) {
    if (filtered)
      w().btnExportToExcelFilter_Pressed();
    else
      w().btnExportToExcel_Pressed();
  }
  EXPECT_EQ(services().Messages(), QStringList({kExportEditingMessage, kExportEditingMessage}));
  EXPECT_TRUE(services().SaveFileDialogs().empty());
  ASSERT_TRUE(ClickSegment(w().EditingButton1(), 3));  // Done
  ASSERT_FALSE(w().cmbMeasureType().Enabled());

  // A missing log: the connection fails and creates no file in its place.
  ASSERT_TRUE(QFile::rename(folders_.DataFile(), folders_.DataFile() + ".moved"));
  services().Clear();
  Export(Target());
  EXPECT_EQ(services().Messages(), QStringList{kCouldNotConnectMessage});
  EXPECT_FALSE(QFile::exists(folders_.DataFile()));
  EXPECT_FALSE(QFile::exists(Target()));
  EXPECT_FALSE(OverlayShown());
}

}  // namespace
}  // namespace vantrel::test
