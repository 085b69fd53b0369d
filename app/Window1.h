#pragma once
// The main window: the result list and search field on the left, the entry form in the middle, the
// reporting column on the right. Its 48 designed controls are reached through accessors named like
// the controls. One instance exists at a time: the implicit instance of Window1::Instance().

#include <QString>

#include "framework/core/Color.h"
#include "framework/core/Variant.h"
#include "framework/desktop/DesktopWindow.h"

namespace fw {
class Graphics;
class DesktopLabel;
class DesktopTextField;
class DesktopBevelButton;
class DesktopButton;
class DesktopImageViewer;
class DesktopCanvas;
class DesktopSeparator;
class DesktopRadioGroup;
class DesktopComboBox;
class DesktopCustomButton;
}  // namespace fw

namespace VURov {
class QueryRowsListBox;
class EditingButton;
class SearchField;
class DateTimePicker;
class NumberField;
class TextArea;
class ComboBox;
class TableConnection;
}  // namespace VURov

namespace vantrel {

// Texts the main window paints, and screen readers read under the same words.
inline constexpr const char* kWorkingText = "Working, Please Wait";
inline constexpr const char* kReportTimeCaption = "Report and Export By Time";

class Window1 : public fw::DesktopWindow {
  Q_OBJECT

 public:
  Window1();
  ~Window1() override;

  // The live main window, shown or hidden, or a new one (only a closed window is replaced).
  static Window1& Instance();

  // --- declared properties: the look of the painted group box ---
  fw::Color gbxColor = fw::Color::FromRGB(0xE9E9E9);
  fw::Color gbxTextColor = fw::Color::FromRGB(0x000000);
  fw::Color gbxBorderColor = fw::Color::FromRGB(0x000000);
  QString gbxFont = QStringLiteral("\"System\"");
  bool gbxFontBold = true;
  int gbxFontSize = 12;

  // --- control accessors, in creation order ---
  virtual VURov::QueryRowsListBox& SearchResults() const;
  virtual VURov::EditingButton& EditingButton1() const;
  virtual VURov::SearchField& SearchTracking() const;
  fw::DesktopBevelButton& btnRefresh() const;
  virtual fw::DesktopLabel& lblName() const;
  virtual fw::DesktopTextField& txtName() const;
  virtual fw::DesktopBevelButton& btnAbout() const;
  virtual VURov::DateTimePicker& dtpDate() const;
  fw::DesktopImageViewer& imgVantrelIcon() const;
  virtual fw::DesktopCanvas& CanvasWorking() const;
  virtual fw::DesktopLabel& lblDateTime() const;
  virtual fw::DesktopLabel& lblRequired3() const;
  virtual fw::DesktopLabel& lblAmount() const;
  virtual VURov::NumberField& numAmount() const;
  virtual fw::DesktopLabel& lblMeasureType() const;
  virtual fw::DesktopLabel& lblIntensity() const;
  virtual fw::DesktopLabel& lblComments() const;
  virtual VURov::TextArea& txtComments() const;
  fw::DesktopLabel& lblReporting() const;
  fw::DesktopCanvas& cnvLine() const;
  virtual fw::DesktopButton& btnBackupData() const;
  virtual fw::DesktopButton& btnRestoreDataInstructions() const;
  virtual fw::DesktopCustomButton& btnReportToPDF() const;
  virtual fw::DesktopCustomButton& btnExportToExcel() const;
  virtual fw::DesktopSeparator& sepBackUps() const;
  virtual fw::DesktopCustomButton& btnPrintReport() const;
  virtual fw::DesktopCanvas& gbxReportTime() const;
  fw::DesktopRadioGroup& rgDays() const;
  virtual VURov::TableConnection& TrackingConnection() const;
  virtual fw::DesktopLabel& lblActivity() const;
  virtual fw::DesktopLabel& lblInstructions() const;
  virtual fw::DesktopSeparator& sepBackUps1() const;
  virtual VURov::ComboBox& cmbMeasureType() const;
  virtual VURov::ComboBox& cmbActivity() const;
  virtual VURov::ComboBox& cmbIntensity() const;
  virtual fw::DesktopLabel& lblRequired() const;
  virtual fw::DesktopLabel& lblRequired1() const;
  virtual fw::DesktopLabel& lblRequired2() const;
  virtual fw::DesktopLabel& lblMeasureType1() const;
  virtual fw::DesktopComboBox& cmbMeasureTypeFilter() const;
  virtual fw::DesktopLabel& lblActivity1() const;
  virtual fw::DesktopComboBox& cmbActivityFilter() const;
  virtual fw::DesktopCustomButton& btnReportToPDFFilter() const;
  virtual fw::DesktopSeparator& sepBackUps2() const;
  virtual fw::DesktopCustomButton& btnPrintReportFilter() const;
  virtual fw::DesktopCustomButton& btnExportToExcelFilter() const;
  virtual fw::DesktopLabel& Label1() const;
  virtual fw::DesktopBevelButton& btnLicense() const;

  // --- handlers of control events, in the order they are attached ---
  virtual bool SearchResults_PaintCellBackground(fw::Graphics& g, int row, int column);
  virtual bool SearchResults_PaintHeaderContent(fw::Graphics& g, int column);
  virtual void btnRefresh_Pressed();
  virtual void txtName_TextChanged();
  virtual void btnAbout_Pressed();
  virtual void CanvasWorking_Paint(fw::Graphics& g);
  virtual void cnvLine_Paint(fw::Graphics& g);
  virtual void btnBackupData_Pressed();
  virtual void btnRestoreDataInstructions_Pressed();
  virtual void btnReportToPDF_Pressed();
  virtual void btnExportToExcel_Pressed();
  virtual void btnPrintReport_Pressed();
  virtual void gbxReportTime_Paint(fw::Graphics& g);
  virtual void TrackingConnection_ControlsStateChanged(bool state);
  virtual void btnReportToPDFFilter_Pressed();
  virtual void btnPrintReportFilter_Pressed();
  virtual void btnExportToExcelFilter_Pressed();
  virtual void btnLicense_Pressed();

  // --- the window's own events ---
  // Hands the table connection a database on the data file and binds the controls.
  virtual void Event_Opening();
  // Writes the user's name to the settings file, then quits the program.
  virtual void Event_Closing();
  // Before the window closes or the program quits: while the entry form holds unsaved changes, asks
  // whether to continue without them; True (Cancel) keeps the window open with the edit as it was.
  virtual bool Event_CancelClosing(bool appQuitting);

  // --- methods ---
  // Flips the "Working, Please Wait" overlay between shown and hidden; when it shows it, it is
  // painted at once, so it is seen while the work runs.
  virtual void Busy();
  // Compares two rows (dictionaries of column number to cell text) by three columns in turn,
  // without regard to case: negative, zero or positive.
  // Nothing in the program calls CompareRows or SortRows: they stay on purpose, the window's own
  // operations, kept working by their tests. The list sorts itself when a heading is clicked
  // (DesktopListBox::Sort).
  virtual int CompareRows(const fw::DictionaryPtr& row1, const fw::DictionaryPtr& row2, int column1, int column2,
                          int column3);
  // Sorts the list's rows in place by three columns, as texts; each row keeps its tag. The sort is
  // quadratic and runs on the window's thread: a long list holds the window (see SortRows).
  virtual void SortRows(VURov::QueryRowsListBox& list, int column1, int column2, int column3);

  // The window's title.
  static QString DesignedTitle() { return QStringLiteral("Vantrel - By: Orlenby Software"); }

 protected:
  void Layout() override;
  void CreateControls() override;
  // Controls 1 to 30, then 31 to 48 of the creation order.
  virtual void CreateControls0();
  virtual void CreateControls1();

  void OnOpening() override { Event_Opening(); }
  void OnClosing() override { Event_Closing(); }
  bool OnCancelClosing(bool appQuitting) override { return Event_CancelClosing(appQuitting); }
};

}  // namespace vantrel
