// Handlers of the main window's report, export, backup, restore, about and licence buttons. Those
// commands are not built yet: the buttons are laid out as designed and their presses do nothing.
#include "app/Window1.h"

namespace vantrel {

void Window1::btnAbout_Pressed() {}
void Window1::btnBackupData_Pressed() {}
void Window1::btnRestoreDataInstructions_Pressed() {}
void Window1::btnReportToPDF_Pressed() {}
void Window1::btnExportToExcel_Pressed() {}
void Window1::btnPrintReport_Pressed() {}
void Window1::btnReportToPDFFilter_Pressed() {}
void Window1::btnPrintReportFilter_Pressed() {}
void Window1::btnExportToExcelFilter_Pressed() {}
void Window1::btnLicense_Pressed() {}

}  // namespace vantrel
