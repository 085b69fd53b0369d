#pragma once
// The two "Export To Excel" commands: the road with the save dialog before connecting, then one
// worksheet "Tracking" with a bold, thick-bordered header row (and "Name: " with the user's name in
// H1) and one thin-bordered row of text cells per entry.

#include <QString>

#include "framework/core/FolderItem.h"

namespace fw {
class RowSource;
}

namespace vantrel {

class Window1;

inline constexpr const char* kExportDoneMessage = "Export completed successfully";

// The most entries an export holds: a worksheet's rows below the header row.
inline constexpr qint64 kMostExportedEntries = 1048575;
// What the user is told when the selection has more entries than an export holds; nothing is
// written then.
QString TooManyEntriesMessage(qint64 entries, bool filtered);
// For tests: a lower limit in place of kMostExportedEntries, so that a small log exceeds it; 0
// returns to it.
void SetMostExportedEntriesForTesting(qint64 limit);

// The handler of either "Export To Excel" button; `filtered` for the one under the filter boxes.
void ExportToExcel(Window1& window, bool filtered);

// Writes the workbook of the rows, from the source's next row to the last, read once forward, to
// the file. The file takes the finished workbook only when it is complete: on any failure (raised with
// its message) an existing file is left as it was. The data file is refused as the target.
void WriteWorkbook(fw::RowSource& rows, const fw::FolderItem& file, const QString& userName);

}  // namespace vantrel
