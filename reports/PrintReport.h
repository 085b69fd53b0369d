#pragma once
// The two "Print Report" commands: the road, then, when entries were selected, the printer setup
// (from "PrinterSetup.txt" in the resources folder when it is there), the printer dialog, the report
// layout run onto the printer's paper, and its pages printed.

#include <QString>

namespace vantrel {

class ReportRows;
class Window1;

inline constexpr const char* kNoTrackingMessage = "No tracking found for the specified date range.";
// When the pages laid out for printing do not begin at the rows the first pass found (the entries
// read differently the second time); nothing is printed then.
inline const QString kPagesChangedMessage =
    QStringLiteral("The entries changed while the report was being printed; nothing was printed.");

// The handler of either "Print Report" button; `filtered` for the one under the filter boxes.
void PrintReport(Window1& window, bool filtered);

// The output steps with the selected rows. No rows: the message above and nothing else, also when
// the rows were there before the printer dialog and are gone after it. Cancel in the printer dialog
// prints nothing. A report that cannot be made, rows that cannot be read, or a
// printer that cannot print, raises (the road shows "Error: " and the reason) and nothing is
// printed. The rows are read twice: once to lay the whole report out, once to print it.
void PrintRows(ReportRows& rows);

}  // namespace vantrel
