// Keyboard focus order: Tab and Shift+Tab walk every enabled, visible, focusable control of a window
// once, by tab index (creation order breaks ties; a designed child follows its designed parent), and
// wrap at the end. A radio group is one stop at its selected button; the date picker's sections and a
// text area that takes tabs keep their own keys.

#include <gtest/gtest.h>
#include <QApplication>
#include <QDateTimeEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/desktop/DesktopButton.h"
#include "framework/desktop/DesktopCanvas.h"
#include "framework/desktop/DesktopCheckBox.h"
#include "framework/desktop/DesktopComboBox.h"
#include "framework/desktop/DesktopDateTimePicker.h"
#include "framework/desktop/DesktopImageViewer.h"
#include "framework/desktop/DesktopLabel.h"
#include "framework/desktop/DesktopListBox.h"
#include "framework/desktop/DesktopRadioGroup.h"
#include "framework/desktop/DesktopSearchField.h"
#include "framework/desktop/DesktopSegmentedButton.h"
#include "framework/desktop/DesktopSeparator.h"
#include "framework/desktop/DesktopSlider.h"
#include "framework/desktop/DesktopTextArea.h"
#include "framework/desktop/DesktopTextField.h"
#include "framework/desktop/DesktopToolbar.h"
#include "framework/desktop/DesktopWindow.h"
#include "framework/desktop/Keys.h"
#include "framework/desktop/Segment.h"
#include "framework/plugins/DesktopCustomButton.h"
#include "tests/support/ScriptedServicesFixture.h"

namespace {

// One control to create for the focus tests: its name, the tab index it is given after creation,
// and a factory that adds it to the window with whatever content makes it usable.
struct Placed {
  const char* name;
  int tabIndex;
  std::function<fw::DesktopUIControl*(fw::DesktopWindow&, const QString&)> make;
};

// Lets every factory lambda add a control of type T under the name it is handed, keeping the table
// entries short.
template <typename T>
T* Make(fw::DesktopWindow& w, const QString& name) {
  return w.AddControl<T>(name);
}

// One control of every class, created in an order unlike their tab order, with ties.
const std::vector<Placed>& EveryClass() {
  // Built once and shared by every OpenWindow call. Ties are deliberate: button and bevel both get
  // 8, radios and solo both get 12, so creation order has to decide between them. Label, segments,
  // toolbar, image and separator are created with tab indices but never appear in kDesigned, so
  // the tests expect them never to be stops.
  static const std::vector<Placed> placed = {
      {"canvas", 15,
       [](auto& w, auto& n) {
         auto* c = Make<fw::DesktopCanvas>(w, n);
         // Focus is turned on so the canvas becomes a stop; with index 15 it is the last one in
         // kDesigned.
         c->SetAllowFocus(true);
         return c;
       }},
      {"label", 0, [](auto& w, auto& n) { return Make<fw::DesktopLabel>(w, n); }},
      {"combo", 7,
       [](auto& w, auto& n) {
         auto* c = Make<fw::DesktopComboBox>(w, n);
         // Two rows, so the combo has content like the popup menu.
         c->SetInitialValue(QStringLiteral("one\ntwo"));
         return c;
       }},
      {"field", 1, [](auto& w, auto& n) { return Make<fw::DesktopTextField>(w, n); }},
      {"radios", 12,
       [](auto& w, auto& n) {
         auto* c = Make<fw::DesktopRadioGroup>(w, n);
         c->SetInitialValue(QStringLiteral("a\nb\nc"));
         // The middle of three buttons is selected, so Tab enters the group at ItemAt(1) in
         // RadioGroupIsOneStopAndArrowsMoveWithinIt.
         c->SetSelectedIndex(1);
         return c;
       }},
      {"area", 5,
       [](auto& w, auto& n) {
         auto* c = Make<fw::DesktopTextArea>(w, n);
         // With tabs off, Tab leaves the area. ControlsKeepTheirOwnKeys turns tabs on to check the
         // opposite case.
         c->SetAllowTabs(false);
         return c;
       }},
      {"segments", 13,
       [](auto& w, auto& n) {
         auto* c = Make<fw::DesktopSegmentedButton>(w, n);
         c->AddSegment(new fw::Segment(QStringLiteral("one")));
         c->AddSegment(new fw::Segment(QStringLiteral("two")));
         return c;
       }},
      {"button", 8, [](auto& w, auto& n) { return Make<fw::DesktopButton>(w, n); }},
      {"list", 3,
       [](auto& w, auto& n) {
         auto* c = Make<fw::DesktopListBox>(w, n);
         c->SetColumnCount(2);
         c->AddRow(QStringList{"a", "b"});
         return c;
       }},
      {"picker", 4, [](auto& w, auto& n) { return Make<fw::DesktopDateTimePicker>(w, n); }},
      {"bevel", 8, [](auto& w, auto& n) { return Make<fw::DesktopBevelButton>(w, n); }},
      {"toolbar", 14,
       [](auto& w, auto& n) {
         auto* c = Make<fw::DesktopToolbar>(w, n);
         c->AddButton(new fw::DesktopToolbarButton(QStringLiteral("one")));
         return c;
       }},
      {"popup", 6,
       [](auto& w, auto& n) {
         auto* c = Make<fw::DesktopPopupMenu>(w, n);
         c->SetInitialValue(QStringLiteral("one\ntwo"));
         c->SetSelectedRowIndex(0);
         return c;
       }},
      {"search", 2, [](auto& w, auto& n) { return Make<fw::DesktopSearchField>(w, n); }},
      {"image", 17, [](auto& w, auto& n) { return Make<fw::DesktopImageViewer>(w, n); }},
      {"custom", 9,
       [](auto& w, auto& n) {
         auto* c = Make<fw::DesktopCustomButton>(w, n);
         // Accepting focus makes the custom button a stop at index 9, between bevel and check.
         c->SetAcceptFocus(true);
         return c;
       }},
      {"separator", 16, [](auto& w, auto& n) { return Make<fw::DesktopSeparator>(w, n); }},
      {"check", 10, [](auto& w, auto& n) { return Make<fw::DesktopCheckBox>(w, n); }},
      {"slider", 11, [](auto& w, auto& n) { return Make<fw::DesktopSlider>(w, n); }},
      {"solo", 12, [](auto& w, auto& n) { return Make<fw::DesktopRadioButton>(w, n); }},
  };
  return placed;
}

// Each test gets a freshly opened window from SetUp. TearDown closes it before the base fixture's
// own teardown runs.
class FocusOrderTest : public testsupport::ScriptedServicesTest {
 protected:
  void SetUp() override { OpenWindow(); }
  void TearDown() override {
    CloseWindow();
    testsupport::ScriptedServicesTest::TearDown();
  }

 public:
  // Creates one control of every class in EveryClass order and activates the window. The tab index
  // is set after the control has been placed, so the order comes only from the indices and the
  // creation sequence.
  void OpenWindow() {
    window = fw::DesktopWindow::Create<fw::DesktopWindow>();
    window->SetWidth(760);
    window->SetHeight(420);
    int i = 0;
    for (const Placed& p : EveryClass()) {
      fw::DesktopUIControl* c = p.make(*window, QString::fromUtf8(p.name));
      // Lays the controls out in a grid of five 150x100 cells per row. For example, the seventh
      // entry (i = 6) lands at x = 10 + 1*150 = 160 and y = 10 + 1*100 = 110. The 20 entries fill
      // four rows.
      c->SetBounds(10 + (i % 5) * 150, 10 + (i / 5) * 100, 140, 90);
      c->SetTabIndex(p.tabIndex);
      ++i;
    }
    window->Show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    // On failure this ASSERT returns only from OpenWindow; the calling test keeps running against
    // a window that is not active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }
  // The window pointer is a QPointer, so it reads null once the window is gone and Close is
  // skipped. Sending the posted DeferredDelete events runs pending deleteLater deletions now, so
  // the old window and its controls do not linger into the next OpenWindow.
  void CloseWindow() {
    if (window) window->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The dynamic_cast gives null when the named control is not a T. Callers dereference the result
  // directly.
  template <typename T = fw::DesktopUIControl>
  T* C(const char* name) const {
    return dynamic_cast<T*>(window->ControlNamed(QString::fromUtf8(name)));
  }
  // Walk records "(none)" when no control holds the focus, so a lost focus shows up in the
  // compared text instead of crashing.
  QString FocusName() const {
    fw::DesktopUIControl* c = window->Focus();
    return c ? c->Name() : QStringLiteral("(none)");
  }
  // The key goes to the widget Qt considers focused, not to the framework control, so it passes
  // through Qt's own focus handling. With no focus widget nothing is sent.
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (QWidget* f = QApplication::focusWidget()) QTest::keyClick(f, key, modifiers);
  }
  // The control with the focus before each of `presses` Tab (or Shift+Tab) presses, one text.
  std::string Walk(Qt::KeyboardModifiers modifiers, int presses) const {
    // Calling this with presses = stops + 1 makes the last recorded name show where the focus
    // lands after wrapping past the final stop.
    QStringList visited;
    for (int i = 0; i < presses; ++i) {
      visited << FocusName();
      Press(Qt::Key_Tab, modifiers);
    }
    return visited.join(QStringLiteral(" > ")).toStdString();
  }

  QPointer<fw::DesktopWindow> window;
};

// One scenario: a change applied to the fresh window, and the stops Tab must visit starting from
// the first one.
struct OrderCase {
  const char* name;
  std::function<void(FocusOrderTest&)> change;  // applied after the window opened
  QStringList stops;
};

// Sorted by tab index, with ties broken by creation order. Button (8, created 8th) comes before
// bevel (8, created 11th), and radios (12, created 5th) before solo (12, created last). Label has
// index 0 but is not a stop.
const QStringList kDesigned = {"field", "search", "list",  "picker", "area",   "popup", "combo", "button",
                               "bevel", "custom", "check", "slider", "radios", "solo",  "canvas"};

TEST_F(FocusOrderTest, TabAndShiftTabVisitEveryStopOnceAndWrap) {
  const std::vector<OrderCase> cases = {
      {"as designed", [](FocusOrderTest&) {}, kDesigned},
      {"disabled, hidden, no tab stop or no focus skipped",
       [](FocusOrderTest& t) {
         // Each line removes one stop in a different way. The expected list keeps only the
         // untouched focusable controls.
         t.C("field")->SetEnabled(false);
         t.C("combo")->SetVisible(false);
         t.C("check")->SetTabStop(false);
         t.C("slider")->SetAllowFocus(false);
         t.C("radios")->SetTabStop(false);  // reaches its buttons
         t.C("canvas")->SetAllowFocus(false);
         t.C<fw::DesktopCustomButton>("custom")->SetAcceptFocus(false);
       },
       {"search", "list", "picker", "area", "popup", "button", "bevel", "solo"}},
      {"read-only text stays a stop",
       [](FocusOrderTest& t) {
         // Read-only text fields and areas still take the focus, so the order matches kDesigned
         // unchanged.
         t.C<fw::DesktopTextField>("field")->SetReadOnly(true);
         t.C<fw::DesktopTextArea>("area")->SetReadOnly(true);
       },
       kDesigned},
      {"tab index changed after opening",
       [](FocusOrderTest& t) {
         // Area at 0 goes first because label, which also has 0, is no stop.
         t.C("area")->SetTabIndex(0);
         t.C("canvas")->SetTabIndex(1);  // ties with field, created earlier
       },
       {"area", "canvas", "field", "search", "list", "picker", "popup", "combo", "button", "bevel", "custom", "check",
        "slider", "radios", "solo"}},
      {"designed children follow their parent",
       [](FocusOrderTest& t) {
         // Once they are children of canvas, field and search move right after their parent,
         // keeping their own order by index (1, then 2), while canvas keeps its place at the end.
         t.C("search")->SetDesignedParent(t.C("canvas"));
         t.C("field")->SetDesignedParent(t.C("canvas"));
       },
       {"list", "picker", "area", "popup", "combo", "button", "bevel", "custom", "check", "slider", "radios", "solo",
        "canvas", "field", "search"}},
      {"a group with every button disabled is skipped",
       [](FocusOrderTest& t) {
         auto* g = t.C<fw::DesktopRadioGroup>("radios");
         // Disabling every button leaves the group nothing to focus, so "radios" drops out while
         // "solo" stays.
         for (int i = 0; i < g->Count(); ++i) g->ItemAt(i)->SetEnabled(false);
       },
       {"field", "search", "list", "picker", "area", "popup", "combo", "button", "bevel", "custom", "check", "slider",
        "solo", "canvas"}},
      {"one stop left keeps the focus",
       [](FocusOrderTest& t) {
         // Only search stays enabled, so both walks read "search > search": Tab must come back to
         // the same control.
         for (fw::DesktopUIControl* c : t.window->Controls())
           if (c->Name() != "search") c->SetEnabled(false);
       },
       {"search"}},
  };
  // Every case reopens a fresh window so no earlier change carries over. The focus is set
  // explicitly on the first stop before each walk.
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    CloseWindow();
    OpenWindow();
    c.change(*this);
    QStringList forward = c.stops;
    // The first stop is appended to the expected list to check the wrap. For kDesigned the forward
    // text ends with "canvas > field".
    forward << c.stops.first();
    C(c.stops.first().toUtf8().constData())->SetFocus();
    EXPECT_EQ(Walk(Qt::NoModifier, static_cast<int>(forward.size())), forward.join(" > ").toStdString());
    QStringList backward = forward;
    // The reversed list still starts and ends at the first stop. For kDesigned it reads field >
    // canvas > solo > … > search > field, so Shift+Tab from the first stop must wrap to the last
    // one.
    std::reverse(backward.begin(), backward.end());
    C(c.stops.first().toUtf8().constData())->SetFocus();
    EXPECT_EQ(Walk(Qt::ShiftModifier, static_cast<int>(backward.size())), backward.join(" > ").toStdString());
  }
}

// Qt's own focus chain, which gives the focus when the window becomes active, follows the same order.
TEST_F(FocusOrderTest, ActivatedWindowFocusesItsFirstStop) { EXPECT_EQ(FocusName().toStdString(), "field"); }

// Tab enters a radio group at its selected button (the first or last usable one when none is
// selected); arrows move within the group and select, as in any exclusive group, without leaving it.
TEST_F(FocusOrderTest, RadioGroupIsOneStopAndArrowsMoveWithinIt) {
  auto* g = C<fw::DesktopRadioGroup>("radios");
  auto focused = [] { return QApplication::focusWidget(); };
  int changes = 0;
  // Counts selections. Only the two arrow presses that move the selection should count; Down on
  // the last button must not.
  g->SelectionChanged = [&](fw::DesktopRadioButton*) { ++changes; };

  // Slider has index 11 and the group 12, so one Tab from slider enters the group.
  C("slider")->SetFocus();
  Press(Qt::Key_Tab);
  EXPECT_EQ(focused(), g->ItemAt(1)->QtRadioButton());
  Press(Qt::Key_Down);
  EXPECT_EQ(focused(), g->ItemAt(2)->QtRadioButton());
  EXPECT_EQ(g->SelectedIndex(), 2);
  Press(Qt::Key_Down);  // the last button: nothing more
  EXPECT_EQ(focused(), g->ItemAt(2)->QtRadioButton());
  Press(Qt::Key_Up);
  EXPECT_EQ(focused(), g->ItemAt(1)->QtRadioButton());
  EXPECT_EQ(g->SelectedIndex(), 1);
  EXPECT_EQ(changes, 2);

  // With no selection and the first button disabled, Tab from slider must land on the first usable
  // button, 1. Shift+Tab from solo, which shares index 12 but was created later, must land on the
  // last usable button, 2.
  g->SetSelectedIndex(-1);
  g->ItemAt(0)->SetEnabled(false);
  C("slider")->SetFocus();
  Press(Qt::Key_Tab);
  EXPECT_EQ(focused(), g->ItemAt(1)->QtRadioButton());
  C("solo")->SetFocus();
  Press(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(focused(), g->ItemAt(2)->QtRadioButton());
  EXPECT_EQ(g->SelectedIndex(), -1);  // moving the focus selects nothing
}

// Keys a control keeps: arrows step through the date picker's sections (Tab leaves it), a text area
// that allows tabs types one, and a KeyDown handler that swallows Tab keeps the focus.
TEST_F(FocusOrderTest, ControlsKeepTheirOwnKeys) {
  // The picker is focused before any section is chosen. Right must move between its sections
  // without the focus leaving it.
  auto* picker = C<fw::DesktopDateTimePicker>("picker");
  picker->SetFocus();
  QDateTimeEdit* edit = picker->QtEdit();
  edit->setCurrentSectionIndex(0);
  // The loop stops at the first section change. The 40-press cap keeps it from running forever if
  // Right never moves the section.
  for (int i = 0; i < 40 && edit->currentSectionIndex() == 0; ++i) Press(Qt::Key_Right);
  EXPECT_GT(edit->currentSectionIndex(), 0);
  EXPECT_EQ(FocusName().toStdString(), "picker");

  auto* area = C<fw::DesktopTextArea>("area");
  // With tabs allowed, Tab types into the area. The window is fresh, so the text is exactly one
  // tab character.
  area->SetAllowTabs(true);
  area->SetFocus();
  Press(Qt::Key_Tab);
  EXPECT_EQ(FocusName().toStdString(), "area");
  EXPECT_EQ(area->Text().toStdString(), "\t");

  // KeyDown sees Tab once before the focus moves, on a control built on a Qt widget and on one drawn
  // by itself; swallowed, the key moves nothing.
  for (const char* name : {"field", "custom"}) {
    SCOPED_TRACE(name);
    fw::DesktopUIControl* c = C(name);
    int tabs = 0;
    bool swallow = true;
    // Returning true swallows the key. The counter also sees Shift+Tab, which this handler is
    // evidently handed as the Tab key text, since three presses must give tabs == 3.
    c->KeyDown = [&](const QString& key) {
      if (key == fw::Keys::Text(fw::Keys::Tab)) ++tabs;
      return swallow && key == fw::Keys::Text(fw::Keys::Tab);
    };
    c->SetFocus();
    // Both swallowed presses, forward and backward, must leave the focus where it is.
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(FocusName().toStdString(), name);
    swallow = false;
    // With swallowing off, the third Tab is still counted and now moves the focus away.
    Press(Qt::Key_Tab);
    EXPECT_NE(FocusName().toStdString(), name);
    EXPECT_EQ(tabs, 3);
  }
}

}  // namespace
