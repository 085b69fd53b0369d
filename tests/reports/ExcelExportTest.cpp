// The "Export To Excel" commands as a user meets them: the save dialog, then the workbook read back
// by unzipping it and parsing its XML, and opened by an independent reader of the format.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <csignal>
#include <cstdio>
#include <optional>

#include "ReportsFixture.h"
#include "bound_controls/ComboBox.h"
#include "bound_controls/EditingButton.h"
#include "framework/desktop/DesktopComboBox.h"
#include "framework/desktop/DesktopRadioGroup.h"
#include "framework/desktop/DesktopTextField.h"
#include "framework/plugins/DesktopCustomButton.h"
#include "reports/ExcelExport.h"
#include "reports/ReportRoad.h"
#include "tests/support/SmallTmpfs.h"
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

// A text longer than a cell holds no longer stops the export: the cell holds its first 32,767
// characters (a surrogate pair is not cut in two), the name in H1 too, and every entry is there.
TEST_F(ExcelExport, TextsLongerThanACellHoldsAreCutAndEveryEntryIsExported) {
  const QString runner = QString::fromUtf8("\xF0\x9F\x8F\x83");
  Open({{"2025-04-06 08:00:00", 1, "Minutes", "Walking", "Low", QString(32766, u'c') + runner + QStringLiteral("end")},
        {"2025-04-07 08:00:00", 2, "Minutes", "Walking", QString(40000, u'i'), "short"}});
  w().txtName().SetText(QString(40000, u'n'));
  const QString nameCell = QStringLiteral("Name: ") + w().txtName().Text();
  ASSERT_GT(nameCell.size(), 32767);
  ASSERT_TRUE(WriteBytes(Target(), "old workbook"));
  Export(Target());
  EXPECT_EQ(services().Messages(), QStringList{kDone});
  const auto book = testsupport::ReadWorkbook(Target());
  ASSERT_TRUE(book.valid);
  EXPECT_EQ(book.rows, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(book.At("H1").text == nameCell.left(32767));
  EXPECT_TRUE(book.At("F2").text == QString(32766, u'c'));
  EXPECT_TRUE(book.At("E3").text == QString(32767, u'i'));
  EXPECT_EQ(book.At("F3").text, QStringLiteral("short"));
  EXPECT_EQ(testsupport::ComplaintOfIndependentReader(Target()), QString());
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

// The writer's own files fail part-way, on a full disk under the target or past a file-size limit,
// where the finished workbook would still fit: the export says why, and the file that was there
// stays byte for byte with nothing left beside it.
TEST_F(ExcelExport, AFailedWriteOfTheWritersOwnFilesLeavesTheOldFile) {
  Open(DailyEntries(3000));
  w().rgDays().SetSelectedIndex(5);
  const QByteArray old(8192, 'o');
  const struct {
    bool fullDisk;
    QString reason;
    QStringList left;
  } cases[] = {{true, QStringLiteral("No space left on device"), {"filler", "Vantrel.xlsx"}},
               {false, QStringLiteral("File too large"), {"Vantrel.xlsx"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fullDisk ? "a full disk" : "a file-size limit");
    services().Clear();
    std::optional<testsupport::SmallTmpfs> disk;
    if (c.fullDisk) {
      disk.emplace(Out(), 1 << 20);
      if (!disk->Mounted()) {
        std::printf("no small disk here (%s): only the file-size limit is tried\n", qPrintable(disk->Why()));
        continue;
      }
      ASSERT_TRUE(disk->FillLeaving(QStringLiteral("filler"), 96 << 10));
    }
    ASSERT_TRUE(WriteBytes(Target(), old));
    {
      std::optional<FileSizeLimit> limit;
      if (!c.fullDisk) limit.emplace(256 << 10);
      Export(Target());
    }
    EXPECT_EQ(
        services().Messages(),
        QStringList{
            QStringLiteral("Error: Could not write the workbook's temporary file in \"%1\": %2").arg(Out(), c.reason)});
    EXPECT_EQ(ReadBytes(Target()), old);
    EXPECT_EQ(QDir(Out()).entryList(QDir::Files | QDir::Hidden), c.left);
    EXPECT_FALSE(OverlayShown());
  }
}

// A span of more entries than a worksheet holds is counted and told before the save dialog;
// nothing is written. (The limit is lowered here; the count is the real one.)
TEST_F(ExcelExport, ASpanOfMoreEntriesThanASheetHoldsIsToldAtOnce) {
  std::vector<Entry> entries = DailyEntries(4);
  entries.push_back({"2024-01-02 08:00:00", 5, "Minutes", "Walking", "Low", "old"});
  Open(entries);
  SetMostExportedEntriesForTesting(4);
  const auto restore = qScopeGuard([] { SetMostExportedEntriesForTesting(0); });
  w().cmbActivityFilter().SetText(QStringLiteral("Walking"));
  w().cmbMeasureTypeFilter().SetText(QStringLiteral("Minutes"));
  const struct {
    int span;
    bool filtered;
    QString told;  // empty: exported
  } cases[] = {
      {5, false,
       QStringLiteral("An export can not be done with more than 4 readings (the most a worksheet holds). The chosen "
                      "time span has 5.")},
      {5, true,
       QStringLiteral("An export can not be done with more than 4 readings (the most a worksheet holds). The chosen "
                      "time span and filter have 5.")},
      {0, false, {}},
      {0, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.span) + (c.filtered ? " filtered" : ""));
    services().Clear();
    QFile::remove(Target());
    w().rgDays().SetSelectedIndex(c.span);
    if (c.told.isEmpty()) {
      Export(Target(), c.filtered);
      EXPECT_EQ(services().Messages(), QStringList{kDone});
      EXPECT_EQ(testsupport::ReadWorkbook(Target()).rows.size(), 5u);
    } else {
      ClickControl(c.filtered ? w().btnExportToExcelFilter() : w().btnExportToExcel());
      EXPECT_EQ(services().Messages(), QStringList{c.told});
      EXPECT_TRUE(services().SaveFileDialogs().empty());
      EXPECT_TRUE(QDir(Out()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
    EXPECT_FALSE(OverlayShown());
  }
  SetMostExportedEntriesForTesting(0);
  EXPECT_EQ(TooManyEntriesMessage(1050000, false),
            QStringLiteral("An export can not be done with more than 1,048,575 readings (the most a worksheet "
                           "holds). The chosen time span has 1,050,000."));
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
