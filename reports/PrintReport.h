#pragma once
// The two "Print Report" commands: the road, then, when entries were selected, the printer setup
// (from "PrinterSetup.txt" in the resources folder when it is there), the printer dialog, the report
// layout run onto the printer's paper, and its pages printed.

namespace fw {
class RowSet;
}

namespace vantrel {

class Window1;

inline constexpr const char* kNoTrackingMessage = "No tracking found for the specified date range.";

// The handler of either "Print Report" button; `filtered` for the one under the filter boxes.
void PrintReport(Window1& window, bool filtered);

// The output steps with the selected rows. No rows: the message above and nothing else. Cancel in
// the printer dialog prints nothing. A report that cannot be made, or a printer that cannot print,
// raises (the road shows "Error: " and the reason) and nothing is printed.
void PrintRows(fw::RowSet& rows);

}  // namespace vantrel
