#pragma once
// The two "Report To PDF" commands: the road, then a save dialog, the report layout run onto a PDF
// document of 578 by 758 points, the file saved and shown in the "PDF View" window.

#include "framework/core/FolderItem.h"

namespace fw {
class RowSet;
}

namespace vantrel {

class Window1;

// The handler of either "Report To PDF" button; `filtered` for the one under the filter boxes.
void ReportToPDF(Window1& window, bool filtered);

// The output steps with the selected rows: asks for the file, writes it and shows it. A failure
// raises (the road shows it); the chosen file is then left as it was. Cancel writes nothing.
void WritePDFReport(fw::RowSet& rows);

// Writes the report of the rows to the file (no dialog, no preview); raises on failure and then
// leaves the file as it was.
void SavePDFReport(fw::RowSet& rows, const fw::FolderItem& file);

}  // namespace vantrel
