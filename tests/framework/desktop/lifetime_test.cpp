// Every control class can end at any time (deleted outright, closed, or closed with its window), also
// while one of its inner widgets has the keyboard focus, without raising anything from a control that
// is being destroyed. Run under valgrind or a sanitizer to see any call back into a destroyed control.

#include <gtest/gtest.h>
#include <QApplication>
#include <QPointer>
#include <QTest>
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
#include "framework/desktop/Segment.h"
#include "framework/plugins/DesktopCustomButton.h"
#include "tests/support/ScriptedServicesFixture.h"

namespace {

// Runs every pending deleteLater deletion now, so a closed control or window is really gone when
// its QPointer is checked.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// One control class with a factory that adds, places and fills one instance of it.
struct ControlClass {
  const char* name;
  std::function<fw::DesktopUIControl*(fw::DesktopWindow&)> make;  // placed, with some content
};

template <typename T>
T* Place(fw::DesktopWindow& w) {
  // Every instance is named "ctl". Each window holds only one of them, next to the "other" field.
  T* c = w.AddControl<T>(QStringLiteral("ctl"));
  c->SetBounds(10, 10, 200, 120);
  return c;
}

const std::vector<ControlClass>& ControlClasses() {
  // Built once. Twenty classes, each run through the four endings: 80 windows in all.
  static const std::vector<ControlClass> classes = {
      {"Label", [](auto& w) { return Place<fw::DesktopLabel>(w); }},
      {"TextField", [](auto& w) { return Place<fw::DesktopTextField>(w); }},
      {"TextArea", [](auto& w) { return Place<fw::DesktopTextArea>(w); }},
      {"SearchField", [](auto& w) { return Place<fw::DesktopSearchField>(w); }},
      {"Button", [](auto& w) { return Place<fw::DesktopButton>(w); }},
      {"BevelButton", [](auto& w) { return Place<fw::DesktopBevelButton>(w); }},
      {"CustomButton", [](auto& w) { return Place<fw::DesktopCustomButton>(w); }},
      {"CheckBox", [](auto& w) { return Place<fw::DesktopCheckBox>(w); }},
      {"Slider", [](auto& w) { return Place<fw::DesktopSlider>(w); }},
      {"ComboBox",
       [](auto& w) {
         auto* c = Place<fw::DesktopComboBox>(w);
         c->SetInitialValue(QStringLiteral("one\ntwo"));
         c->SetSelectedRowIndex(1);
         return c;
       }},
      {"PopupMenu",
       [](auto& w) {
         auto* c = Place<fw::DesktopPopupMenu>(w);
         c->SetInitialValue(QStringLiteral("one\ntwo"));
         c->SetSelectedRowIndex(0);
         return c;
       }},
      {"RadioGroup",
       [](auto& w) {
         auto* c = Place<fw::DesktopRadioGroup>(w);
         c->SetInitialValue(QStringLiteral("one\ntwo"));
         c->SetSelectedIndex(1);
         return c;
       }},
      {"RadioButton", [](auto& w) { return Place<fw::DesktopRadioButton>(w); }},
      {"DateTimePicker", [](auto& w) { return Place<fw::DesktopDateTimePicker>(w); }},
      {"ImageViewer", [](auto& w) { return Place<fw::DesktopImageViewer>(w); }},
      {"ListBox",
       [](auto& w) {
         auto* c = Place<fw::DesktopListBox>(w);
         c->SetColumnCount(2);
         c->SetHasHeader(true);
         c->AddRow(QStringList{"a", "b"});
         c->AddRow(QStringList{"c", "d"});
         c->SetSelectedRowIndex(1);
         return c;
       }},
      {"SegmentedButton",
       [](auto& w) {
         auto* c = Place<fw::DesktopSegmentedButton>(w);
         c->AddSegment(new fw::Segment(QStringLiteral("one")));
         c->AddSegment(new fw::Segment(QStringLiteral("two")));
         return c;
       }},
      {"Toolbar",
       [](auto& w) {
         auto* c = Place<fw::DesktopToolbar>(w);
         c->AddButton(new fw::DesktopToolbarButton(QStringLiteral("one")));
         return c;
       }},
      {"Canvas", [](auto& w) { return Place<fw::DesktopCanvas>(w); }},
      {"Separator", [](auto& w) { return Place<fw::DesktopSeparator>(w); }},
  };
  return classes;
}

// Adds nothing to the scripted-services fixture.
class LifetimeTest : public testsupport::ScriptedServicesTest {};

TEST_F(LifetimeTest, every_control_class_ends_cleanly_and_raises_nothing_while_destroyed) {
  enum class Ending { Delete, Close, CloseWindow, DeleteWindow };
  const std::vector<std::pair<const char*, Ending>> endings = {{"deleted", Ending::Delete},
                                                               {"closed", Ending::Close},
                                                               {"window closed", Ending::CloseWindow},
                                                               {"window deleted at exit", Ending::DeleteWindow}};
  for (const ControlClass& cls : ControlClasses()) {
    for (const auto& [endingName, ending] : endings) {
      SCOPED_TRACE(std::string(cls.name) + " " + endingName);
      // Both pointers are QPointers, so they read null once their object is destroyed by any of
      // the endings.
      QPointer<fw::DesktopWindow> w = fw::DesktopWindow::Create<fw::DesktopWindow>();
      w->SetWidth(300);
      w->SetHeight(200);
      QPointer<fw::DesktopUIControl> c = cls.make(*w);
      // A sibling that takes the focus once the control is gone.
      auto* other = w->AddControl<fw::DesktopTextField>(QStringLiteral("other"));
      other->SetBounds(10, 150, 100, 22);
      w->Show();
      QApplication::setActiveWindow(w);
      // Processing events lets the focus really arrive, so every ending happens while the control
      // or one of its inner widgets holds it.
      c->SetFocus();
      QApplication::processEvents();

      // The handlers record events only once this flag is set, just before the destruction starts.
      // Events during a regular Close before that are allowed.
      bool destroying = false;
      std::vector<std::string> raisedWhileDestroyed;
      int closings = 0;
      c->FocusLost = [&] {
        if (destroying) raisedWhileDestroyed.push_back("FocusLost");
      };
      c->FocusReceived = [&] {
        if (destroying) raisedWhileDestroyed.push_back("FocusReceived");
      };
      c->Closing = [&] {
        ++closings;
        if (destroying) raisedWhileDestroyed.push_back("Closing");
      };
      // Selection handlers are attached only to controls that cast to the kinds that have them.
      if (auto* list = qobject_cast<fw::DesktopListBox*>(c.data()))
        list->SelectionChanged = [&] {
          if (destroying) raisedWhileDestroyed.push_back("SelectionChanged");
        };
      if (auto* combo = qobject_cast<fw::DesktopChoiceControl*>(c.data()))
        combo->SelectionChanged = [&](fw::DesktopMenuItem*) {
          if (destroying) raisedWhileDestroyed.push_back("SelectionChanged");
        };
      if (auto* group = qobject_cast<fw::DesktopRadioGroup*>(c.data()))
        group->SelectionChanged = [&](fw::DesktopRadioButton*) {
          if (destroying) raisedWhileDestroyed.push_back("SelectionChanged");
        };

      // Close must raise Closing once and take the control off the window's list. Closing the
      // window raises it once for the control. Deleting the window outright raises no Closing at
      // all.
      switch (ending) {
        case Ending::Delete:
          destroying = true;
          delete c.data();
          break;
        case Ending::Close:
          c->Close();
          EXPECT_EQ(closings, 1);
          EXPECT_FALSE(w->Controls().contains(c.data()));
          destroying = true;
          break;
        case Ending::CloseWindow:
          w->Close();
          EXPECT_EQ(closings, 1);
          destroying = true;
          break;
        case Ending::DeleteWindow:  // as the application deletes the windows left at its end
          destroying = true;
          delete w.data();
          EXPECT_EQ(closings, 0);
          break;
      }
      FlushDeletes();
      // Events still queued for the destroyed control run here, where a sanitizer can catch them.
      QApplication::processEvents();  // queued work of the control must not outlive it
      // In all four endings the control must be destroyed by now.
      EXPECT_FALSE(c);
      EXPECT_EQ(raisedWhileDestroyed, std::vector<std::string>{});
      // Where the window survives, only the sibling field may remain. Closing and flushing it
      // keeps the next round from starting with an extra window.
      if (w) {
        EXPECT_EQ(w->Controls(), (QList<fw::DesktopUIControl*>{other}));
        w->Close();
        FlushDeletes();
      }
    }
  }
}

}  // namespace
