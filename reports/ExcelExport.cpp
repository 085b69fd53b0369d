#include "reports/ExcelExport.h"

#include <QLocale>
#include <QScopeGuard>
#include <optional>

#include "app/DataFiles.h"
#include "app/FileTypes.h"
#include "app/Window1.h"
#include "framework/core/Exceptions.h"
#include "framework/core/ReplacementFile.h"
#include "framework/core/Services.h"
#include "framework/db/RowSource.h"
#include "framework/db/SQLiteDatabase.h"
#include "framework/desktop/DesktopTextField.h"
#include "framework/desktop/SaveFileDialog.h"
#include "framework/plugins/ExcelWriter.h"
#include "reports/ReportRoad.h"

namespace vantrel {

namespace {

// The sheet's columns: width, header caption and the column of "Tracking" below it. Column 6 is an
// empty spacer; column 7 holds only the user's name in the header row.
// The amount is read as an integer and written as its plain decimal digits, never in a locale's form.
struct SheetColumn {
  double width;
  const char* caption;
  const char* source;
  bool integer = false;
};
constexpr SheetColumn kColumns[] = {
    {22.0, "Date/Time", "DateTime"}, {8.0, "Amount", "Amount", true},  {22.0, "Measurement Type", "MeasureType"},
    {22.0, "Activity", "Activity"},  {20.0, "Intensity", "Intensity"}, {30.0, "Comment", "Comment"},
    {5.0, nullptr, nullptr},         {40.0, nullptr, nullptr},
};
constexpr std::uint32_t kDataColumns = 6;
constexpr std::uint32_t kNameColumn = 7;
static_assert(kMostExportedEntries == fw::ExcelWriterWorksheet::kRowLimit - 1);

qint64 mostExportedEntries = kMostExportedEntries;

// The entries of the selection, counted in one query on a connection of its own; nothing when the
// log cannot be read, which the road then tells as it does for every command.
std::optional<qint64> CountSelection(const ReportStatement& selection) {
  fw::SQLiteDatabase database;
  const auto closeDatabase = qScopeGuard([&database] { database.Close(); });
  try {
    database.SetDatabaseFile(DataFile());
    database.Connect();
    const fw::RowSourcePtr rows = fw::SelectRows(
        PrepareStatement(database, {QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(selection.sql), selection.values}));
    if (!rows->NextRow()) return std::nullopt;
    return rows->ValueAt(0).Int64Value();
  } catch (const fw::RuntimeException&) {
    return std::nullopt;
  }
}

}  // namespace

QString TooManyEntriesMessage(qint64 entries, bool filtered) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  return QStringLiteral("An export can not be done with more than %1 readings (the most a worksheet holds). %2 %3.")
      .arg(english.toString(mostExportedEntries),
           filtered ? QStringLiteral("The chosen time span and filter have")
                    : QStringLiteral("The chosen time span has"),
           english.toString(entries));
}

void SetMostExportedEntriesForTesting(qint64 limit) { mostExportedEntries = limit > 0 ? limit : kMostExportedEntries; }

void ExportToExcel(Window1& window, bool filtered) {
  fw::FolderItem file;
  ReportCommand command;
  command.editingMessage = kExportEditingMessage;
  command.copyUserName = false;
  command.exportMessages = true;
  command.beforeConnect = [&file, filtered](const ReportStatement& selection) {
    // More entries than a worksheet holds are told before anything is asked or written.
    const std::optional<qint64> entries = CountSelection(selection);
    if (entries && *entries > mostExportedEntries) {
      fw::SystemServices::Current().ShowMessageBox(TooManyEntriesMessage(*entries, filtered));
      return false;
    }
    const fw::FileTypePtr excelType = FileTypeGroup1::Excel();
    file = fw::ShowSaveFileDialog(excelType ? excelType->ToString() : QString(), QStringLiteral("Vantrel.xlsx"));
    return file.IsValid();
  };
  command.output = [&file, &window](ReportRows& rows) {
    WriteWorkbook(rows.NextPass(), file, window.txtName().Text());
    fw::SystemServices::Current().ShowMessageBox(QString::fromLatin1(kExportDoneMessage));
  };
  RunReportRoad(window, filtered, command);
}

void WriteWorkbook(fw::RowSource& rows, const fw::FolderItem& file, const QString& userName) {
  RefuseDataFileAsTarget(file);
  std::vector<std::uint32_t> rowCounts;
  const auto write = [&](const QString& temporaryPath) {
    const auto workbook =
        fw::ExcelWriterWorkbook::Create(fw::FolderItem(temporaryPath), fw::ZStream::GetZipEngineHandle());
    const auto sheet = workbook->AddWorksheet(QStringLiteral("Tracking"));
    for (std::uint16_t column = 0; column < std::size(kColumns); ++column)
      sheet->SetColumnWidth(column, column, kColumns[column].width);

    const auto header = workbook->AddFormat();
    header->SetBorder(fw::ExcelWriterFormat::All, fw::ExcelWriterFormat::Thick);
    header->SetBold(true);
    for (std::uint32_t column = 0; column < kDataColumns; ++column)
      sheet->SetCellText(column, 0, header, QString::fromLatin1(kColumns[column].caption));
    sheet->SetCellText(kNameColumn, 0, header, QStringLiteral("Name: ") + userName);

    const auto data = workbook->AddFormat();
    data->SetBorder(fw::ExcelWriterFormat::All, fw::ExcelWriterFormat::Thin);
    // Each source column is found by its name once, on the first row; the rows then read by position.
    int source[kDataColumns] = {};
    for (std::uint32_t row = 1; rows.NextRow(); ++row) {
      if (row == 1) {
        for (std::uint32_t column = 0; column < kDataColumns; ++column)
          source[column] = rows.ColumnIndex(QString::fromLatin1(kColumns[column].source));
      }
      for (std::uint32_t column = 0; column < kDataColumns; ++column) {
        const int at = source[column];
        sheet->SetCellText(
            column, row, data,
            kColumns[column].integer ? QString::number(rows.ValueAt(at).Int64Value()) : rows.StringAt(at));
      }
    }
    workbook->Close();
    rowCounts = workbook->RowCounts();
  };
  // The library does not report every failed write of its own: the finished workbook is looked at
  // before it replaces anything.
  fw::SaveThroughTemporary(file, write, [&](const QString& temporaryPath) {
    fw::RequireCompleteWorkbook(temporaryPath, file.NativePath(), rowCounts);
  });
}

}  // namespace vantrel
