// The restore window's design, its text and its handlers.
#include "app/winRestoreInstructions.h"

#include "app/DataFiles.h"
#include "app/WindowDesign.h"
#include "framework/core/Services.h"
#include "framework/desktop/DesktopButton.h"
#include "framework/desktop/DesktopTextArea.h"

namespace vantrel {

using namespace design;

winRestoreInstructions::winRestoreInstructions() = default;

winRestoreInstructions::~winRestoreInstructions() = default;

winRestoreInstructions& winRestoreInstructions::Instance() { return fw::ImplicitInstance<winRestoreInstructions>(); }

QString winRestoreInstructions::InstructionsText(const QString& dataFilePath) {
  // A journal a crash left beside the log would be played back into the copied backup at the next
  // start and damage it, so the old log's journal files go first.
  return QStringLiteral(
             "When the program is not running, delete the files Vantrel.sqlite-journal, Vantrel.sqlite-wal and "
             "Vantrel.sqlite-shm beside the data file if there are any, then copy your backed up data file to:\r\r") +
         dataFilePath;
}

void winRestoreInstructions::Layout() {
  DesignSmallWindow(*this, QStringLiteral("Restore Instructions"), 972, 226, /*titleBarButtons=*/true,
                    /*resizeable=*/true, /*visible=*/true);
}

void winRestoreInstructions::CreateControls() { CreateControls0(); }

void winRestoreInstructions::CreateControls0() {
  {
    auto* c = AddControl<fw::DesktopTextArea>(QStringLiteral("TextArea1"));
    DesignTextArea(*c, 12);
    Place(*c, 0, 0, 972, 194, L | T | R | B, 1);
  }
  {
    auto* c = AddControl<fw::DesktopButton>(QStringLiteral("btnCopyPath"));
    Place(*c, 793, 197, 80, 22, R | B, 2);
    DesignPushButton(*c, QStringLiteral("Copy Path"), false);
    c->Pressed = [this] { btnCopyPath_Pressed(); };
  }
  {
    auto* c = AddControl<fw::DesktopButton>(QStringLiteral("btnOk"));
    Place(*c, 885, 197, 80, 22, R | B, 0);
    // Of the two buttons designed as default, "OK" answers Return.
    DesignPushButton(*c, QStringLiteral("OK"), true);
    c->Pressed = [this] { btnOk_Pressed(); };
  }
}

void winRestoreInstructions::Event_Opening() { TextArea1().SetText(InstructionsText(DataFile().NativePath())); }

void winRestoreInstructions::btnCopyPath_Pressed() {
  fw::SystemServices::Current().SetClipboardText(DataFile().NativePath());
}

void winRestoreInstructions::btnOk_Pressed() { Close(); }

fw::DesktopTextArea& winRestoreInstructions::TextArea1() const {
  return ControlAs<fw::DesktopTextArea>(QStringLiteral("TextArea1"));
}

fw::DesktopButton& winRestoreInstructions::btnCopyPath() const {
  return ControlAs<fw::DesktopButton>(QStringLiteral("btnCopyPath"));
}

fw::DesktopButton& winRestoreInstructions::btnOk() const {
  return ControlAs<fw::DesktopButton>(QStringLiteral("btnOk"));
}

}  // namespace vantrel
