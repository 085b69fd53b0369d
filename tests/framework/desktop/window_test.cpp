// Windows: build order, Opening and Closing order, the closing sequence, anchors, implicit instances,
// Quit asked for during closing.

#include <gtest/gtest.h>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <string>
#include <vector>

#include "framework/core/Fonts.h"
#include "framework/desktop/DesktopApplication.h"
#include "framework/desktop/DesktopLabel.h"
#include "framework/desktop/DesktopTextField.h"
#include "framework/desktop/DesktopWindow.h"
#include "tests/support/ScriptedServicesFixture.h"

namespace {

using Log = std::vector<std::string>;

// Delivers the DeferredDelete events posted by closing, so objects scheduled for deletion go now
// and a QPointer to them reads null afterwards.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A window that logs every step of its build and of its closing.
class LogWindow : public fw::DesktopWindow {
 public:
  // The Log belongs to the caller and has to outlive the window; every handler writes through this
  // pointer.
  explicit LogWindow(Log* log) : log_(log) {}

  // Both stay nullptr until CreateControls runs.
  fw::DesktopTextField* field = nullptr;
  fw::DesktopLabel* label = nullptr;
  // IsOpened() as a control's and the window's Opening handlers saw it.
  std::vector<bool> openedDuringOpenings;

 protected:
  // Layout runs first in the build, before any control exists.
  void Layout() override {
    log_->push_back("Layout");
    SetTitle(QStringLiteral("Log"));
    SetWidth(300);
    SetHeight(200);
    // A deferred call made during the build must run after every Opening.
    QTimer::singleShot(0, qApp, [log = log_] { log->push_back("event loop"); });
  }
  // Creation order is txtName, then the plain object, then lblName; Objects() reports the same
  // order.
  void CreateControls() override {
    field = AddControl<fw::DesktopTextField>(QStringLiteral("txtName"));
    log_->push_back("create txtName");
    field->SetBounds(10, 10, 120, 22);
    field->Opening = [this] {
      log_->push_back("open txtName");
      openedDuringOpenings.push_back(IsOpened());
    };
    // The text is read when the control closes, which is after the window's Closing has run, so
    // the label shows what that handler wrote.
    field->Closing = [this] { log_->push_back("close txtName text=" + field->Text().toStdString()); };

    // A plain QObject is placed by name: it appears in Objects() but not in Controls().
    AddObject(new QObject(), QStringLiteral("Connection"));
    log_->push_back("create Connection");

    label = AddControl<fw::DesktopLabel>(QStringLiteral("lblName"));
    log_->push_back("create lblName");
    label->SetBounds(10, 40, 120, 20);
    // Logs whether `field` is set. It reads 1 because every control is created before any Opening
    // is raised.
    label->Opening = [this] { log_->push_back("open lblName, sees txtName=" + std::to_string(field != nullptr)); };
    label->Closing = [this] { log_->push_back("close lblName text=" + label->Text().toStdString()); };

    Opening = [this] {
      log_->push_back("window Opening");
      openedDuringOpenings.push_back(IsOpened());
    };
    // Reads the field and writes the label. This only works if the controls are still alive and
    // their own Closing has not yet run.
    Closing = [this] {
      // Everything is alive: the handler reads one control and writes another.
      log_->push_back("window Closing");
      label->SetText(QStringLiteral("saved ") + field->Text());
    };
  }

 private:
  Log* log_;
};

// Build runs Layout, creates the controls, raises each control's Opening in creation order, then
// the window's Opening, all before the event loop turns.
TEST(DesktopWindowTest, BuildsInOrderAndOpensBeforeTheEventLoopTurns) {
  Log log;
  QPointer<LogWindow> w = new LogWindow(&log);
  EXPECT_FALSE(w->IsOpened());
  // Build is called directly on a window made with new, not through Create.
  w->Build();
  const Log expected = {"Layout",         "create txtName", "create Connection",
                        "create lblName", "open txtName",   "open lblName, sees txtName=1",
                        "window Opening"};
  EXPECT_EQ(log, expected);
  EXPECT_TRUE(w->isVisible() && w->Visible());
  // Opened once the window's Opening has been raised: not yet while the Openings run.
  EXPECT_EQ(w->openedDuringOpenings, (std::vector<bool>{false, false}));
  EXPECT_TRUE(w->IsOpened());

  // This runs the zero-delay timer queued in Layout, which must come after everything Build
  // logged.
  QCoreApplication::processEvents();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "event loop");

  // Objects list everything placed, in creation order; Controls only the controls.
  QStringList objects, controls;
  for (QObject* o : w->Objects()) objects << o->objectName();
  for (fw::DesktopUIControl* c : w->Controls()) controls << c->Name();
  EXPECT_EQ(objects, (QStringList{"txtName", "Connection", "lblName"}));
  EXPECT_EQ(controls, (QStringList{"txtName", "lblName"}));
  // Name lookup ignores case: "LBLNAME" finds lblName.
  EXPECT_EQ(w->ControlNamed(QStringLiteral("LBLNAME")), w->label);
  // Asking for a control under the wrong type throws rather than returning null.
  EXPECT_THROW(w->ControlAs<fw::DesktopLabel>(QStringLiteral("txtName")), fw::NilObjectException);
  w->Close();
  FlushDeletes();
}

TEST(DesktopWindowTest, ClosingRunsOneSequenceWithEverythingAlive) {
  // Close by code and by the title bar's close button run the same sequence once.
  const std::vector<std::function<void(fw::DesktopWindow*)>> ways = {
      [](fw::DesktopWindow* w) { w->Close(); },
      [](fw::DesktopWindow* w) { w->close(); },
  };
  for (size_t i = 0; i < ways.size(); ++i) {
    SCOPED_TRACE(i);
    Log log;
    QPointer<LogWindow> w = fw::DesktopWindow::Create<LogWindow>(&log);
    w->field->SetText(QStringLiteral("Ann"));
    // The log is emptied so that only the closing sequence is compared.
    log.clear();

    ways[i](w);
    ways[i](w);  // a second request changes nothing
    const Log expected = {"window Closing", "close txtName text=Ann", "close lblName text=saved Ann"};
    EXPECT_EQ(log, expected);
    // The window is still alive right after the sequence, because deletion is deferred; only
    // FlushDeletes makes `w` null.
    ASSERT_TRUE(w);  // deleted later, not inside the sequence
    EXPECT_TRUE(w->IsClosed());
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(fw::DesktopWindow::OpenWindows().contains(w.data()));
    FlushDeletes();
    EXPECT_FALSE(w);
  }
}

// An exception from Closing leaves Close, yet the window still ends up closed and, after the
// flush, deleted.
TEST(DesktopWindowTest, ClosingHandlerThatThrowsStillEndsTheSequence) {
  Log log;
  QPointer<LogWindow> w = fw::DesktopWindow::Create<LogWindow>(&log);
  w->Closing = [] { throw fw::IOException(QStringLiteral("disk full")); };
  EXPECT_THROW(w->Close(), fw::IOException);
  EXPECT_TRUE(w->IsClosed());
  FlushDeletes();
  EXPECT_FALSE(w);
}

// A window with one control per anchor combination, designed at 300 by 200.
class AnchorWindow : public fw::DesktopWindow {
 public:
  // One control's anchors and the rectangle expected once the content is 100 wider and 60 taller
  // than its 300 by 200 design.
  struct Case {
    const char* name;
    bool left, top, right, bottom;
    QRect expected;  // after the content grows to 400 by 260
  };
  explicit AnchorWindow(std::vector<Case> cases) : cases_(std::move(cases)) {}

 protected:
  void Layout() override {
    SetWidth(300);
    SetHeight(200);
  }
  // Every label starts at (10, 20, 100, 50), so only its locks differ from case to case.
  void CreateControls() override {
    for (const Case& c : cases_) {
      auto* l = AddControl<fw::DesktopLabel>(QString::fromUtf8(c.name));
      l->SetBounds(10, 20, 100, 50);
      l->SetLocks(c.left, c.top, c.right, c.bottom);
    }
  }

 private:
  std::vector<Case> cases_;
};

// A right lock keeps the 190 pixels to the right edge, so growing by 100 widens a left-and-right
// control to 200 and moves a right-only one to x 110. A bottom lock keeps 130 pixels, so 60 more
// gives height 110 or y 80.
TEST(DesktopWindowTest, AnchorsKeepTheirDistancesFromTheDesignSize) {
  const std::vector<AnchorWindow::Case> cases = {
      {"leftTop", true, true, false, false, QRect(10, 20, 100, 50)},
      {"leftTopRight", true, true, true, false, QRect(10, 20, 200, 50)},
      {"topRight", false, true, true, false, QRect(110, 20, 100, 50)},
      {"leftTopBottom", true, true, false, true, QRect(10, 20, 100, 110)},
      {"allFour", true, true, true, true, QRect(10, 20, 200, 110)},
      {"rightBottom", false, false, true, true, QRect(110, 80, 100, 50)},
      {"none", false, false, false, false, QRect(10, 20, 100, 50)},
  };
  QPointer<AnchorWindow> w = fw::DesktopWindow::Create<AnchorWindow>(cases);
  w->resize(400, 260);
  EXPECT_EQ(w->Width(), 400);
  EXPECT_EQ(w->Height(), 260);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fw::DesktopUIControl* ctl = w->ControlNamed(QString::fromUtf8(c.name));
    EXPECT_EQ(QRect(ctl->Left(), ctl->Top(), ctl->Width(), ctl->Height()), c.expected);
  }
  // Back to the design size: every control is where it was designed.
  w->resize(300, 200);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fw::DesktopUIControl* ctl = w->ControlNamed(QString::fromUtf8(c.name));
    EXPECT_EQ(QRect(ctl->Left(), ctl->Top(), ctl->Width(), ctl->Height()), QRect(10, 20, 100, 50));
  }
  // A control moved by code keeps its new distances.
  fw::DesktopUIControl* stretch = w->ControlNamed(QStringLiteral("allFour"));
  // Moved in the 300 by 200 window, the control is now 170 from the right and 70 from the bottom.
  // At 350 by 250 that gives 350 - 30 - 170 = 150 and 250 - 30 - 70 = 150.
  stretch->SetBounds(30, 30, 100, 100);
  w->resize(350, 250);
  EXPECT_EQ(QRect(stretch->Left(), stretch->Top(), stretch->Width(), stretch->Height()), QRect(30, 30, 150, 150));
  w->Close();
  FlushDeletes();
}

// The design is 200 by 100, but the minimum of 260 by 120 wins. The label keeps 10 pixels on every
// side: 260 - 20 = 240 and 120 - 20 = 100.
TEST(DesktopWindowTest, MinimumSizeLargerThanTheDesignStretchesAnchoredControls) {
  class Small : public fw::DesktopWindow {
   protected:
    void Layout() override {
      SetWidth(200);
      SetHeight(100);
      SetMinimumWidth(260);
      SetMinimumHeight(120);
    }
    void CreateControls() override {
      auto* l = AddControl<fw::DesktopLabel>(QStringLiteral("lbl"));
      l->SetBounds(10, 10, 180, 80);
      l->SetLocks(true, true, true, true);
    }
  };
  QPointer<Small> w = fw::DesktopWindow::Create<Small>();
  EXPECT_EQ(w->Width(), 260);
  EXPECT_EQ(w->Height(), 120);
  fw::DesktopUIControl* l = w->ControlNamed(QStringLiteral("lbl"));
  EXPECT_EQ(l->Width(), 240);
  EXPECT_EQ(l->Height(), 100);
  w->Close();
  FlushDeletes();
}

TEST(DesktopWindowTest, VisibleAndEnabledReadTheControlsOwnSetting) {
  class Hidden : public fw::DesktopWindow {
   protected:
    // The window hides itself during Layout, so Create must not show it.
    void Layout() override { SetVisible(false); }
    void CreateControls() override {
      auto* parent = AddControl<fw::DesktopLabel>(QStringLiteral("parent"));
      parent->SetBounds(0, 0, 100, 100);
      auto* child = AddControl<fw::DesktopLabel>(QStringLiteral("child"));
      child->SetBounds(10, 10, 50, 20);
      child->SetDesignedParent(parent);
    }
  };
  QPointer<Hidden> w = fw::DesktopWindow::Create<Hidden>();
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(w->Visible());
  fw::DesktopUIControl* parent = w->ControlNamed(QStringLiteral("parent"));
  fw::DesktopUIControl* child = w->ControlNamed(QStringLiteral("child"));
  // Visible reports the control's own setting, not whether it is on screen.
  EXPECT_TRUE(child->Visible());  // the window is not shown, the control's setting is True
  // A designed parent is logical only: hiding or disabling it leaves the child as it is.
  parent->SetVisible(false);
  parent->SetEnabled(false);
  EXPECT_TRUE(child->Visible());
  EXPECT_TRUE(child->Enabled());
  EXPECT_TRUE(child->isEnabled());
  // The designed parent does not change the Qt parent: the child stays in the content area.
  EXPECT_EQ(child->parentWidget(), w->ContentArea());
  // Stacked above its parent (creation order).
  const QObjectList order = w->ContentArea()->children();
  // Among the content area's children, the parent comes before the child, in creation order.
  EXPECT_LT(order.indexOf(parent), order.indexOf(child));
  w->Close();
  FlushDeletes();
}

TEST(DesktopWindowTest, DefaultLocationTwoCentresOnTheMainScreenAndTitleBarButtonsAreHints) {
  class Centred : public fw::DesktopWindow {
   protected:
    void Layout() override {
      SetWidth(300);
      SetHeight(200);
      SetDefaultLocation(2);
      SetHasMaximizeButton(false);
      SetResizeable(false);
    }
  };
  QPointer<Centred> w = fw::DesktopWindow::Create<Centred>();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Within the window frame's few pixels.
  EXPECT_LE((w->geometry().center() - screen.center()).manhattanLength(), 4);
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
  // A window that cannot be resized has equal minimum and maximum sizes.
  EXPECT_EQ(w->minimumSize(), w->maximumSize());  // not resizeable: fixed size
  w->Close();
  FlushDeletes();
}

TEST(DesktopWindowTest, ControlsUseTheMappedFontInPixels) {
  struct FontCase {
    const char* name;
    double size;
    bool bold;
    int expectedPixels;
  };
  const std::vector<FontCase> cases = {
      {"System", 0, false, 12}, {"\"System\"", 28, true, 28}, {"Consolas", 16, false, 16}};
  QPointer<fw::DesktopWindow> w = fw::DesktopWindow::Create<fw::DesktopWindow>();
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The same name is used on each pass; the previous label is closed at the end of its pass.
    auto* l = w->AddControl<fw::DesktopLabel>(QStringLiteral("lbl"));
    l->SetFontName(QString::fromUtf8(c.name));
    l->SetFontSize(c.size);
    l->SetBold(c.bold);
    EXPECT_EQ(l->QtLabel()->font().pixelSize(), c.expectedPixels);
    EXPECT_EQ(l->QtLabel()->font().bold(), c.bold);
    EXPECT_EQ(l->QtLabel()->font().family(), fw::MapFontFamily(QString::fromUtf8(c.name)));
    l->Close();
  }
  w->Close();
  FlushDeletes();
}

// Counts constructions across the whole test, so `made` reaching 2 assumes no earlier Counted in
// this process.
class Counted : public fw::DesktopWindow {
 public:
  Counted() { ++made; }
  static inline int made = 0;
};

TEST(DesktopWindowTest, ImplicitInstanceIsReplacedOnlyWhenClosed) {
  // Repeated calls return the live instance; hiding it does not count as ending it.
  fw::DesktopWindow* first = &fw::ImplicitInstance<Counted>();
  EXPECT_EQ(&fw::ImplicitInstance<Counted>(), first);
  first->Hide();
  EXPECT_EQ(&fw::ImplicitInstance<Counted>(), first);  // hidden, still the live window
  first->Close();
  // Only a closed instance is replaced, by a newly constructed window.
  fw::DesktopWindow* second = &fw::ImplicitInstance<Counted>();
  EXPECT_NE(second, first);
  EXPECT_EQ(Counted::made, 2);
  second->Close();
  FlushDeletes();
}

// The static switch lets one test make the build fail and then succeed.
class FailingBuild : public fw::DesktopWindow {
 public:
  static inline bool fail = true;

 protected:
  void CreateControls() override {
    AddControl<fw::DesktopLabel>(QStringLiteral("lbl"));
    if (fail) throw fw::IOException(QStringLiteral("picture missing"));
  }
};

TEST(DesktopWindowTest, AnErrorWhileBuildingReachesTheCallerAndDiscardsTheWindow) {
  FailingBuild::fail = true;
  // The build error reaches the ImplicitInstance caller, and the half-built window is not left
  // among the open windows.
  EXPECT_THROW(fw::ImplicitInstance<FailingBuild>(), fw::IOException);
  EXPECT_TRUE(fw::DesktopWindow::OpenWindows().isEmpty());
  FailingBuild::fail = false;
  FailingBuild& w = fw::ImplicitInstance<FailingBuild>();  // made anew
  EXPECT_TRUE(w.IsBuilt());
  EXPECT_FALSE(w.IsClosed());
  w.Close();
  FlushDeletes();
}

class QuitTest : public testsupport::ScriptedServicesTest {};

TEST_F(QuitTest, QuitAskedForDuringClosingWaitsForTheSequence) {
  fw::DesktopApplication app;
  Log log;
  QPointer<LogWindow> main = fw::DesktopWindow::Create<LogWindow>(&log);
  Log otherLog;
  QPointer<LogWindow> other = fw::DesktopWindow::Create<LogWindow>(&otherLog);
  // Windows() lists the application's windows in creation order.
  EXPECT_EQ(app.Windows(), (QList<fw::DesktopWindow*>{main.data(), other.data()}));
  main->Closing = [&] {
    log.push_back("window Closing");
    // Quit is asked for inside main's Closing. It is recorded at once, but the other window stays
    // open until main's sequence has finished.
    app.Quit(0);
    log.push_back(app.QuitRequested() ? "quit asked" : "no quit");
    log.push_back(other->IsClosed() ? "other closed" : "other open");
  };
  log.clear();
  otherLog.clear();
  main->Close();
  // main's controls close with empty texts because nothing was typed into them.
  const Log expected = {"window Closing", "quit asked", "other open", "close txtName text=", "close lblName text="};
  EXPECT_EQ(log, expected);
  // After the sequence the quit closed the other window, with its own sequence.
  ASSERT_TRUE(other);
  EXPECT_TRUE(other->IsClosed());
  EXPECT_EQ(otherLog.front(), "window Closing");
  EXPECT_TRUE(app.Windows().isEmpty());
  EXPECT_EQ(app.ExitCode(), 0);
  FlushDeletes();
}

}  // namespace

namespace {

// first's Closing throws during Quit(3). The quit still closes both windows and keeps exit code 3,
// and the exception is reported once as a message instead of ending the quit.
TEST_F(QuitTest, AWindowWhoseClosingFailsDoesNotStopTheQuit) {
  fw::DesktopApplication app;
  Log log;
  QPointer<LogWindow> first = fw::DesktopWindow::Create<LogWindow>(&log);
  QPointer<LogWindow> second = fw::DesktopWindow::Create<LogWindow>(&log);
  first->Closing = [] { throw fw::IOException(QStringLiteral("cannot write settings")); };
  app.Quit(3);
  EXPECT_TRUE(app.Windows().isEmpty());
  EXPECT_TRUE(first->IsClosed() && second->IsClosed());
  EXPECT_EQ(app.ExitCode(), 3);
  EXPECT_EQ(services->Messages(),
            QStringList{QStringLiteral("An exception of class IOException was not handled.\n\ncannot write settings")});
  FlushDeletes();
}

}  // namespace
