// The keyboard in the small windows: Return and Space press the button that has the focus; Return
// where no button has it presses the window's "OK".
#include <gtest/gtest.h>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include "OpenLogFixture.h"
#include "app/winAbout.h"
#include "app/winLicense.h"
#include "app/winRestoreInstructions.h"
#include "framework/desktop/DesktopButton.h"
#include "framework/desktop/DesktopTextArea.h"

namespace vantrel::test {
namespace {

class ButtonKeys : public OpenLog {
 protected:
  void TearDown() override { EXPECT_TRUE(services().Failures().isEmpty()); }
  // Makes the window active and gives the control the focus, as Tab would.
  static void FocusIn(fw::DesktopWindow& window, fw::DesktopUIControl& control) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    control.SetFocus();
    ASSERT_TRUE(control.HasFocus());
  }
};

TEST_F(ButtonKeys, InTheRestoreWindowCopyPathAnswersItsOwnKeys) {
  ClickControl(w().btnRestoreDataInstructions());
  ASSERT_EQ(OpenWindowsOf<winRestoreInstructions>().size(), 1u);
  winRestoreInstructions& r = *OpenWindowsOf<winRestoreInstructions>()[0];
  const QString path = folders_.DataFile();

  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    SCOPED_TRACE(key);
    services().SetClipboardText("something else");
    FocusIn(r, r.btnCopyPath());
    QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(services().Clipboard(), path);
    EXPECT_FALSE(r.IsClosed());
    EXPECT_TRUE(r.isVisible());
  }

  // Return in the text is a line break there; on "OK" it closes the window.
  FocusIn(r, r.TextArea1());
  r.TextArea1().QtTextEdit()->moveCursor(QTextCursor::End);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(r.TextArea1().Text().endsWith(path + "\n"));
  EXPECT_FALSE(r.IsClosed());
  FocusIn(r, r.btnOk());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(r.IsClosed());
}

TEST_F(ButtonKeys, InTheAboutWindowLicenseAgreementAnswersItsOwnKeys) {
  ClickControl(w().btnAbout());
  winAbout& about = winAbout::Instance();
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    SCOPED_TRACE(key);
    for (winLicense* l : OpenWindowsOf<winLicense>()) l->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(OpenWindowsOf<winLicense>().empty());
    FocusIn(about, about.btnLicense());
    QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(OpenWindowsOf<winLicense>().size(), 1u);
    EXPECT_TRUE(about.isVisible()) << "the about window stays";
  }
  // Return on "OK" hides it.
  FocusIn(about, about.Button1());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(about.isVisible());
  EXPECT_FALSE(about.IsClosed());
}

}  // namespace
}  // namespace vantrel::test
