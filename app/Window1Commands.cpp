// Handlers of the main window's report, export, backup, restore, about and licence buttons. The
// report and export commands are not built yet: their buttons are laid out as designed and their
// presses do nothing.
#include "app/BackupData.h"
#include "app/Window1.h"
#include "app/winAbout.h"
#include "app/winLicense.h"

namespace vantrel {

void Window1::btnAbout_Pressed() { winAbout::Instance().Show(); }
void Window1::btnBackupData_Pressed() { BackupDataCommand(*this); }
void Window1::btnRestoreDataInstructions_Pressed() { RestoreInstructionsCommand(*this); }
void Window1::btnReportToPDF_Pressed() {}
void Window1::btnExportToExcel_Pressed() {}
void Window1::btnPrintReport_Pressed() {}
void Window1::btnReportToPDFFilter_Pressed() {}
void Window1::btnPrintReportFilter_Pressed() {}
void Window1::btnExportToExcelFilter_Pressed() {}
void Window1::btnLicense_Pressed() { winLicense::Instance().Show(); }

}  // namespace vantrel
