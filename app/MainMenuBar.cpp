#include "app/MainMenuBar.h"

#include <QPointer>

namespace vantrel {

namespace {

struct ItemDesign {
  const char* name;
  const char* text;
  const char* shortcut;  // nullptr: the item never receives a shortcut (separators)
  bool quitItem;
};

// Makes an item with the designed values in the framework's order: Name, AutoEnabled, Text,
// Visible, Shortcut.
fw::DesktopMenuItem* MakeItem(const ItemDesign& d) {
  fw::DesktopMenuItem* item = d.quitItem ? new fw::DesktopQuitMenuItem() : new fw::DesktopMenuItem();
  item->SetName(QString::fromLatin1(d.name));
  item->SetAutoEnabled(true);
  item->SetText(QString::fromLatin1(d.text));
  item->SetVisible(true);
  if (d.shortcut) item->SetShortcut(QString::fromLatin1(d.shortcut));
  return item;
}

// Appends the menu to the bar, then each item to the menu found in the bar by its name.
void AddDesignedMenu(fw::DesktopMenuBar& bar, const ItemDesign& menu, std::initializer_list<ItemDesign> items) {
  bar.AddMenu(MakeItem(menu));
  for (const ItemDesign& d : items) {
    fw::DesktopMenuItem* item = MakeItem(d);
    fw::DesktopMenuItem* parent = bar.Child(QString::fromLatin1(menu.name));
    if (!parent) {
      delete item;
      continue;
    }
    parent->AddMenu(item);
  }
}

QPointer<MainMenuBar>& SharedBar() {
  static QPointer<MainMenuBar> bar;
  return bar;
}

}  // namespace

MainMenuBar::MainMenuBar() {
  // Virtual calls from a constructor run this class's builders, which is what is wanted here.
  MainMenuBar::Untitled0();
  MainMenuBar::Untitled1();
  MainMenuBar::Untitled2();
}

MainMenuBar* MainMenuBar::Instance() {
  QPointer<MainMenuBar>& bar = SharedBar();
  if (!bar) bar = new MainMenuBar();
  return bar.data();
}

void MainMenuBar::Untitled0() {
  AddDesignedMenu(*this, {"FileMenu", "&File", "", false}, {{"FileQuit", "E&xit", "", true}});
}

void MainMenuBar::Untitled1() {
  AddDesignedMenu(*this, {"EditMenu", "&Edit", "", false},
                  {
                      {"EditUndo", "&Undo", "Ctrl+Z", false},
                      {"EditSeparator1", "-", nullptr, false},
                      {"EditCut", "Cu&t", "Ctrl+X", false},
                      {"EditCopy", "&Copy", "Ctrl+C", false},
                      {"EditPaste", "&Paste", "Ctrl+V", false},
                      {"EditClear", "&Delete", "", false},
                      {"EditSeparator2", "-", nullptr, false},
                      {"EditSelectAll", "Select &All", "Ctrl+A", false},
                  });
}

void MainMenuBar::Untitled2() { AddDesignedMenu(*this, {"HelpMenu", "&Help", "", false}, {}); }

}  // namespace vantrel
