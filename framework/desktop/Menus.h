#pragma once
// Menus: the application's menu bar (shown by the main window), menus and items.
//
// An item's Text marks its access key with "&"; the text "-" makes it a separator, which shows only its
// line (its Text still reads "-"). The Edit items with
// the framework's standard names (EditUndo, EditCut, EditCopy, EditPaste, EditClear, EditSelectAll) act
// on the focused text control when the program does not handle them, and with AutoEnabled they follow
// its state. DesktopQuitMenuItem quits the application (DesktopApplication::Quit): each window may
// cancel first, then each runs its closing sequence.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "framework/core/Event.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace fw {

class DesktopMenuItem : public QObject {
  Q_OBJECT

 public:
  explicit DesktopMenuItem(const QString& text = QString(), QObject* parent = nullptr);
  ~DesktopMenuItem() override;

  QString Name() const { return name_; }
  void SetName(const QString& name);
  QString Text() const { return text_; }
  void SetText(const QString& text);
  bool IsSeparator() const { return text_ == QLatin1String("-"); }
  // A key sequence such as "Ctrl+Z"; a single character means the menu modifier (Ctrl) with it.
  QString Shortcut() const { return shortcut_; }
  void SetShortcut(const QString& shortcut);
  bool Visible() const { return visible_; }
  void SetVisible(bool on);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool AutoEnabled() const { return autoEnabled_; }
  void SetAutoEnabled(bool on) { autoEnabled_ = on; }

  // Sub-items (a menu's items; the bar's menus).
  void AddMenu(DesktopMenuItem* item);  // takes ownership
  int Count() const { return static_cast<int>(items_.size()); }
  DesktopMenuItem* MenuAt(int index) const;  // nullptr out of range
  // The direct sub-item with this name (letter case ignored), or nullptr.
  DesktopMenuItem* Child(const QString& name) const;
  DesktopMenuItem* ParentMenu() const { return qobject_cast<DesktopMenuItem*>(parent()); }

  // Runs the item as a choice by the user would.
  void Invoke();
  // Updates the enabled state of this item and its sub-items (AutoEnabled items follow the focus).
  void UpdateEnabledState();

  // The item's Qt action (one per item, shared by every window that shows it).
  QAction* Action();
  // Builds a Qt menu of this item's sub-items, owned by `parent`.
  QMenu* BuildMenu(QWidget* parent);

  // Raised when the item is chosen; True means it was handled.
  Event<bool()> MenuItemSelected;

 protected:
  // Default: raises MenuItemSelected; when nothing handled it, the standard Edit items act on the
  // focused text control.
  virtual bool OnAction();
  // Whether the item is enabled now when AutoEnabled (the Edit items follow the focused control).
  virtual bool AutoEnabledState() const;

 private:
  void Sync();

  QString name_;
  QString text_;
  QString shortcut_;
  bool visible_ = true;
  bool enabled_ = true;
  bool autoEnabled_ = true;
  QList<DesktopMenuItem*> items_;
  QPointer<QAction> action_;
};

class DesktopMenuBar : public DesktopMenuItem {
  Q_OBJECT

 public:
  explicit DesktopMenuBar(QObject* parent = nullptr) : DesktopMenuItem(QString(), parent) {}
  // Fills a Qt menu bar with this bar's menus.
  void Populate(QMenuBar* bar);
};

class DesktopQuitMenuItem : public DesktopMenuItem {
  Q_OBJECT

 public:
  using DesktopMenuItem::DesktopMenuItem;

 protected:
  // Quits the application: the windows are asked (CancelClosing), then closed with their closing work.
  bool OnAction() override;
  bool AutoEnabledState() const override { return true; }
};

// The standard Edit actions on the focused text control (used by the Edit items).
enum class EditCommand { Undo, Cut, Copy, Paste, Clear, SelectAll };
// Performs the command on the focused text widget; False when there is none or it cannot.
bool PerformEditCommand(EditCommand command);
// Whether the command can act on the focused text widget now.
bool CanPerformEditCommand(EditCommand command);

}  // namespace fw
