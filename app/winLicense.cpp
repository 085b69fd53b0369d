// The licence window's design, its terms text and its handler.
#include "app/winLicense.h"

#include <QStringList>

#include "app/ProgramInfo.h"
#include "app/WindowDesign.h"
#include "framework/core/Text.h"
#include "framework/desktop/DesktopButton.h"
#include "framework/desktop/DesktopTextArea.h"

namespace vantrel {

using namespace design;

winLicense::winLicense() = default;

winLicense::~winLicense() = default;

winLicense& winLicense::Instance() { return fw::ImplicitInstance<winLicense>(); }

// Builds the text as a list of lines in which each empty QString gives a blank line between
// sections. The program name is passed in; the author, web site name and support address are
// constants.
QString winLicense::LicenseText(const QString& programName) {
  // The heads of the sections are emoji; those that have a text form carry the emoji selector.
  const QString page = QString::fromUcs4(U"\U0001F4C4");
  const QString scales = QString::fromUcs4(U"\u2696\uFE0F");
  const QString warning = QString::fromUcs4(U"\u26A0\uFE0F");
  const QString speech = QString::fromUcs4(U"\U0001F4AC");
  const QString globe = QString::fromUcs4(U"\U0001F310");
  const QString envelope = QString::fromUcs4(U"\u2709\uFE0F");
  const QString blank = QStringLiteral(" ");
  return QStringList{
      page + blank + QStringLiteral("Donationware License Agreement"),
      QString(),
      QStringLiteral("Software Title: ") + programName,
      QStringLiteral("Author: ") + kAuthorName,
      QString(),
      QStringLiteral("This program is donationware: you may use it free of charge for as long as you like."),
      QString(),
      QStringLiteral("If it is useful to you, please consider a donation to support its further development."),
      QString(),
      scales + blank + QStringLiteral("Terms of Use"),
      QStringLiteral(" - You may install and use this program on any number of your own computers."),
      QStringLiteral(" - You may give unchanged copies to others, free of charge."),
      QStringLiteral(" - You may not sell this program or include it in a product that is sold."),
      QStringLiteral(" - You may not remove or change this agreement or the author's name."),
      QString(),
      warning + blank + QStringLiteral("Disclaimer"),
      QStringLiteral("This program is provided as it is, without warranty of any kind; the author is not liable "
                     "for any loss of data or other damage arising from its use."),
      QString(),
      speech + blank + QStringLiteral("Contact"),
      QStringLiteral("Questions and suggestions are welcome:"),
      globe + blank + kWebSiteName,
      envelope + blank + kSupportEmail,
  }
      .join(fw::Text::EndOfLine());
}

void winLicense::Layout() {
  // Visible, so the window shows as soon as Instance() makes it. Resizeable, which is why the
  // controls below are locked to the edges.
  DesignSmallWindow(*this, QStringLiteral("License Agreement"), 600, 576, /*titleBarButtons=*/false,
                    /*resizeable=*/true, /*visible=*/true);
}

void winLicense::CreateControls() { CreateControls0(); }

void winLicense::CreateControls0() {
  {
    // Locked on all four sides, the text area grows with the window. Its height of 537 leaves a
    // band of 39 at the bottom for OK.
    auto* c = AddControl<fw::DesktopTextArea>(QStringLiteral("txtLicense"));
    DesignTextArea(*c, 14);
    Place(*c, 0, 0, 600, 537, L | T | R | B, 0);
  }
  {
    auto* c = AddControl<fw::DesktopBevelButton>(QStringLiteral("btnOK"));
    c->SetBackgroundColor(fw::Color::FromRGB(0x80FF80));
    c->SetTextColor(kBlack);
    // Locked right and bottom, OK keeps its place in the corner: 505 + 84 leaves 11 of the width
    // of 600, and 543 + 24 leaves 9 of the height of 576.
    Place(*c, 505, 543, 84, 24, R | B, 1);
    c->SetCaption(QStringLiteral("OK"));
    DesignFont(*c, QStringLiteral("Consolas"), 15, /*bold=*/true);
    // The colour set above shows only once this flag is on.
    c->SetHasBackgroundColor(true);
    c->SetButtonStyle(0);
    c->SetValue(false);
    c->SetBevelStyle(0);
    c->SetCaptionAlignment(3);
    c->SetCaptionPosition(1);
    c->SetCaptionDelta(0);
    c->SetIconAlignment(0);
    c->SetIconDeltaX(0);
    c->SetIconDeltaY(0);
    c->SetMenuStyle(0);
    c->SetAllowFocus(true);
    // Reached by Tab (and pressed with Space): the window has no close button, so "OK" is the
    // keyboard's only way to close it.
    c->SetAllowTabStop(true);
    c->Pressed = [this] { btnOK_Pressed(); };
  }
}

// Runs at each opening, so the terms are always rebuilt from ProgramName().
void winLicense::Event_Opening() { txtLicense().SetText(LicenseText(ProgramName())); }

// Closing, unlike the about window's hiding, ends this window, and the next Instance() makes a
// fresh one.
void winLicense::btnOK_Pressed() { Close(); }

// Found by the name given in CreateControls0, so the two must stay the same.
fw::DesktopTextArea& winLicense::txtLicense() const {
  return ControlAs<fw::DesktopTextArea>(QStringLiteral("txtLicense"));
}

fw::DesktopBevelButton& winLicense::btnOK() const { return ControlAs<fw::DesktopBevelButton>(QStringLiteral("btnOK")); }

}  // namespace vantrel
