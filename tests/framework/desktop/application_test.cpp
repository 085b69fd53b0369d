// The application object (start-up order, exit codes, unhandled exceptions) and menus (the main window's
// menu bar, the Quit item running the main window's closing, Edit items acting on the focused field).

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <string>
#include <vector>

#include "framework/desktop/DesktopApplication.h"
#include "framework/desktop/DesktopLabel.h"
#include "framework/desktop/DesktopTextField.h"
#include "framework/desktop/DesktopWindow.h"
#include "framework/desktop/Menus.h"
#include "tests/support/ScriptedServicesFixture.h"

namespace {

using Log = std::vector<std::string>;

// Delivers every posted DeferredDelete event at once, so objects scheduled with deleteLater are
// destroyed before the test's locals go away instead of in some later event loop; the tests call
// it after closing windows.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A main window like the program's: its Closing quits.
class MainWindow : public fw::DesktopWindow {
 public:
  // The caller owns the log and it must outlive the window, since the Opening, Closing and label
  // handlers all write to it through this pointer.
  explicit MainWindow(Log* log) : log_(log) {}
  // Both pointers stay null until CreateControls runs; the tests read them right after
  // DesktopWindow::Create returns, so Create has already built the controls by then.
  fw::DesktopTextField* field = nullptr;
  fw::DesktopLabel* label = nullptr;

 protected:
  // The designed content size is 300 by 150; the menu-bar test expects Height() to stay 150 while
  // the Qt height grows by the bar.
  void Layout() override {
    SetWidth(300);
    SetHeight(150);
  }
  // Wires the handlers whose order the tests check: window Opening, then window Closing, then
  // label Closing.
  void CreateControls() override {
    field = AddControl<fw::DesktopTextField>(QStringLiteral("txtName"));
    field->SetBounds(10, 5, 200, 22);
    label = AddControl<fw::DesktopLabel>(QStringLiteral("lbl"));
    label->SetBounds(10, 40, 200, 20);
    // The expected logs put this entry after the window's own Closing entry, so a window's
    // controls close after the window's handler has run.
    label->Closing = [this] { log_->push_back("label Closing"); };
    Opening = [this] { log_->push_back("window Opening"); };
    // Reads the field while the window closes, so the log shows whether the handler saw the
    // field's text; Quit(0) here is what makes Run return 0 in the first test.
    Closing = [this] {
      log_->push_back("window Closing with " + field->Text().toStdString());
      fw::App().Quit(0);
    };
  }

 private:
  Log* log_;
};

// The application takes the bar through SetMenuBar; the tests find each item by the name set here,
// through Child.
fw::DesktopMenuBar* MakeMenuBar() {
  auto* bar = new fw::DesktopMenuBar();
  auto* file = new fw::DesktopMenuItem(QStringLiteral("&File"));
  file->SetName(QStringLiteral("FileMenu"));
  bar->AddMenu(file);
  auto* quit = new fw::DesktopQuitMenuItem(QStringLiteral("E&xit"));
  quit->SetName(QStringLiteral("FileQuit"));
  // The Quit item is added through a lookup by name, so the File menu's SetName must come before
  // this line.
  bar->Child(QStringLiteral("FileMenu"))->AddMenu(quit);
  auto* edit = new fw::DesktopMenuItem(QStringLiteral("&Edit"));
  edit->SetName(QStringLiteral("EditMenu"));
  bar->AddMenu(edit);
  // Rows of name, caption and shortcut; the caption "-" becomes a separator (listed as "-" in the
  // menu test), and an empty shortcut string is passed on as it is.
  const char* items[][3] = {
      {"EditUndo", "&Undo", "Ctrl+Z"},           {"EditSeparator1", "-", ""},       {"EditCut", "Cu&t", "Ctrl+X"},
      {"EditCopy", "&Copy", "Ctrl+C"},           {"EditPaste", "&Paste", "Ctrl+V"}, {"EditClear", "&Delete", ""},
      {"EditSelectAll", "Select &All", "Ctrl+A"}};
  for (const auto& i : items) {
    auto* item = new fw::DesktopMenuItem(QString::fromUtf8(i[1]));
    item->SetName(QString::fromUtf8(i[0]));
    item->SetShortcut(QString::fromUtf8(i[2]));
    edit->AddMenu(item);
  }
  return bar;
}

// The scripted-services fixture provides `services`, which the tests use to read shown messages
// and to set and read the clipboard.
class ApplicationTest : public testsupport::ScriptedServicesTest {};

TEST_F(ApplicationTest, RunRaisesOpeningBeforeTheDefaultViewAndQuitsWithZero) {
  Log log;
  int rc = -1;
  {
    // The application lives in an inner block so it is destroyed before rc and the log are
    // checked.
    fw::DesktopApplication app;
    app.SetMajorVersion(1);
    app.SetMinorVersion(4);
    app.SetStageCode(3);
    // Only the major and minor versions show in the four parts; the stage code 3 appears in none
    // of them.
    EXPECT_EQ(app.Version(), QStringLiteral("1.4.0.0"));
    app.Opening = [&] { log.push_back("app Opening"); };
    // Run raises Opening, then calls this default-view callback, then runs the event loop, and
    // returns the code given to Quit.
    rc = app.Run([&] {
      log.push_back("default view");
      // As the first window created it becomes the main window, and so gets the menu bar and the
      // Closing handler that quits.
      auto* w = fw::DesktopWindow::Create<MainWindow>(&log);
      EXPECT_TRUE(w->IsMainWindow());
      // The user closes the main window once the loop runs; its Closing quits.
      QTimer::singleShot(0, w, [w] { w->close(); });
    });
    // By the time Run returns, closing the main window has taken every window out of the
    // application's list.
    EXPECT_TRUE(app.Windows().isEmpty());
  }
  EXPECT_EQ(rc, 0);
  // Closing runs with an empty field (hence "with " and nothing after), and the label closes after
  // the window.
  const Log expected = {"app Opening", "default view", "window Opening", "window Closing with ", "label Closing"};
  EXPECT_EQ(log, expected);
}

TEST_F(ApplicationTest, AnExceptionDuringStartUpIsShownAndEndsWithNonZero) {
  fw::DesktopApplication app;
  // A throw from Opening stops start-up before the default-view callback, so madeView stays false.
  app.Opening = [] { throw fw::IOException(QStringLiteral("template missing")); };
  bool madeView = false;
  EXPECT_NE(app.Run([&] { madeView = true; }), 0);
  EXPECT_FALSE(madeView);
  // The shown message is "An exception of class <class> was not handled." followed by a blank line
  // and the exception's message.
  EXPECT_EQ(services->Messages(),
            QStringList{QStringLiteral("An exception of class IOException was not handled.\n\ntemplate missing")});
}

TEST_F(ApplicationTest, OnlyTheMainWindowShowsTheMenuBarAboveItsContent) {
  fw::DesktopApplication app;
  app.SetMenuBar(MakeMenuBar());
  Log log;
  // QPointer becomes null if the window is deleted; the first window created is the main window.
  QPointer<MainWindow> main = fw::DesktopWindow::Create<MainWindow>(&log);
  QPointer<MainWindow> other = fw::DesktopWindow::Create<MainWindow>(&log);
  EXPECT_EQ(app.MainWindow(), main.data());
  ASSERT_NE(main->QtMenuBar(), nullptr);
  // A second window of the same class gets no menu bar.
  EXPECT_EQ(other->QtMenuBar(), nullptr);
  const QList<QAction*> menus = main->QtMenuBar()->actions();
  ASSERT_EQ(menus.size(), 2);
  EXPECT_EQ(menus.at(0)->text(), QStringLiteral("&File"));
  QStringList edit;
  // Separators have no text, so they are written as "-" to compare with the captions from
  // MakeMenuBar.
  for (QAction* a : menus.at(1)->menu()->actions()) edit << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(edit, (QStringList{"&Undo", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "Select &All"}));
  // Designed coordinates are content coordinates: below the menu bar, and the content keeps its size.
  const int barHeight = main->QtMenuBar()->height();
  EXPECT_GT(barHeight, 0);
  // The designed (10, 5) is measured from below the bar: with a 24-pixel bar the field sits at
  // (10, 29) in the window.
  EXPECT_EQ(main->field->mapTo(main, QPoint(0, 0)), QPoint(10, 5 + barHeight));
  EXPECT_EQ(main->Height(), 150);
  // Height() gives the designed content height, height() the Qt widget height, which also holds
  // the bar.
  EXPECT_EQ(main->height(), 150 + barHeight);
  EXPECT_EQ(other->field->mapTo(other, QPoint(0, 0)), QPoint(10, 5));
  main->Close();
  // Closing the main window quits; flushing deletes destroys the closed windows before the
  // application goes away.
  FlushDeletes();
}

TEST_F(ApplicationTest, QuitMenuItemRunsTheMainWindowsClosing) {
  fw::DesktopApplication app;
  app.SetMenuBar(MakeMenuBar());
  Log log;
  QPointer<MainWindow> main = fw::DesktopWindow::Create<MainWindow>(&log);
  Log otherLog;
  QPointer<MainWindow> other = fw::DesktopWindow::Create<MainWindow>(&otherLog);
  // Text set before quitting shows in the log that Closing saw the field as the user left it.
  main->field->SetText(QStringLiteral("Ann"));
  // Drops the Opening entries so only what the Quit item causes is compared.
  log.clear();
  // The same action the File menu shows; triggering it runs the Quit item.
  app.MenuBar()->Child(QStringLiteral("FileMenu"))->Child(QStringLiteral("FileQuit"))->Action()->trigger();
  const Log expected = {"window Closing with Ann", "label Closing"};
  EXPECT_EQ(log, expected);
  EXPECT_TRUE(app.QuitRequested());
  EXPECT_EQ(app.ExitCode(), 0);
  // The second window writes to its own log, so its entries do not disturb `expected`, yet it is
  // closed too.
  EXPECT_TRUE(other->IsClosed());
  EXPECT_TRUE(app.Windows().isEmpty());
  FlushDeletes();
}

// Quit (and the Quit item) asks every window before it closes any: one that cancels keeps them all.
TEST_F(ApplicationTest, QuitAsksEveryWindowFirstAndStopsWhenOneCancels) {
  fw::DesktopApplication app;
  app.SetMenuBar(MakeMenuBar());
  Log log;
  QPointer<MainWindow> main = fw::DesktopWindow::Create<MainWindow>(&log);
  QPointer<MainWindow> other = fw::DesktopWindow::Create<MainWindow>(&log);
  std::vector<bool> asked;
  bool keepOpen = true;
  // Gets true when the application is quitting; returning true keeps this window, and with it
  // every other window, open.
  other->CancelClosing = [&](bool appQuitting) {
    asked.push_back(appQuitting);
    return keepOpen;
  };
  log.clear();
  QAction* quit = app.MenuBar()->Child(QStringLiteral("FileMenu"))->Child(QStringLiteral("FileQuit"))->Action();
  quit->trigger();
  // The quit asked this window once, with appQuitting true.
  EXPECT_EQ(asked, std::vector<bool>{true});
  // The main window's Closing would have logged, so an empty log shows no window closed before the
  // cancel.
  EXPECT_TRUE(log.empty()) << "nothing may close before every window has been asked";
  EXPECT_FALSE(app.QuitRequested());
  EXPECT_FALSE(main->IsClosed());
  EXPECT_FALSE(other->IsClosed());

  keepOpen = false;
  // Quit called directly takes the same path as the menu item: the window is asked again and, with
  // false returned, everything closes.
  app.Quit(0);
  EXPECT_EQ(asked, (std::vector<bool>{true, true}));
  EXPECT_TRUE(app.QuitRequested());
  EXPECT_TRUE(main->IsClosed());
  EXPECT_TRUE(other->IsClosed());
  FlushDeletes();
}

TEST_F(ApplicationTest, EditItemsActOnTheFocusedTextField) {
  fw::DesktopApplication app;
  fw::DesktopMenuBar* bar = MakeMenuBar();
  app.SetMenuBar(bar);
  Log log;
  QPointer<MainWindow> main = fw::DesktopWindow::Create<MainWindow>(&log);
  // Removes the handler that quits, so the Close at the end does not call Quit on the application.
  main->Closing.Disconnect();
  // The Edit items act on the focused field, and focus only counts inside the active window, so
  // the window is made active first.
  main->activateWindow();
  QApplication::setActiveWindow(main);
  main->field->SetFocus();
  ASSERT_TRUE(main->field->HasFocus());
  int changes = 0;
  main->field->TextChanged = [&] { ++changes; };
  fw::DesktopMenuItem* edit = bar->Child(QStringLiteral("EditMenu"));
  auto item = [&](const char* name) { return edit->Child(QString::fromUtf8(name)); };
  // Calls UpdateEnabledState before each read, since an item's enabled state is read only after it
  // is updated for the current focus, selection and clipboard.
  auto enabled = [&](const char* name) {
    edit->UpdateEnabledState();
    return item(name)->Action()->isEnabled();
  };

  EXPECT_FALSE(enabled("EditSelectAll"));  // nothing to select
  // The scripted clipboard takes the place of the system one; Paste reads from it and Cut writes
  // to it.
  services->SetClipboardText(QStringLiteral("Walking"));
  EXPECT_TRUE(enabled("EditPaste"));
  item("EditPaste")->Invoke();
  EXPECT_EQ(main->field->Text(), QStringLiteral("Walking"));
  // Each text change counts once: paste 1, cut 2, undo 3, delete 4, the total checked below.
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(enabled("EditCopy"));  // no selection yet
  item("EditSelectAll")->Invoke();
  EXPECT_TRUE(enabled("EditCopy"));
  item("EditCut")->Invoke();
  // Select All then Cut moved the whole text "Walking" to the clipboard and left the field empty.
  EXPECT_EQ(services->Clipboard(), QStringLiteral("Walking"));
  EXPECT_EQ(main->field->Text(), QString());
  item("EditUndo")->Invoke();
  EXPECT_EQ(main->field->Text(), QStringLiteral("Walking"));
  // Selects "Walk", the first four characters, so Delete leaves "ing".
  main->field->QtLineEdit()->setSelection(0, 4);
  item("EditClear")->Invoke();
  EXPECT_EQ(main->field->Text(), QStringLiteral("ing"));
  EXPECT_EQ(changes, 4);
  // A read-only field gives nothing to cut or paste.
  main->field->SetReadOnly(true);
  // A read-only field leaves Paste and Cut disabled even with text on the clipboard.
  EXPECT_FALSE(enabled("EditPaste"));
  EXPECT_FALSE(enabled("EditCut"));
  main->Close();
  FlushDeletes();
}

}  // namespace
