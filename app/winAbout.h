#pragma once
// The about window: the program's name and version, its author and release lines, the licence
// button, a link to the maker's web site and a donate picture that opens the donation page.
// There is one about window for the whole run: "OK" hides it, the main window's About button
// shows it again with the texts it computed when it was made.

#include "framework/desktop/DesktopWindow.h"

namespace fw {
class DesktopButton;
class DesktopImageViewer;
class DesktopLabel;
}  // namespace fw

namespace vantrel {

class winAbout : public fw::DesktopWindow {
  Q_OBJECT

 public:
  winAbout();
  ~winAbout() override;

  // The one about window: the live one, shown or hidden, or a new hidden one.
  static winAbout& Instance();

  // The author and release lines, one per line joined by line ends.
  static QString AuthorLines();

  // --- control accessors, in creation order ---
  virtual fw::DesktopLabel& lblProgramName() const;
  virtual fw::DesktopLabel& lblVersionNumber() const;
  virtual fw::DesktopLabel& lblCopywrite() const;
  virtual fw::DesktopButton& Button1() const;
  fw::DesktopLabel& lblLink() const;
  virtual fw::DesktopImageViewer& imgDonate() const;
  virtual fw::DesktopButton& btnLicense() const;

  // --- handlers ---
  // Hides the window; it keeps its texts.
  virtual void Button1_Pressed();
  // Open the maker's web site and the donation page; neither claims the mouse press.
  virtual bool lblLink_MouseDown(int x, int y);
  virtual bool imgDonate_MouseDown(int x, int y);
  // Shows the licence window (the one there is, or a new one).
  virtual void btnLicense_Pressed();
  // Fills the program name, the version and the author lines.
  virtual void Event_Opening();

 protected:
  void Layout() override;
  void CreateControls() override;
  virtual void CreateControls0();
  void OnOpening() override { Event_Opening(); }
};

}  // namespace vantrel
