// The menu bar's structure: File (Exit), Edit (eight entries), Help (empty).
#include <gtest/gtest.h>
#include <QAction>

#include "app/MainMenuBar.h"

namespace vantrel::test {
namespace {

// One expected menu item: menu is the Name of its parent menu, a text of "-" marks a separator,
// and quitItem says the item must be a fw::DesktopQuitMenuItem.
struct ItemRow {
  const char* menu;
  const char* name;
  const char* text;
  const char* shortcut;
  bool quitItem;
};

// Rows are in display order within each menu, and the check walks them with one counter per menu,
// so moving a row within its menu moves the position it is compared at.
const ItemRow kDesign[] = {
    {"FileMenu", "FileQuit", "E&xit", "", true},
    {"EditMenu", "EditUndo", "&Undo", "Ctrl+Z", false},
    {"EditMenu", "EditSeparator1", "-", "", false},
    {"EditMenu", "EditCut", "Cu&t", "Ctrl+X", false},
    {"EditMenu", "EditCopy", "&Copy", "Ctrl+C", false},
    {"EditMenu", "EditPaste", "&Paste", "Ctrl+V", false},
    {"EditMenu", "EditClear", "&Delete", "", false},
    {"EditMenu", "EditSeparator2", "-", "", false},
    {"EditMenu", "EditSelectAll", "Select &All", "Ctrl+A", false},
};

TEST(MainMenuBar, MenusAndItemsAsDesigned) {
  MainMenuBar bar;
  ASSERT_EQ(bar.Count(), 3);
  const char* menus[][2] = {{"FileMenu", "&File"}, {"EditMenu", "&Edit"}, {"HelpMenu", "&Help"}};
  for (int i = 0; i < 3; ++i) {
    fw::DesktopMenuItem* menu = bar.MenuAt(i);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->Name(), menus[i][0]);
    EXPECT_EQ(menu->Text(), menus[i][1]);
    EXPECT_TRUE(menu->AutoEnabled());
    EXPECT_TRUE(menu->Visible());
    EXPECT_TRUE(menu->Shortcut().isEmpty());
  }
  EXPECT_EQ(bar.Child("FileMenu")->Count(), 1);
  EXPECT_EQ(bar.Child("EditMenu")->Count(), 8);
  EXPECT_EQ(bar.Child("HelpMenu")->Count(), 0);

  // Positions reached so far in FileMenu (index 0) and EditMenu (index 1); HelpMenu has no rows.
  // EditCut, the third Edit row, is compared with MenuAt(2).
  int index[2] = {0, 0};
  for (const ItemRow& row : kDesign) {
    SCOPED_TRACE(row.name);
    const bool file = QString(row.menu) == "FileMenu";
    fw::DesktopMenuItem* item = bar.Child(row.menu)->MenuAt(index[file ? 0 : 1]++);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Name(), row.name);
    EXPECT_EQ(item->Text(), row.text);
    EXPECT_EQ(item->Shortcut(), row.shortcut);
    // A separator is recognised by its design text alone, so only the two "-" rows must report
    // IsSeparator.
    EXPECT_EQ(item->IsSeparator(), QString(row.text) == "-");
    EXPECT_EQ(dynamic_cast<fw::DesktopQuitMenuItem*>(item) != nullptr, row.quitItem);
    EXPECT_TRUE(item->AutoEnabled());
    EXPECT_TRUE(item->Visible());
    // What the open menu shows: a separator is its line alone, with no "-" drawn beside it.
    EXPECT_EQ(item->Action()->isSeparator(), item->IsSeparator());
    if (item->IsSeparator()) {
      EXPECT_TRUE(item->Action()->text().isEmpty()) << item->Action()->text().toStdString();
    }
  }
}

TEST(MainMenuBar, OneSharedInstance) {
  MainMenuBar* first = MainMenuBar::Instance();
  ASSERT_TRUE(first);
  EXPECT_EQ(MainMenuBar::Instance(), first);
  delete first;  // its owner (the application) deletes it at the end of a run
  // Only a non-null answer is checked after the delete, not a different address; this one is
  // deleted as well, as the owner would.
  MainMenuBar* next = MainMenuBar::Instance();
  ASSERT_TRUE(next);
  delete next;
}

}  // namespace
}  // namespace vantrel::test
