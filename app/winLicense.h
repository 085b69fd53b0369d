#pragma once
// The licence window: the donationware terms of the program in a scrolling text area, and "OK",
// which closes the window. The text may be edited while the window is open; nothing keeps the
// edits, and the next opening builds the text afresh. One licence window exists at a time.

#include "framework/desktop/DesktopWindow.h"

namespace fw {
class DesktopBevelButton;
class DesktopTextArea;
}  // namespace fw

namespace vantrel {

class winLicense : public fw::DesktopWindow {
  Q_OBJECT

 public:
  winLicense();
  ~winLicense() override;

  // The one licence window: the open one, or a new one (which shows at once).
  static winLicense& Instance();

  // The terms for a program of that name: 22 lines joined by line ends, without one at the end.
  static QString LicenseText(const QString& programName);

  // --- control accessors, in creation order ---
  virtual fw::DesktopTextArea& txtLicense() const;
  virtual fw::DesktopBevelButton& btnOK() const;

  // --- handlers ---
  // Closes the window.
  virtual void btnOK_Pressed();
  // Puts the terms into the text area.
  virtual void Event_Opening();

 protected:
  void Layout() override;
  void CreateControls() override;
  virtual void CreateControls0();
  void OnOpening() override { Event_Opening(); }
};

}  // namespace vantrel
