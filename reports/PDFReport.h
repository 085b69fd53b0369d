#pragma once
// The two "Report To PDF" commands: the road, then a save dialog, the report layout run onto a PDF
// document of 578 by 758 points, the file saved and shown in the "PDF View" window.

#include "framework/core/FolderItem.h"

namespace fw {
class RowSource;
}

namespace vantrel {

class ReportRows;
class Window1;

// The handler of either "Report To PDF" button; `filtered` for the one under the filter boxes.
void ReportToPDF(Window1& window, bool filtered);

// The output steps with the road's rows: asks for the file (no read is open on the log while the
// dialog waits), writes it and shows it. A failure (of the rows too) raises (the road shows it); the
// chosen file is then left as it was and no preview opens. Cancel writes nothing.
void WritePDFReport(ReportRows& rows);

// Writes the report of the rows, read once forward, to the file page by page (no dialog, no
// preview); raises on failure and then leaves the file as it was.
void SavePDFReport(fw::RowSource& rows, const fw::FolderItem& file);

}  // namespace vantrel
