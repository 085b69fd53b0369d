#pragma once
// The "PDF View" window: one preview control filling the window, showing the report just saved.
// Reached through its implicit instance: the open window is reused, a closed one is made anew.

#include "framework/core/FolderItem.h"
#include "framework/desktop/DesktopWindow.h"

namespace fw {
class DesktopWinPreviewControl;
}

namespace vantrel {

class window_PDFView : public fw::DesktopWindow {
  Q_OBJECT

 public:
  window_PDFView();
  ~window_PDFView() override;

  // The live window, or a new one when none is open.
  static window_PDFView& Instance();

  // The window's one control, "PDFViewer".
  virtual fw::DesktopWinPreviewControl& PDFViewer() const;
  // Shows the file in the viewer; a Nil file does nothing.
  virtual void LoadPDF(const fw::FolderItem& file);

 protected:
  void Layout() override;
  void CreateControls() override;
  virtual void _CreateControls0();
};

}  // namespace vantrel
