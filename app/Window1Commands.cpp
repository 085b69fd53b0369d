// Handlers of the main window's report, export, backup, restore, about and licence buttons: each is
// one call into the command that does the work.
#include "app/BackupData.h"
#include "app/Window1.h"
#include "app/winAbout.h"
#include "app/winLicense.h"
#include "reports/ExcelExport.h"
#include "reports/PDFReport.h"
#include "reports/PrintReport.h"

namespace vantrel {

void Window1::btnAbout_Pressed() { winAbout::Instance().Show(); }
void Window1::btnBackupData_Pressed() { BackupDataCommand(*this); }
void Window1::btnRestoreDataInstructions_Pressed() { RestoreInstructionsCommand(*this); }
void Window1::btnReportToPDF_Pressed() { ReportToPDF(*this, /*filtered=*/false); }
void Window1::btnExportToExcel_Pressed() { ExportToExcel(*this, /*filtered=*/false); }
void Window1::btnPrintReport_Pressed() { PrintReport(*this, /*filtered=*/false); }
void Window1::btnReportToPDFFilter_Pressed() { ReportToPDF(*this, /*filtered=*/true); }
void Window1::btnPrintReportFilter_Pressed() { PrintReport(*this, /*filtered=*/true); }
void Window1::btnExportToExcelFilter_Pressed() { ExportToExcel(*this, /*filtered=*/true); }
void Window1::btnLicense_Pressed() { winLicense::Instance().Show(); }

}  // namespace vantrel
