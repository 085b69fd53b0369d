// DesktopToolbar: items in order, Pressed with the clicked item, disabled items, the holding window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>

#include "framework/core/Variant.h"
#include "framework/desktop/DesktopToolbar.h"
#include "framework/desktop/DesktopWindow.h"

namespace {

using fw::DesktopToolbar;
using fw::DesktopToolbarButton;
using fw::DesktopToolbarItem;

// A kit-style button class: its constructor designs it.
class UndoButton : public DesktopToolbarButton {
 public:
  // The caption and the disabled state are set before the item joins a toolbar, so the bar has to
  // show them as it finds them.
  UndoButton() {
    SetCaption("Undo");
    SetEnabled(false);
  }
};

// Reaches the QToolBar inside the control and the QToolButton Qt made for the action at `index`;
// QList::value gives a null action past the end.
QToolButton* ButtonWidget(DesktopToolbar& bar, int index) {
  auto* qbar = bar.findChild<QToolBar*>();
  return qobject_cast<QToolButton*>(qbar->widgetForAction(qbar->actions().value(index)));
}

TEST(toolbar_items, clicks_raise_pressed_with_the_item_and_disabled_items_stay_silent) {
  DesktopToolbar bar;
  bar.resize(300, 60);
  auto* back = new DesktopToolbarButton("Back");
  auto* undo = new UndoButton;
  bar.AddButton(back);
  bar.AddButton(undo);
  QList<DesktopToolbarItem*> pressed;
  // Captures `pressed` by reference; the list lives until the end of the test, past the bar's last
  // click.
  bar.Pressed = [&](DesktopToolbarItem* item) { pressed << item; };
  bar.show();
  QApplication::processEvents();

  EXPECT_EQ(bar.Count(), 2);
  EXPECT_EQ(bar.ButtonAt(0), back);
  EXPECT_EQ(bar.ButtonAt(1), undo);
  EXPECT_EQ(bar.ButtonAt(2), nullptr);
  EXPECT_EQ(bar.ButtonAt(-1), nullptr);
  // ButtonAt returns the UndoButton object itself, not a copy sliced to the base class.
  EXPECT_NE(dynamic_cast<UndoButton*>(bar.ButtonAt(1)), nullptr) << "items keep their class";
  EXPECT_EQ(fw::Variant(undo).ObjectAs<DesktopToolbarItem>(), undo);
  EXPECT_EQ(undo->Toolbar(), &bar);

  QTest::mouseClick(ButtonWidget(bar, 0), Qt::LeftButton);
  // Undo is still disabled from its constructor, so this click must not reach Pressed.
  QTest::mouseClick(ButtonWidget(bar, 1), Qt::LeftButton);
  EXPECT_EQ(pressed, (QList<DesktopToolbarItem*>{back})) << "the disabled Undo is not pressed";

  undo->SetEnabled(true);
  // Enabling and renaming after the item was added must both reach the existing tool button.
  undo->SetCaption("Revert");
  QTest::mouseClick(ButtonWidget(bar, 1), Qt::LeftButton);
  EXPECT_EQ(pressed, (QList<DesktopToolbarItem*>{back, undo}));
  EXPECT_EQ(ButtonWidget(bar, 1)->text(), "Revert") << "a caption change shows at once";

  // Removing index 0 moves Undo down to index 0.
  bar.RemoveButtonAt(0);
  EXPECT_EQ(bar.Count(), 1);
  EXPECT_EQ(bar.ButtonAt(0), undo);
}

// Window() must still return the window while the toolbar's own Closing runs, not only before it.
TEST(toolbar_items, the_toolbar_knows_its_window_and_closes_with_it) {
  auto* window = fw::DesktopWindow::Create<fw::DesktopWindow>();
  auto* bar = window->AddControl<DesktopToolbar>("Toolbar1");
  int closings = 0;
  bar->Closing = [&] {
    ++closings;
    EXPECT_EQ(bar->Window(), window) << "still in its window while closing";
  };
  EXPECT_EQ(bar->Window(), window);
  window->Close();
  // Closing the window raises the toolbar's Closing exactly once.
  EXPECT_EQ(closings, 1);
  QApplication::processEvents();
}

}  // namespace
