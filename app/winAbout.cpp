// The about window's design, its opening texts and its handlers.
#include "app/winAbout.h"

#include "app/ProgramInfo.h"
#include "app/ProjectPictures.h"
#include "app/WindowDesign.h"
#include "app/winLicense.h"
#include "framework/core/Text.h"
#include "framework/desktop/DesktopApplication.h"
#include "framework/desktop/DesktopButton.h"
#include "framework/desktop/DesktopImageViewer.h"
#include "framework/desktop/DesktopLabel.h"
#include "framework/desktop/Keys.h"

namespace vantrel {

using namespace design;

namespace {

// Gives every label here the same form: the system font at `size`, not selectable, alignment 0,
// and the caller's text, line mode and tab stop. Underline stays off unless asked for, and in this
// window only the link asks.
void DesignLabel(fw::DesktopLabel& label, const QString& text, double size, bool multiline, bool tabStop,
                 bool underline = false) {
  label.SetText(text);
  DesignFont(label, kSystemFont, size, /*bold=*/false, underline);
  label.SetMultiline(multiline);
  label.SetSelectable(false);
  label.SetTextAlignment(0);
  label.SetTabStop(tabStop);
}

// A label or picture that takes the keyboard focus (by Tab and by click), which neither does by
// itself.
template <typename Control>
class Focusable : public Control {
 public:
  Focusable() { this->SetNaturalFocusPolicy(Qt::StrongFocus); }
};

// The link and the donate picture act on a click. So that they work from the keyboard too, each
// takes the focus by Tab, shows it with a light background, and acts on Return, Enter or Space.
void ActOnKeys(fw::DesktopUIControl& c, const QString& accessibleName, std::function<void()> act) {
  // `act` is copied into the key handler, so the caller's lambda need not outlive this call. The
  // focus handlers hold `c` by reference, so they rely on the control living as long as its own
  // handlers.
  c.SetAccessibleName(accessibleName);
  c.KeyDown = [act](const QString& key) {
    // Any other key returns false and stays unclaimed. Return, Enter and Space are claimed once
    // `act` has run.
    if (key != fw::Keys::Text(fw::Keys::Return) && key != fw::Keys::Text(fw::Keys::Enter) && key != QLatin1String(" "))
      return false;
    act();
    return true;
  };
  c.FocusReceived = [&c] {
    c.SetBackgroundColor(fw::Color::FromRGB(0xDDE8FF));
    c.SetHasBackgroundColor(true);
  };
  // Only the flag is cleared: the colour stays set and shows again at the next focus.
  c.FocusLost = [&c] { c.SetHasBackgroundColor(false); };
}

}  // namespace

winAbout::winAbout() = default;

winAbout::~winAbout() = default;

winAbout& winAbout::Instance() { return fw::ImplicitInstance<winAbout>(); }

// Three lines joined by fw::Text::EndOfLine(), with none after the last. Event_Opening puts them
// into lblCopywrite.
QString winAbout::AuthorLines() {
  return QStringList{QStringLiteral("Written by ") + kAuthorName, QStringLiteral("Released December  2024"),
                     QStringLiteral("Donationware: free to use, donations welcome")}
      .join(fw::Text::EndOfLine());
}

void winAbout::Layout() {
  // Made hidden: the main window's About button shows it.
  DesignSmallWindow(*this, QStringLiteral("About"), 234, 398, /*titleBarButtons=*/false, /*resizeable=*/false,
                    /*visible=*/false);
}

void winAbout::CreateControls() { CreateControls0(); }

// Each control is added under a name that its accessor below looks up again, so a name changed
// here must change there too.
void winAbout::CreateControls0() {
  {
    auto* c = AddControl<fw::DesktopLabel>(QStringLiteral("lblProgramName"));
    c->SetTextColor(kBlack);
    Place(*c, 10, 7, 212, 35, L | T, 0);
    // The design texts of the first three labels only hold the place until Event_Opening replaces
    // them with the real name, version and author lines.
    DesignLabel(*c, QStringLiteral("Program Name"), 20, false, true);
  }
  {
    auto* c = AddControl<fw::DesktopLabel>(QStringLiteral("lblVersionNumber"));
    c->SetTextColor(kBlack);
    Place(*c, 10, 54, 212, 27, L | T, 1);
    DesignLabel(*c, QStringLiteral("Version Number"), 16, false, true);
  }
  {
    auto* c = AddControl<fw::DesktopLabel>(QStringLiteral("lblCopywrite"));
    c->SetTextColor(kBlack);
    Place(*c, 10, 93, 212, 59, L | T, 2);
    // Multiline and 59 high, to hold the three author lines. Unlike the two labels above, it is
    // left out of Tab.
    DesignLabel(*c, QStringLiteral("Copywrite Information") + fw::Text::EndOfLine(), 12, true, false);
  }
  {
    auto* c = AddControl<fw::DesktopButton>(QStringLiteral("Button1"));
    Place(*c, 81, 356, 80, 22, L | T, 3);
    // Of the two buttons designed as default, "OK" answers Return.
    DesignPushButton(*c, QStringLiteral("OK"), true);
    c->Pressed = [this] { Button1_Pressed(); };
  }
  {
    auto* c = AddControl<Focusable<fw::DesktopLabel>>(QStringLiteral("lblLink"));
    c->SetTextColor(fw::Color::FromRGB(0x0000FF));
    Place(*c, 20, 198, 200, 20, L | T, 4);
    DesignLabel(*c, kWebSiteName, 0, false, true, /*underline=*/true);
    c->MouseDown = [this](int x, int y) { return lblLink_MouseDown(x, y); };
    // The keyboard goes through the mouse handler with (0, 0), which that handler ignores.
    ActOnKeys(*c, kWebSiteName, [this] { lblLink_MouseDown(0, 0); });
  }
  {
    auto* c = AddControl<Focusable<fw::DesktopImageViewer>>(QStringLiteral("imgDonate"));
    c->SetImage(DonatePayPal());
    Place(*c, 24, 239, 190, 105, L | T, 5);
    DesignFont(*c, kSystemFont, 0, false);
    c->SetAllowTabStop(true);
    c->MouseDown = [this](int x, int y) { return imgDonate_MouseDown(x, y); };
    ActOnKeys(*c, QStringLiteral("Donate"), [this] { imgDonate_MouseDown(0, 0); });
  }
  {
    auto* c = AddControl<fw::DesktopButton>(QStringLiteral("btnLicense"));
    Place(*c, 52, 164, 130, 22, L | T, 6);
    DesignPushButton(*c, QStringLiteral("License Agreement"), false);
    c->Pressed = [this] { btnLicense_Pressed(); };
  }
}

void winAbout::Event_Opening() {
  const fw::DesktopApplication& app = fw::App();
  lblProgramName().SetText(ProgramName());
  // Joins the application's three version numbers with dots: 2, 5 and 0 give "2.5.0".
  lblVersionNumber().SetText(
      QStringLiteral("%1.%2.%3").arg(app.MajorVersion()).arg(app.MinorVersion()).arg(app.BugVersion()));
  lblCopywrite().SetText(AuthorLines());
}

// Hiding rather than closing keeps the window alive, so the next Instance() finds it instead of
// making a new one.
void winAbout::Button1_Pressed() { SetVisible(false); }

bool winAbout::lblLink_MouseDown(int /*x*/, int /*y*/) {
  OpenAddress(kWebSiteURL);
  return false;
}

bool winAbout::imgDonate_MouseDown(int /*x*/, int /*y*/) {
  OpenAddress(kDonationURL);
  return false;
}

// A first press makes the licence window, and later presses reuse the open one.
void winAbout::btnLicense_Pressed() { winLicense::Instance().Show(); }

// Each accessor finds its control by the stringised accessor name, so the names in CreateControls0
// must match these exactly.
#define VANTREL_ABOUT_ACCESSOR(Type, Name) \
  Type& winAbout::Name() const { return ControlAs<Type>(QStringLiteral(#Name)); }

VANTREL_ABOUT_ACCESSOR(fw::DesktopLabel, lblProgramName)
VANTREL_ABOUT_ACCESSOR(fw::DesktopLabel, lblVersionNumber)
VANTREL_ABOUT_ACCESSOR(fw::DesktopLabel, lblCopywrite)
VANTREL_ABOUT_ACCESSOR(fw::DesktopButton, Button1)
VANTREL_ABOUT_ACCESSOR(fw::DesktopLabel, lblLink)
VANTREL_ABOUT_ACCESSOR(fw::DesktopImageViewer, imgDonate)
VANTREL_ABOUT_ACCESSOR(fw::DesktopButton, btnLicense)

#undef VANTREL_ABOUT_ACCESSOR

}  // namespace vantrel
