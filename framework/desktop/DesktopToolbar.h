#pragma once
// A toolbar control: a row of items (buttons) with captions and icons. A click on an enabled item
// raises the toolbar's Pressed with that item. Items are QObjects, so they fit in a Variant; the toolbar
// owns the items added to it and shows every change to them at once.

#include <QList>
#include <QPointer>
#include <QString>

#include "framework/core/Event.h"
#include "framework/core/Picture.h"
#include "framework/desktop/DesktopUIControl.h"

class QAction;
class QToolBar;

namespace fw {

class DesktopToolbar;

class DesktopToolbarItem : public QObject {
  Q_OBJECT

 public:
  explicit DesktopToolbarItem(const QString& caption = QString(), PicturePtr icon = nullptr);
  ~DesktopToolbarItem() override;

  QString Name() const { return objectName(); }
  void SetName(const QString& name) { setObjectName(name); }
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  PicturePtr Icon() const { return icon_; }
  void SetIcon(PicturePtr icon);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  QString Tooltip() const { return tooltip_; }
  void SetTooltip(const QString& text);

  // The toolbar that holds the item (nullptr before it is added).
  DesktopToolbar* Toolbar() const;

 private:
  friend class DesktopToolbar;
  void Changed();

  QString caption_;
  PicturePtr icon_;
  bool enabled_ = true;
  bool visible_ = true;
  QString tooltip_;
  QPointer<QAction> action_;
};

class DesktopToolbarButton : public DesktopToolbarItem {
  Q_OBJECT

 public:
  enum ButtonStyles { StylePushButton = 0, StyleToggleButton = 1, StyleSeparator = 2, StyleSpace = 3 };

  explicit DesktopToolbarButton(const QString& caption = QString(), PicturePtr icon = nullptr)
      : DesktopToolbarItem(caption, std::move(icon)) {}

  int ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(int style) { buttonStyle_ = style; }

 private:
  int buttonStyle_ = StylePushButton;
};

class DesktopToolbar : public DesktopUIControl {
  Q_OBJECT

 public:
  explicit DesktopToolbar(QWidget* parent = nullptr);
  ~DesktopToolbar() override;

  // Appends an item; the toolbar takes it over.
  void AddButton(DesktopToolbarItem* item);
  void AddButtonAt(int index, DesktopToolbarItem* item);
  void RemoveButtonAt(int index);
  // The same object every time; nullptr for an index outside the items.
  DesktopToolbarItem* ButtonAt(int index) const;
  int Count() const { return static_cast<int>(items_.size()); }
  int LastItemIndex() const { return Count() - 1; }

  // Presses an item as a click would (nothing for a disabled or missing item).
  void PressButton(int index);

  // The item that was pressed.
  Event<void(DesktopToolbarItem* item)> Pressed;

 protected:
  virtual void OnPressed(DesktopToolbarItem* item) { Pressed.Raise(item); }

 private:
  friend class DesktopToolbarItem;
  void ItemChanged(DesktopToolbarItem* item);
  void ItemGone();
  void Sync(DesktopToolbarItem* item);

  QToolBar* bar_ = nullptr;
  QList<QPointer<DesktopToolbarItem>> items_;
};

}  // namespace fw
