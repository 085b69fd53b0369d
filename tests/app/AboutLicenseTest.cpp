// The about window, the licence window, the program's name and the addresses it opens.
#include <gtest/gtest.h>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include "OpenLogFixture.h"
#include "app/ProgramInfo.h"
#include "app/winAbout.h"
#include "app/winLicense.h"
#include "framework/desktop/DesktopButton.h"
#include "framework/desktop/DesktopImageViewer.h"
#include "framework/desktop/DesktopLabel.h"
#include "framework/desktop/DesktopTextArea.h"

namespace vantrel::test {
namespace {

// Only a final ".exe" is dropped, in any letter case. "Vantrel.exe.bak" keeps it because it is not
// final, ".exe" alone leaves an empty name, and an empty name stays empty.
TEST(ProgramName, IsTheExecutablesNameWithoutAFinalExe) {
  const struct {
    const char* displayName;
    const char* name;
  } cases[] = {{"Vantrel", "Vantrel"},
               {"Vantrel.exe", "Vantrel"},
               {"VANTREL.EXE", "VANTREL"},
               {"Vantrel.exe.bak", "Vantrel.exe.bak"},
               {"Vt", "Vt"},
               {".exe", ""},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(ProgramNameFromDisplayName(c.displayName), c.name) << c.displayName;
}

// The scripted services record the addresses they are handed. Only https and mailto addresses
// pass, an upper-case HTTPS scheme too; http, file, javascript, a bare host and an empty text are
// refused and not recorded.
TEST(OpenAddress, HandsOnlySecureWebAndMailAddressesToTheSystem) {
  fw::ScopedScriptedServices services;
  const struct {
    QString url;
    bool opened;
  } cases[] = {{kWebSiteURL, true},
               {kDonationURL, true},
               {"mailto:" + kSupportEmail, true},
               {"HTTPS://orlenby.example/x", true},
               {"http://orlenby.example", false},
               {"file:///etc/passwd", false},
               {"javascript:alert(1)", false},
               {"orlenby.example", false},
               {"", false}};
  // Collects only the opened addresses, in order, so the recorded list must match them exactly,
  // with nothing extra.
  QStringList expected;
  for (const auto& c : cases) {
    EXPECT_EQ(OpenAddress(c.url), c.opened) << c.url.toStdString();
    if (c.opened) expected << c.url;
  }
  EXPECT_EQ(services->URLs(), expected);
}

TEST(LicenseText, HasTheTermsInTwentyTwoLines) {
  const QString text = winLicense::LicenseText("Vantrel");
  EXPECT_FALSE(text.endsWith('\n'));
  const QStringList lines = text.split('\n');
  ASSERT_EQ(lines.size(), 22);
  for (int i = 0; i < lines.size(); ++i) {
    const bool empty = QList<int>{2, 5, 7, 9, 15, 18}.contains(i + 1);
    EXPECT_EQ(lines[i].isEmpty(), empty) << "line " << i + 1;
  }
  EXPECT_EQ(lines[2], "Software Title: Vantrel");
  EXPECT_EQ(lines[3], "Author: Orlenby Software");
  for (int i = 10; i <= 13; ++i) EXPECT_TRUE(lines[i].startsWith(" - ")) << "line " << i + 1;
  // The section heads: exact code points, the emoji selector where the symbol has a text form.
  const struct {
    int line;
    std::u32string head;
  } heads[] = {{1, U"\U0001F4C4 Donationware License Agreement"},
               {10, U"\u2696\uFE0F Terms of Use"},
               {16, U"\u26A0\uFE0F Disclaimer"},
               {19, U"\U0001F4AC Contact"},
               {21, U"\U0001F310 orlenby.example"},
               {22, U"\u2709\uFE0F support@orlenby.example"}};
  // h.line is 1-based, hence the - 1.
  for (const auto& h : heads) {
    EXPECT_EQ(lines[h.line - 1], QString::fromStdU32String(h.head)) << "line " << h.line;
  }
}

class Windows : public OpenLog {
 protected:
  // Any failure the scripted services recorded during a test fails that test here.
  void TearDown() override { EXPECT_TRUE(services().Failures().isEmpty()); }
};

TEST_F(Windows, AboutShowsNameVersionAndAuthorAndHidesOnOK) {
  ClickControl(w().btnAbout());
  auto abouts = OpenWindowsOf<winAbout>();
  ASSERT_EQ(abouts.size(), 1u);
  winAbout& about = *abouts[0];
  EXPECT_TRUE(about.isVisible());
  EXPECT_EQ(about.Title(), "About");
  // Compared with the name worked out from the running executable, since it follows the file name.
  EXPECT_EQ(about.lblProgramName().Text(), ProgramNameFromDisplayName(run_->app().ExecutableDisplayName()));
  EXPECT_EQ(about.lblVersionNumber().Text(), "1.4.0");
  // The exact text, spacing included.
  EXPECT_EQ(about.lblCopywrite().Text(),
            "Written by Orlenby Software\nReleased December  2024\nDonationware: free to use, donations welcome");
  EXPECT_EQ(about.lblLink().Text(), "orlenby.example");
  EXPECT_TRUE(about.imgDonate().Image() != nullptr);

  // "OK" (here by Return) hides it; the next About press shows the same window.
  QTest::keyClick(&about, Qt::Key_Return);
  // The window is hidden but not closed, so the same object survives for the next press.
  EXPECT_FALSE(about.isVisible());
  EXPECT_FALSE(about.IsClosed());
  // Changing the label and pressing About again shows the window is reused, not built again.
  about.lblVersionNumber().SetText("changed");
  ClickControl(w().btnAbout());
  EXPECT_EQ(OpenWindowsOf<winAbout>(), abouts);
  EXPECT_TRUE(about.isVisible());
  EXPECT_EQ(about.lblVersionNumber().Text(), "changed");  // not computed again
}

// The link and the picture open their pages by mouse and by keyboard; the window stays as it was.
TEST_F(Windows, LinkAndPictureOpenTheirPages) {
  ClickControl(w().btnAbout());
  // Instance() is the window the button just showed.
  winAbout& about = winAbout::Instance();
  ClickControl(about.lblLink());
  ClickControl(about.imgDonate());
  EXPECT_EQ(services().URLs(), (QStringList{"https://orlenby.example", "https://orlenby.example/donate"}));

  // The window must be active before key presses reach its focused control.
  about.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
  about.lblLink().SetFocus();
  ASSERT_TRUE(about.lblLink().HasFocus());
  // Return on the link opens the web site, Tab moves focus to the picture, and Space there opens
  // the donation page.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_TRUE(about.imgDonate().HasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  // mid(2) skips the two addresses from the mouse clicks; the keyboard must give the same pair, in
  // the same order.
  EXPECT_EQ(services().URLs().mid(2), (QStringList{"https://orlenby.example", "https://orlenby.example/donate"}));
  EXPECT_TRUE(about.isVisible());
  EXPECT_EQ(OpenWindowsOf<winAbout>().size(), 1u);
}

TEST_F(Windows, LicenseIsOneWindowFromBothButtonsAndForgetsEdits) {
  ClickControl(w().btnLicense());
  auto licences = OpenWindowsOf<winLicense>();
  ASSERT_EQ(licences.size(), 1u);
  winLicense& licence = *licences[0];
  EXPECT_TRUE(licence.isVisible());
  EXPECT_EQ(licence.Title(), "License Agreement");
  const QString text = winLicense::LicenseText(ProgramNameFromDisplayName(run_->app().ExecutableDisplayName()));
  EXPECT_EQ(licence.txtLicense().Text(), text);

  ClickControl(w().btnAbout());
  ClickControl(winAbout::Instance().btnLicense());
  // About's licence button brings up the same window as the main window's button.
  EXPECT_EQ(OpenWindowsOf<winLicense>(), licences);

  // The area follows the window; "OK" keeps its distance to the corner.
  licence.SetWidth(800);
  licence.SetHeight(700);
  // In an 800 by 700 window, the text fills the full width and is 661 high; OK's position moves
  // with the window's bottom-right corner.
  EXPECT_EQ(licence.txtLicense().geometry(), QRect(0, 0, 800, 661));
  EXPECT_EQ(QPoint(licence.btnOK().Left(), licence.btnOK().Top()), QPoint(705, 667));

  licence.txtLicense().SetFocus();
  // The area accepts typing; the test checks below that the edit does not survive closing.
  QTest::keyClicks(licence.txtLicense().QtTextEdit(), "typed");
  EXPECT_TRUE(licence.txtLicense().Text().contains("typed"));
  // The window has no close button: from the text, Tab reaches "OK" and Space presses it.
  licence.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&licence));
  licence.txtLicense().SetFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_TRUE(licence.btnOK().HasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  // Unlike About, "OK" closes this window rather than hiding it.
  EXPECT_TRUE(licence.IsClosed());
  EXPECT_TRUE(OpenWindowsOf<winLicense>().empty());

  ClickControl(w().btnLicense());
  ASSERT_EQ(OpenWindowsOf<winLicense>().size(), 1u);
  // A new window shows the original text, so "typed" is gone.
  EXPECT_EQ(OpenWindowsOf<winLicense>()[0]->txtLicense().Text(), text);
}

}  // namespace
}  // namespace vantrel::test
