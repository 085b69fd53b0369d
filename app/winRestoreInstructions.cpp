// The restore window's design, its text and its handlers.
#include "app/winRestoreInstructions.h"

#include "app/DataFiles.h"
#include "app/WindowDesign.h"
#include "framework/core/Services.h"
#include "framework/desktop/DesktopButton.h"
#include "framework/desktop/DesktopTextArea.h"

namespace vantrel {

using namespace design;

namespace {

void DesignButton(fw::DesktopButton& button, const QString& caption, bool isDefault) {
  button.SetCaption(caption);
  DesignFont(button, kSystemFont, 12, /*bold=*/true);
  button.SetFontUnit(0);
  button.SetDefault(isDefault);
  button.SetCancel(false);
  button.SetMacButtonStyle(0);
  button.SetTabStop(true);
}

}  // namespace

winRestoreInstructions::winRestoreInstructions() = default;

winRestoreInstructions::~winRestoreInstructions() = default;

winRestoreInstructions& winRestoreInstructions::Instance() { return fw::ImplicitInstance<winRestoreInstructions>(); }

QString winRestoreInstructions::InstructionsText(const QString& dataFilePath) {
  return QStringLiteral("When the program is not running, copy your backed up data file to:\r\r") + dataFilePath;
}

void winRestoreInstructions::Layout() {
  DesignSmallWindow(*this, QStringLiteral("Restore Instructions"), 972, 226);
  SetHasCloseButton(true);
  SetHasMinimizeButton(true);
  SetHasMaximizeButton(true);
  SetResizeable(true);
  SetVisible(true);
}

void winRestoreInstructions::CreateControls() { CreateControls0(); }

void winRestoreInstructions::CreateControls0() {
  {
    auto* c = AddControl<fw::DesktopTextArea>(QStringLiteral("TextArea1"));
    c->SetBackgroundColor(kWhite);
    c->SetTextColor(kBlack);
    Place(*c, 0, 0, 972, 194, L | T | R | B, 1);
    DesignFont(*c, kSystemFont, 12, /*bold=*/false);
    c->SetFontUnit(0);
    c->SetTabStop(true);
    c->SetMultiline(true);
    c->SetReadOnly(false);
    c->SetHasBorder(true);
    c->SetHasVerticalScrollbar(true);
    c->SetHasHorizontalScrollbar(false);
    c->SetAllowStyledText(true);
    c->SetAllowTabs(false);
    c->SetAllowFocusRing(true);
    c->SetHideSelection(true);
    c->SetTextAlignment(0);
    c->SetLineHeight(0);
    c->SetLineSpacing(1);
    c->SetMaximumCharactersAllowed(0);
    c->SetText(QString());
  }
  {
    auto* c = AddControl<fw::DesktopButton>(QStringLiteral("btnCopyPath"));
    Place(*c, 793, 197, 80, 22, R | B, 2);
    DesignButton(*c, QStringLiteral("Copy Path"), false);
    c->Pressed = [this] { btnCopyPath_Pressed(); };
  }
  {
    auto* c = AddControl<fw::DesktopButton>(QStringLiteral("btnOk"));
    Place(*c, 885, 197, 80, 22, R | B, 0);
    // Of the two buttons designed as default, "OK" answers Return.
    DesignButton(*c, QStringLiteral("OK"), true);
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

fw::DesktopButton& winRestoreInstructions::btnOk() const { return ControlAs<fw::DesktopButton>(QStringLiteral("btnOk")); }

}  // namespace vantrel
