/*
 * Items keep their own caption, icon, enabled, visible and tooltip state and report every change
 * to the toolbar that is their parent, which copies it onto a QAction it made for that item in its
 * QToolBar. The toolbar keeps its items in a list of guarded pointers in the same order as the
 * bar's actions. A triggered action looks up its item's current index and presses it through
 * PressButton. Adding an item reparents it to the toolbar; an item taken from another toolbar
 * first leaves that toolbar's list, connections and bar.
 */
#include "framework/desktop/DesktopToolbar.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QToolBar>
#include <algorithm>

#include "framework/desktop/Guard.h"

namespace fw {

// ---------------------------------------------------------------- items

DesktopToolbarItem::DesktopToolbarItem(const QString& caption, PicturePtr icon)
    : caption_(caption), icon_(std::move(icon)) {}

// Deleting the action takes it off the bar; the guarded pointer is null when the action is already
// gone, so nothing is deleted twice.
DesktopToolbarItem::~DesktopToolbarItem() { delete action_.data(); }

// Null when the item has no parent or its parent is not a toolbar.
DesktopToolbar* DesktopToolbarItem::Toolbar() const { return qobject_cast<DesktopToolbar*>(parent()); }

void DesktopToolbarItem::Changed() {
  if (DesktopToolbar* t = Toolbar()) t->ItemChanged(this);
}

void DesktopToolbarItem::SetCaption(const QString& caption) {
  caption_ = caption;
  Changed();
}

void DesktopToolbarItem::SetIcon(PicturePtr icon) {
  icon_ = std::move(icon);
  Changed();
}

void DesktopToolbarItem::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Changed();
}

void DesktopToolbarItem::SetVisible(bool visible) {
  visible_ = visible;
  Changed();
}

void DesktopToolbarItem::SetTooltip(const QString& text) {
  tooltip_ = text;
  Changed();
}

// ---------------------------------------------------------------- toolbar

DesktopToolbar::DesktopToolbar(QWidget* parent) : DesktopUIControl(parent) {
  bar_ = new QToolBar(this);
  bar_->setMovable(false);
  bar_->setFloatable(false);
  bar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  bar_->setIconSize(QSize(24, 24));
  SetContentWidget(bar_, WatchKeys | WatchFocus);
}

DesktopToolbar::~DesktopToolbar() {
  for (const QPointer<DesktopToolbarItem>& item : items_)
    if (item) disconnect(item, nullptr, this, nullptr);
  StopWatching();  // a focus leaving the deleted bar raises nothing
  delete bar_;
  bar_ = nullptr;
}

void DesktopToolbar::AddButton(DesktopToolbarItem* item) { AddButtonAt(Count(), item); }

void DesktopToolbar::AddButtonAt(int index, DesktopToolbarItem* item) {
  // Adding an item to the toolbar that already holds it does nothing, so this call cannot move an
  // item within one toolbar.
  if (!item || item->Toolbar() == this) return;
  if (DesktopToolbar* old = item->Toolbar()) {
    old->items_.removeAll(QPointer<DesktopToolbarItem>(item));
    disconnect(item, nullptr, old, nullptr);
    delete item->action_.data();
  }
  item->setParent(this);
  // Count() is taken before the insert, so an index equal to it appends: with 3 items, 7 becomes
  // 3.
  index = std::clamp(index, 0, Count());
  QAction* before = nullptr;
  // The new action goes before the action of the first live item at or after the index; with none
  // it goes to the end of the bar. This keeps the bar's order the same as items_.
  for (int i = index; i < items_.size() && !before; ++i)
    if (items_[i]) before = items_[i]->action_;
  auto* action = new QAction(bar_);
  item->action_ = action;
  bar_->insertAction(before, action);
  items_.insert(index, item);
  // The index is looked up when the action fires, because items may have moved since. For an item
  // no longer listed, indexOf gives -1, and PressButton does nothing.
  connect(action, &QAction::triggered, this, [this, item] {
    Guard([&] {
      const int i = static_cast<int>(items_.indexOf(QPointer<DesktopToolbarItem>(item)));
      PressButton(i);
    });
  });
  // An item deleted elsewhere is dropped by ItemGone, which removes the list's null pointers.
  connect(item, &QObject::destroyed, this, [this] { ItemGone(); });
  Sync(item);
}

void DesktopToolbar::RemoveButtonAt(int index) {
  DesktopToolbarItem* item = ButtonAt(index);
  if (!item) return;
  // The item is unlisted and disconnected before it is deleted, so ItemGone does not run for it;
  // its destructor deletes its action.
  items_.removeAt(index);
  disconnect(item, nullptr, this, nullptr);
  delete item;
}

void DesktopToolbar::ItemGone() { items_.removeAll(QPointer<DesktopToolbarItem>()); }

DesktopToolbarItem* DesktopToolbar::ButtonAt(int index) const {
  if (index < 0 || index >= items_.size()) return nullptr;
  return items_[index].data();
}

void DesktopToolbar::ItemChanged(DesktopToolbarItem* item) { Sync(item); }

void DesktopToolbar::Sync(DesktopToolbarItem* item) {
  QAction* a = item->action_;
  if (!a) return;
  a->setText(item->Caption());
  a->setIcon(item->Icon() ? QIcon(QPixmap::fromImage(item->Icon()->Image())) : QIcon());
  a->setEnabled(item->Enabled());
  a->setVisible(item->Visible());
  // An empty tooltip shows the caption instead.
  a->setToolTip(item->Tooltip().isEmpty() ? item->Caption() : item->Tooltip());
  // The style is read only here, that is, when the item is added or reports a change.
  if (auto* b = qobject_cast<DesktopToolbarButton*>(item))
    a->setSeparator(b->ButtonStyle() == DesktopToolbarButton::StyleSeparator);
}

void DesktopToolbar::PressButton(int index) {
  DesktopToolbarItem* item = ButtonAt(index);
  // A press does nothing while the toolbar itself is disabled.
  if (!item || !item->Enabled() || !Enabled()) return;
  OnPressed(item);
}

}  // namespace fw
