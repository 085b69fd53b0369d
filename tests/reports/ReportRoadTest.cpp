// The road every report command runs: date bounds, the selection, the editing guard, the data file,
// and that every way out hides the working overlay and tells the user what failed.
#include <gtest/gtest.h>
#include <unistd.h>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <stdexcept>

#include "ReportsFixture.h"
#include "app/window_PDFView.h"
#include "bound_controls/ComboBox.h"
#include "bound_controls/EditingButton.h"
#include "framework/core/Exceptions.h"
#include "framework/db/RowSource.h"
#include "framework/db/SQLiteDatabase.h"
#include "framework/desktop/DesktopComboBox.h"
#include "framework/desktop/DesktopRadioGroup.h"
#include "reports/ExcelExport.h"
#include "reports/PDFReport.h"
#include "reports/ReportRoad.h"
#include "tests/support/PrinterAnswers.h"
#include "tests/support/WorkbookReader.h"

namespace vantrel::test {
namespace {

// ---- Date bounds ----------------------------------------------------------------------------------

TEST(PeriodBounds, CountsCalendarDaysBackFromToday) {
  const struct {
    fw::DateTime now;
    int index;
    const char* start;
    const char* endBefore;
  } cases[] = {
      {fw::DateTime(2025, 4, 7, 10, 30, 0), 0, "2025-03-08 00:00", "2025-04-08"},
      {fw::DateTime(2025, 4, 7, 0, 0, 0), 1, "2025-02-06 00:00", "2025-04-08"},
      {fw::DateTime(2025, 4, 7, 23, 59, 59), 2, "2025-01-07 00:00", "2025-04-08"},
      {fw::DateTime(2024, 3, 1, 12, 0, 0), 3, "2023-03-02 00:00", "2024-03-02"},  // across 29 February
      {fw::DateTime(2025, 4, 7, 12, 0, 0), 4, "2023-04-08 00:00", "2025-04-08"},
      {fw::DateTime(2025, 3, 31, 12, 0, 0), 0, "2025-03-01 00:00", "2025-04-01"},   // month end
      {fw::DateTime(2024, 12, 31, 12, 0, 0), 0, "2024-12-01 00:00", "2025-01-01"},  // year end
      {fw::DateTime(2024, 2, 28, 12, 0, 0), 0, "2024-01-29 00:00", "2024-02-29"},   // leap day next
      {fw::DateTime(2024, 2, 29, 12, 0, 0), 3, "2023-03-01 00:00", "2024-03-01"},
  };
  for (const auto& c : cases) {
    const ReportPeriod p = PeriodBounds(c.index, c.now);
    SCOPED_TRACE(c.now.SQLDateTime().toStdString() + " index " + std::to_string(c.index));
    EXPECT_FALSE(p.all);
    EXPECT_EQ(p.startBound, QString::fromLatin1(c.start));
    EXPECT_EQ(p.endBefore, QString::fromLatin1(c.endBefore));
  }
  EXPECT_TRUE(PeriodBounds(5, fw::DateTime(2025, 4, 7)).all);
}

// ---- The selection ----------------------------------------------------------------------------------

class Selection : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MakeLog(folders_, {
                                      {"2025-04-08 00:00:00", 1, "Miles", "Running", "", "tomorrow"},
                                      {"2025-03-07 23:59:59", 1, "Miles", "Running", "", "day before the span"},
                                      {"2025-03-08 00:00:00", 1, "Miles", "Running", "", "first day"},
                                      {"2025-04-07 23:59:30", 1, "Miles", "Running", "", "last minute of today"},
                                      {"2025-04-01 09:00:00", 1, "Miles", "Runner's loop", "", "apostrophe"},
                                      {"2025-04-02 09:00:00", 1, "", "", "", "empty texts"},
                                      {"2025-04-03 09:00:00", 1, "Laps", "Running", "", "other type"},
                                  }));
  }
  // The comments of the selected entries, in order.
  QStringList Select(int index, std::optional<ReportFilter> filter) {
    const ReportStatement s = SelectionStatement(PeriodBounds(index, Today()), filter);
    EXPECT_FALSE(s.sql.contains('\'')) << s.sql.toStdString();  // every value is bound
    fw::SQLiteDatabase db(folders_.DataFile());
    QStringList comments;
    const fw::RowSetPtr rows = db.SelectSQL(s.sql, s.values);
    for (fw::RowSet& row : *rows) comments << row.Column("Comment").StringValue();
    db.Close();
    return comments;
  }
  PrivateFolders folders_;
};

TEST_F(Selection, PeriodAndFilterPickTheRightEntriesInDateOrder) {
  EXPECT_EQ(Select(0, std::nullopt),
            QStringList({"first day", "apostrophe", "empty texts", "other type", "last minute of today"}));
  EXPECT_EQ(Select(5, std::nullopt), QStringList({"day before the span", "first day", "apostrophe", "empty texts",
                                                  "other type", "last minute of today", "tomorrow"}));
  EXPECT_EQ(Select(0, ReportFilter{"Running", "Miles"}), QStringList({"first day", "last minute of today"}));
  EXPECT_EQ(Select(5, ReportFilter{"Running", "Miles"}),
            QStringList({"day before the span", "first day", "last minute of today", "tomorrow"}));
  EXPECT_EQ(Select(0, ReportFilter{"Runner's loop", "Miles"}), QStringList({"apostrophe"}));
  EXPECT_EQ(Select(5, ReportFilter{"", ""}), QStringList({"empty texts"}));
  EXPECT_EQ(Select(0, ReportFilter{"Running", ""}), QStringList());
}

// ---- The road ---------------------------------------------------------------------------------------

bool PreviewOpen() {
  for (fw::DesktopWindow* window : fw::DesktopWindow::OpenWindows()) {
    if (dynamic_cast<window_PDFView*>(window) && !window->IsClosed()) return true;
  }
  return false;
}

class Road : public ReportsTest {
 protected:
  void SetUp() override { Open(DailyEntries(5)); }
  QString Target() const { return Out() + QStringLiteral("/Vantrel.pdf"); }
};

TEST_F(Road, RefusedWhileAnEntryIsEditedOrCreated) {
  for (int segment : {3, 1}) {  // Edit, then New
    ASSERT_TRUE(ClickSegment(w().EditingButton1(), segment));
    ASSERT_TRUE(w().cmbMeasureType().Enabled());
    services().Clear();
    for (bool filtered : {false, true}) {
      if (filtered)
        w().btnReportToPDFFilter_Pressed();
      else
        w().btnReportToPDF_Pressed();
      EXPECT_EQ(services().LastMessage(), kReportEditingMessage);
      EXPECT_FALSE(OverlayShown());
    }
    EXPECT_EQ(services().Messages().size(), 2);
    EXPECT_TRUE(services().SaveFileDialogs().empty());
    ASSERT_TRUE(ClickSegment(w().EditingButton1(), 2));  // Undo
  }
  EXPECT_FALSE(QFile::exists(Target()));
}

TEST_F(Road, AMissingOrBrokenDataFileIsToldAndNothingIsAsked) {
  ASSERT_TRUE(QFile::rename(folders_.DataFile(), folders_.DataFile() + ".moved"));
  w().btnReportToPDF_Pressed();
  EXPECT_EQ(services().Messages(), QStringList{kDatabaseNotFoundMessage});
  EXPECT_FALSE(QFile::exists(folders_.DataFile()));  // not created by the report's connection
  EXPECT_FALSE(OverlayShown());

  services().Clear();
  ASSERT_TRUE(WriteBytes(folders_.DataFile(), QByteArray(4096, 'x')));
  w().btnReportToPDF_Pressed();
  ASSERT_EQ(services().Messages().size(), 1);
  EXPECT_TRUE(services().LastMessage().startsWith("Database Error: 26\n\n")) << services().LastMessage().toStdString();
  EXPECT_FALSE(OverlayShown());

  // An empty file is a database without the table: the selection fails and is told the same way.
  services().Clear();
  ASSERT_TRUE(WriteBytes(folders_.DataFile(), QByteArray()));
  w().btnReportToPDF_Pressed();
  EXPECT_EQ(services().Messages(), QStringList{DatabaseErrorText(1, "no such table: Tracking")});
  EXPECT_TRUE(services().SaveFileDialogs().empty());
  EXPECT_FALSE(OverlayShown());
}

TEST_F(Road, CancelWritesNothing) {
  services().QueueSaveFileCancel();
  w().btnReportToPDF_Pressed();
  EXPECT_EQ(services().SaveFileDialogs().size(), 1u);
  EXPECT_TRUE(services().Messages().isEmpty());
  EXPECT_TRUE(QDir(Out()).isEmpty());
  EXPECT_FALSE(PreviewOpen());
  EXPECT_FALSE(OverlayShown());
}

TEST_F(Road, AFailureOfTheOutputIsToldAndTheOverlayAlwaysGoes) {
  ReportCommand failing;
  failing.output = [](ReportRows&) { throw fw::IOException("the disk is full"); };
  RunReportRoad(w(), false, failing);
  EXPECT_EQ(services().Messages(), QStringList{"Error: the disk is full"});
  EXPECT_FALSE(OverlayShown());

  // Even what the road does not catch leaves the overlay hidden.
  ReportCommand crashing;
  crashing.output = [this](ReportRows&) {
    EXPECT_TRUE(OverlayShown());
    throw std::runtime_error("unexpected");
  };
  EXPECT_THROW(RunReportRoad(w(), false, crashing), std::runtime_error);
  EXPECT_FALSE(OverlayShown());
}

TEST_F(Road, AFailedRunOrSaveKeepsTheChosenFileAndShowsNoPreview) {
  ASSERT_TRUE(WriteBytes(Target(), "old report"));

  // A log whose table lacks a column the report prints: the run fails.
  {
    fw::SQLiteDatabase db(folders_.DataFile());
    db.ExecuteSQL("ALTER TABLE Tracking DROP COLUMN Comment");
    db.Close();
  }
  services().QueueSaveFileAnswer(Target());
  w().btnReportToPDF_Pressed();
  ASSERT_EQ(services().Messages().size(), 1);
  EXPECT_TRUE(services().LastMessage().startsWith("Error: The report could not be made: "))
      << services().LastMessage().toStdString();
  EXPECT_EQ(ReadBytes(Target()), "old report");
  EXPECT_FALSE(PreviewOpen());
  EXPECT_FALSE(OverlayShown());
}

// Entries read one at a time that cannot be read past `failAt` (as a disk that fails mid-way).
class FailingRows : public fw::RowSource {
 public:
  explicit FailingRows(int failAt) : failAt_(failAt) {
    for (const char* name : {"ID", "DateTime", "Amount", "MeasureType", "Activity", "Intensity", "Comment"})
      names_.push_back(QString::fromLatin1(name));
  }
  bool NextRow() override {
    if (++row_ == failAt_) throw fw::DatabaseException("disk I/O error", 10);
    return true;
  }
  fw::Variant ValueAt(int index) const override {
    if (index == 0 || index == 2) return qint64(row_);
    if (index == 1) return QStringLiteral("2025-04-07 08:00:00");
    return QStringLiteral("Entry %1").arg(row_);
  }
  void Close() override {}

 private:
  int failAt_, row_ = 0;
};

// The entries are read while the file is written: a row that cannot be read, pages or rows after
// the first were written, leaves the old file as it was, no temporary file and no preview.
TEST_F(Road, ARowThatCannotBeReadKeepsTheOldFileAndOpensNoPreview) {
  const QString workbook = Out() + QStringLiteral("/Vantrel.xlsx");
  const struct {
    const char* what;
    QString target;
    std::function<void()> write;
    const char* failure;  // the end of the message shown
  } cases[] = {
      {"PDF", Target(),
       [this] {
         // The command's own rows, over a selection whose 150th entry (on the fourth page) cannot be
         // computed.
         fw::SQLiteDatabase log(folders_.DataFile());
         ReportRows rows(PrepareStatement(
             log, ReportStatement{
                      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                     "SELECT i AS ID, '2025-04-07 08:00:00' AS DateTime, i AS Amount, 'Entry ' || i "
                                     "AS MeasureType, 'Entry ' || i AS Activity, 'Entry ' || i AS Intensity, "
                                     "CASE WHEN i >= 150 THEN abs(-9223372036854775807 - 1) ELSE 'Entry ' || i END "
                                     "AS Comment FROM n"),
                      {}}));
         WritePDFReport(rows);
       },
       "integer overflow"},
      {"workbook", workbook,
       [&workbook] {
         FailingRows rows(150);
         WriteWorkbook(rows, fw::FolderItem(workbook), QStringLiteral("Ada"));
       },
       "disk I/O error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteBytes(c.target, "old file"));
    services().Clear();
    services().QueueSaveFileAnswer(c.target);
    ReportCommand command;
    command.output = [&c](ReportRows&) { c.write(); };
    RunReportRoad(w(), false, command);
    ASSERT_EQ(services().Messages().size(), 1);
    EXPECT_TRUE(services().LastMessage().startsWith("Error: ")) << services().LastMessage().toStdString();
    EXPECT_TRUE(services().LastMessage().endsWith(c.failure)) << services().LastMessage().toStdString();
    EXPECT_EQ(ReadBytes(c.target), "old file");
    EXPECT_FALSE(PreviewOpen());
    EXPECT_FALSE(OverlayShown());
  }
  EXPECT_EQ(QDir(Out()).entryList(QDir::Files | QDir::Hidden), QStringList({"Vantrel.pdf", "Vantrel.xlsx"}));
}

// Every pass of the output reads the same entries: a change made elsewhere between two passes has
// to wait until the command is done.
TEST_F(Road, EveryPassReadsTheSameEntries) {
  const auto count = [](fw::RowSource& rows) {
    int n = 0;
    while (rows.NextRow()) ++n;
    return n;
  };
  ReportCommand command;
  command.output = [&](ReportRows& rows) {
    EXPECT_EQ(count(rows.NextPass()), 5);
    fw::SQLiteDatabase other(folders_.DataFile());
    EXPECT_THROW(other.ExecuteSQLWithoutWaiting(
                     "INSERT INTO Tracking (DateTime, Comment) VALUES ('2025-04-07 09:00:00', 'added')"),
                 fw::DatabaseException);
    other.Close();
    EXPECT_EQ(count(rows.NextPass()), 5);
  };
  RunReportRoad(w(), false, command);
  EXPECT_TRUE(services().Messages().isEmpty()) << services().Messages().join("\n").toStdString();
  // Afterwards the log takes changes again.
  fw::SQLiteDatabase other(folders_.DataFile());
  EXPECT_NO_THROW(other.ExecuteSQLWithoutWaiting(
      "INSERT INTO Tracking (DateTime, Comment) VALUES ('2025-04-07 09:00:00', 'added')"));
  other.Close();
}

// Another program adds an entry to the log, without waiting for a lock (raises DatabaseException
// while a read is open on the log).
void AddEntry(const QString& dataFile, const char* comment) {
  fw::SQLiteDatabase other(dataFile);
  other.ExecuteSQLWithoutWaiting(
      QStringLiteral("INSERT INTO Tracking (DateTime, Amount, MeasureType, Activity, Intensity, Comment) VALUES "
                     "('2025-04-07 09:00:00', 1, 'Laps', 'Swimming', 'Low', '%1')")
          .arg(QString::fromLatin1(comment)));
  other.Close();
}

// While a save or printer dialog waits for the user the command holds no read on the log: another
// program's change goes in at once, and the report shows the entries as they are when it is written.
TEST_F(Road, TheLogTakesChangesWhileADialogWaits) {
  const auto addEntry = [this](const char* comment) { AddEntry(folders_.DataFile(), comment); };
  services().QueueSaveFileAnswer([&](const fw::SaveFileRequest&) {
    addEntry("added while saving");
    return Target();
  });
  w().btnReportToPDF_Pressed();
  const QString printed = Out() + QStringLiteral("/printed.pdf");
  services().QueuePrinterDialogAnswer([&](QPrinter* printer) {
    addEntry("added while printing");
    return testsupport::PrintToPdf(printed)(printer);
  });
  w().btnPrintReport_Pressed();
  EXPECT_TRUE(services().Messages().isEmpty()) << services().Messages().join("\n").toStdString();
  EXPECT_TRUE(PdfPageTexts(Target()).join(" ").contains("added while saving"));
  EXPECT_TRUE(PdfPageTexts(printed).join(" ").contains("added while printing"));
}

// Runs a step at every paint of a widget.
class PaintProbe : public QObject {
 public:
  PaintProbe(QWidget& widget, std::function<void()> onPaint) : widget_(&widget), onPaint_(std::move(onPaint)) {
    widget.installEventFilter(this);
  }
  ~PaintProbe() override {
    if (widget_) widget_->removeEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::Paint) onPaint_();
    return false;
  }

 private:
  QPointer<QWidget> widget_;
  std::function<void()> onPaint_;
};

// The event loop does not run while a command works: once its dialog has closed, the window is
// painted with the working overlay before the entries are read. An entry another program adds at
// that paint (possible only while no read is open) is in the output.
TEST_F(Road, TheOverlayIsPaintedOnceTheDialogClosedBeforeTheEntriesAreRead) {
  const QString printed = Out() + QStringLiteral("/printed.pdf"), workbook = Out() + QStringLiteral("/Vantrel.xlsx");
  bool answered = false;
  int paints = 0;
  const auto answer = [&answered](const QString& path) {
    return [&answered, path](const fw::SaveFileRequest&) {
      answered = true;
      return path;
    };
  };
  const struct {
    const char* comment;
    std::function<void()> press;
    std::function<QString()> output;
    QStringList messages;
  } cases[] = {
      {"painted for the PDF",
       [&] {
         services().QueueSaveFileAnswer(answer(Target()));
         w().btnReportToPDF_Pressed();
       },
       [&] { return PdfPageTexts(Target()).join(' '); },
       {}},
      {"painted for the print",
       [&] {
         services().QueuePrinterDialogAnswer([&answered, printed](QPrinter* printer) {
           answered = true;
           return testsupport::PrintToPdf(printed)(printer);
         });
         w().btnPrintReport_Pressed();
       },
       [&] { return PdfPageTexts(printed).join(' '); },
       {}},
      {"painted for the workbook",
       [&] {
         services().QueueSaveFileAnswer(answer(workbook));
         w().btnExportToExcel_Pressed();
       },
       [&] {
         return QString::fromUtf8(testsupport::ZipEntry(workbook, QStringLiteral("xl/worksheets/sheet1.xml")) +
                                  testsupport::ZipEntry(workbook, QStringLiteral("xl/sharedStrings.xml")));
       },
       {QStringLiteral("Export completed successfully")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment);
    answered = false;
    paints = 0;
    PaintProbe probe(w().CanvasWorking(), [&] {
      if (!answered || paints++ > 0) return;
      EXPECT_TRUE(OverlayShown());
      try {
        AddEntry(folders_.DataFile(), c.comment);
      } catch (const fw::DatabaseException& e) {
        ADD_FAILURE() << "the entries were read before the paint: " << e.Message().toStdString();
      }
    });
    c.press();
    EXPECT_EQ(services().Messages(), c.messages);
    services().Clear();
    EXPECT_GE(paints, 1);
    EXPECT_TRUE(c.output().contains(QString::fromLatin1(c.comment)));
    EXPECT_FALSE(OverlayShown());
  }
}

TEST_F(Road, AnUnwritableTargetKeepsTheOldFile) {
  ASSERT_TRUE(WriteBytes(Target(), "old report"));
  LockedFolder locked(Out());
  if (!locked.Active()) GTEST_SKIP() << "no way to lock a folder here";
  services().QueueSaveFileAnswer(Target());
  w().btnReportToPDF_Pressed();
  ASSERT_EQ(services().Messages().size(), 1);
  EXPECT_TRUE(services().LastMessage().startsWith("Error: ")) << services().LastMessage().toStdString();
  EXPECT_EQ(ReadBytes(Target()), "old report");
  EXPECT_FALSE(PreviewOpen());
  EXPECT_FALSE(OverlayShown());
}

TEST_F(Road, TheDataFileIsNeverTheTarget) {
  const QByteArray log = ReadBytes(folders_.DataFile());
  const QString link = Out() + QStringLiteral("/link.pdf");
  ASSERT_EQ(::symlink(folders_.DataFile().toUtf8().constData(), link.toUtf8().constData()), 0);
  for (const QString& target : {folders_.DataFile(), link}) {
    services().Clear();
    services().QueueSaveFileAnswer(target);
    w().btnReportToPDF_Pressed();
    ASSERT_EQ(services().Messages().size(), 1);
    EXPECT_TRUE(services().LastMessage().startsWith("Error: ")) << services().LastMessage().toStdString();
    EXPECT_TRUE(services().LastMessage().contains("cannot be overwritten"));
  }
  EXPECT_EQ(ReadBytes(folders_.DataFile()), log);
  EXPECT_FALSE(PreviewOpen());
  EXPECT_FALSE(OverlayShown());
}

}  // namespace
}  // namespace vantrel::test
