/*
 * Keeps each section's items, with its text items also listed apart, and works out what each kind
 * of text item prints: its designed text, a column of the current row, the run date or the page
 * number.
 */
#include "framework/report/ReportItems.h"

#include <QLocale>

#include "framework/core/Locale.h"
#include "framework/db/RowSource.h"

namespace fw {

void ReportSection::AddControl(ReportItem* item) {
  if (!item) return;
  items_.push_back(item);
  // Fields, date labels and page-number labels are listed here too, since they derive from
  // ReportLabel.
  if (auto* label = dynamic_cast<ReportLabel*>(item)) labels_.push_back(label);
}

QString ReportField::PrintedText(const ReportPrintContext& context) const {
  if (!context.row) return Text;
  const int column = context.row->ColumnIndex(DataField);
  if (OutputFormat.isEmpty()) return context.row->StringAt(column);
  const Variant value = context.row->ValueAt(column);
  // A value that is not numeric ignores OutputFormat and prints its text.
  if (value.IsNumeric()) return Format(value.DoubleValue(), OutputFormat);
  return value.StringValue();
}

QString ReportDateLabel::PrintedText(const ReportPrintContext& context) const {
  if (!context.runDate.IsValid()) return QString();
  // Any DateStyle other than 0, not only 1, gives the locale's long date.
  if (DateStyle == 0) return context.runDate.ShortDate();
  return Locale::Current().ToQLocale().toString(context.runDate.Date(), QLocale::LongFormat);
}

QString ReportPageNumberLabel::PrintedText(const ReportPrintContext& context) const {
  return QString::number(context.pageNumber);
}

}  // namespace fw
