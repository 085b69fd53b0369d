/*
 * Builds Qt menus and actions from a tree of DesktopMenuItem objects, and runs the standard edit
 * commands on the focused text widget. Each item makes its QAction only when first asked for it,
 * and Sync copies the item's text, shortcut, visibility and enabled state into that action. A
 * triggered action calls Invoke, then OnAction, which raises MenuItemSelected first; if that
 * returns false and the item's name is a standard edit command, the command runs. Each time a
 * built menu opens, UpdateEnabledState walks its items, and auto-enabled edit items follow whether
 * their command could run on the focused widget.
 */
#include "framework/desktop/Menus.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "framework/core/Services.h"
#include "framework/core/Text.h"
#include "framework/desktop/DesktopApplication.h"
#include "framework/desktop/DesktopTextField.h"
#include "framework/desktop/DesktopWindow.h"
#include "framework/desktop/Guard.h"

namespace fw {

namespace {

// A single character becomes a Ctrl shortcut: "c" gives "Ctrl+C". Longer texts are kept as
// written.
QString NormalisedShortcut(const QString& s) {
  const QString t = s.trimmed();
  if (t.size() == 1) return QStringLiteral("Ctrl+") + t.toUpper();
  return t;
}

bool StandardEditCommand(const QString& name, EditCommand* out) {
  static const struct {
    const char* name;
    EditCommand command;
  } table[] = {{"EditUndo", EditCommand::Undo},   {"EditCut", EditCommand::Cut},
               {"EditCopy", EditCommand::Copy},   {"EditPaste", EditCommand::Paste},
               {"EditClear", EditCommand::Clear}, {"EditSelectAll", EditCommand::SelectAll}};
  for (const auto& e : table) {
    // Item names match the table regardless of case.
    if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0) {
      *out = e.command;
      return true;
    }
  }
  return false;
}

// The focused text widget: a line edit (also a combo box's), a text edit or a plain text edit.
QWidget* FocusedTextWidget() {
  QWidget* w = QApplication::focusWidget();
  // An editable combo box is edited through its line edit; a combo box without one yields null, so
  // no command applies.
  if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->lineEdit();
  if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) return w;
  return nullptr;
}

QString PlainSelection(const QTextCursor& cursor) {
  QString s = cursor.selectedText();
  // QTextCursor::selectedText marks breaks with Unicode separators; they become newlines for the
  // clipboard.
  s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  s.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return s;
}

// The edit commands over a line edit and over a text edit share their rules; each target below only says
// how its widget reads and changes its text. A hidden target (a password field) gives nothing away.
template <typename Target>
bool RunEditCommand(Target t, EditCommand command, bool perform) {
  switch (command) {
    case EditCommand::Undo:
      if (!t.UndoAvailable() || t.ReadOnly()) return false;
      if (perform) t.Undo();
      return true;
    // Cut needs a selection in a writable, visible widget. Copy also works on read-only text, but
    // not on hidden text.
    case EditCommand::Cut:
      if (!t.HasSelection() || t.ReadOnly() || t.Hidden()) return false;
      if (perform) {
        SystemServices::Current().SetClipboardText(t.SelectedText());
        t.RemoveSelection();
      }
      return true;
    case EditCommand::Copy:
      if (!t.HasSelection() || t.Hidden()) return false;
      if (perform) SystemServices::Current().SetClipboardText(t.SelectedText());
      return true;
    case EditCommand::Paste: {
      if (t.ReadOnly()) return false;
      if (perform) {
        const QString text = SystemServices::Current().ClipboardText();
        // With an empty clipboard Paste fails only when performed; when only asked, Paste reports
        // true for any writable widget.
        if (text.isEmpty()) return false;
        t.Insert(text);
      }
      return true;
    }
    case EditCommand::Clear:
      if (!t.HasSelection() || t.ReadOnly()) return false;
      if (perform) t.RemoveSelection();
      return true;
    case EditCommand::SelectAll:
      // Select All is offered only when there is text to select.
      if (t.IsEmpty()) return false;
      if (perform) t.SelectAll();
      return true;
  }
  return false;
}

struct LineEditTarget {
  QLineEdit* e;
  bool UndoAvailable() const { return e->isUndoAvailable(); }
  bool ReadOnly() const { return e->isReadOnly(); }
  // Any echo mode other than Normal counts as hidden, so Cut and Copy refuse it.
  bool Hidden() const { return e->echoMode() != QLineEdit::Normal; }
  bool HasSelection() const { return e->hasSelectedText(); }
  bool IsEmpty() const { return e->text().isEmpty(); }
  QString SelectedText() const { return e->selectedText(); }
  void RemoveSelection() { e->del(); }
  // A framework text field takes a pasted text by its own rule.
  void Insert(const QString& text) {
    if (auto* field = qobject_cast<DesktopTextField*>(e->parentWidget()))
      field->InsertPastedText(text);
    else
      e->insert(text);
  }
  void Undo() { e->undo(); }
  void SelectAll() { e->selectAll(); }
};

// A QTextEdit or a QPlainTextEdit.
template <typename Edit>
struct TextEditTarget {
  Edit* e;
  // The cursor is copied once when the target is made. RemoveSelection edits that copy and then
  // sets it back on the widget.
  QTextCursor cursor = e->textCursor();
  bool UndoAvailable() const { return e->document()->isUndoAvailable(); }
  bool ReadOnly() const { return e->isReadOnly(); }
  bool Hidden() const { return false; }
  bool HasSelection() const { return cursor.hasSelection(); }
  bool IsEmpty() const { return e->document()->isEmpty(); }
  QString SelectedText() const { return PlainSelection(cursor); }
  void RemoveSelection() {
    cursor.removeSelectedText();
    e->setTextCursor(cursor);
  }
  void Insert(const QString& text) { e->insertPlainText(text); }
  void Undo() { e->undo(); }
  void SelectAll() { e->selectAll(); }
};

bool EditCommandOn(EditCommand command, bool perform) {
  // Tries a line edit, then a text edit, then a plain text edit. With no text widget focused,
  // every command reports false.
  QWidget* w = FocusedTextWidget();
  if (auto* le = qobject_cast<QLineEdit*>(w)) return RunEditCommand(LineEditTarget{le}, command, perform);
  if (auto* te = qobject_cast<QTextEdit*>(w)) return RunEditCommand(TextEditTarget<QTextEdit>{te}, command, perform);
  if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
    return RunEditCommand(TextEditTarget<QPlainTextEdit>{pe}, command, perform);
  return false;
}

}  // namespace

bool PerformEditCommand(EditCommand command) { return EditCommandOn(command, true); }
bool CanPerformEditCommand(EditCommand command) { return EditCommandOn(command, false); }

// --- DesktopMenuItem ---

DesktopMenuItem::DesktopMenuItem(const QString& text, QObject* parent) : QObject(parent), text_(text) {}

DesktopMenuItem::~DesktopMenuItem() {
  // The action is made without a Qt parent, so the item deletes it; the QPointer check skips an
  // action that is already gone.
  if (action_) delete action_.data();
}

void DesktopMenuItem::SetName(const QString& name) {
  name_ = name;
  setObjectName(name);
}

void DesktopMenuItem::SetText(const QString& text) {
  text_ = text;
  Sync();
}

void DesktopMenuItem::SetShortcut(const QString& shortcut) {
  shortcut_ = shortcut;
  Sync();
}

void DesktopMenuItem::SetVisible(bool on) {
  visible_ = on;
  Sync();
}

void DesktopMenuItem::SetEnabled(bool on) {
  enabled_ = on;
  Sync();
}

void DesktopMenuItem::AddMenu(DesktopMenuItem* item) {
  // A null item or one already added is ignored. The item is reparented to this one and is dropped
  // from the list when it is destroyed.
  if (!item || items_.contains(item)) return;
  item->setParent(this);
  items_.append(item);
  connect(item, &QObject::destroyed, this, [this, item] { items_.removeAll(item); });
}

DesktopMenuItem* DesktopMenuItem::MenuAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

DesktopMenuItem* DesktopMenuItem::Child(const QString& name) const {
  for (DesktopMenuItem* item : items_)
    if (Text::SameName(item->Name(), name)) return item;
  return nullptr;
}

QAction* DesktopMenuItem::Action() {
  if (!action_) {
    action_ = new QAction();
    connect(action_, &QAction::triggered, this, [this] { Guard([this] { Invoke(); }); });
    // Sync runs now because setters called before the action existed had nothing to update.
    Sync();
  }
  return action_;
}

void DesktopMenuItem::Sync() {
  if (!action_) return;
  action_->setSeparator(IsSeparator());
  // A separator shows its line only: the style would draw a text beside it.
  action_->setText(IsSeparator() ? QString() : text_);
  action_->setVisible(visible_);
  action_->setShortcut(QKeySequence(NormalisedShortcut(shortcut_)));
  // With window context, the shortcut fires whenever the window holding the action is active.
  action_->setShortcutContext(Qt::WindowShortcut);
  // An auto-enabled item gets its enabled state from UpdateEnabledState instead.
  if (!autoEnabled_) action_->setEnabled(enabled_);
}

void DesktopMenuItem::Invoke() {
  if (IsSeparator()) return;
  OnAction();
}

bool DesktopMenuItem::OnAction() {
  if (MenuItemSelected.Raise()) return true;
  EditCommand command;
  if (StandardEditCommand(name_, &command)) return PerformEditCommand(command);
  return false;
}

bool DesktopMenuItem::AutoEnabledState() const {
  EditCommand command;
  // A standard edit item that has a handler stays enabled; without one, it is enabled only when
  // the command can run on the focused widget now.
  if (StandardEditCommand(name_, &command)) return MenuItemSelected.HasHandler() || CanPerformEditCommand(command);
  return true;
}

void DesktopMenuItem::UpdateEnabledState() {
  if (action_ && !IsSeparator()) action_->setEnabled(autoEnabled_ ? AutoEnabledState() : enabled_);
  for (DesktopMenuItem* item : items_) item->UpdateEnabledState();
}

QMenu* DesktopMenuItem::BuildMenu(QWidget* parent) {
  auto* menu = new QMenu(text_, parent);
  for (DesktopMenuItem* item : items_) {
    // An item with children becomes a submenu built now; a leaf contributes its action.
    if (item->Count() > 0) {
      menu->addMenu(item->BuildMenu(menu));
    } else {
      menu->addAction(item->Action());
    }
  }
  // The items follow the focused control's state each time the menu opens.
  connect(menu, &QMenu::aboutToShow, this, [this] { Guard([this] { UpdateEnabledState(); }); });
  return menu;
}

// --- DesktopMenuBar ---

void DesktopMenuBar::Populate(QMenuBar* bar) {
  for (int i = 0; i < Count(); ++i) {
    DesktopMenuItem* menu = MenuAt(i);
    QMenu* qmenu = menu->BuildMenu(bar);
    bar->addMenu(qmenu);
    // Shortcuts of the items work while the window is active, even with the menu closed.
    for (QAction* a : qmenu->actions()) bar->window()->addAction(a);
  }
  // Runs once after every action exists, to set the initial enabled states.
  UpdateEnabledState();
}

// --- DesktopQuitMenuItem ---

bool DesktopQuitMenuItem::OnAction() {
  if (MenuItemSelected.Raise()) return true;
  DesktopApplication* app = DesktopApplication::Instance();
  // Without a running desktop application there is nothing to quit, and the item reports false.
  if (!app) return false;
  // Every window is asked first (it may cancel), then each runs its closing sequence.
  app->Quit(0);
  return true;
}

}  // namespace fw
