#pragma once
// The restore instructions: how to put a backup back (copy it over the data file while the program
// is not running), the data file's full path, and "Copy Path", which puts that path on the
// clipboard. One window exists at a time; "OK" closes it.

#include "framework/desktop/DesktopWindow.h"

namespace fw {
class DesktopButton;
class DesktopTextArea;
}  // namespace fw

namespace vantrel {

class winRestoreInstructions : public fw::DesktopWindow {
  Q_OBJECT

 public:
  winRestoreInstructions();
  ~winRestoreInstructions() override;

  // The open restore window, or a new one (which shows at once).
  static winRestoreInstructions& Instance();

  // The shown text for a data file at that path: the instruction, two carriage returns, the path.
  static QString InstructionsText(const QString& dataFilePath);

  // --- control accessors, in creation order ---
  virtual fw::DesktopTextArea& TextArea1() const;
  virtual fw::DesktopButton& btnCopyPath() const;
  virtual fw::DesktopButton& btnOk() const;

  // --- handlers ---
  // Puts the data file's full path on the clipboard, as plain text.
  virtual void btnCopyPath_Pressed();
  // Closes the window.
  virtual void btnOk_Pressed();
  // Puts the instructions into the text area.
  virtual void Event_Opening();

 protected:
  void Layout() override;
  void CreateControls() override;
  virtual void CreateControls0();
  void OnOpening() override { Event_Opening(); }
};

}  // namespace vantrel
