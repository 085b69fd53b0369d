/*
 * Implements a radio button wrapper and the group that keeps its single selection. The group holds
 * the selected index in selected_ and pushes it to every QRadioButton through SyncButtons. A click
 * reaches Select, an arrow key goes through MoveFocusFrom and then Select, and SetValue goes
 * through SetSelectedIndex; Select raises OnSelectionChanged only when the index really changes.
 * Buttons are reparented onto panel_ and laid out again on each resize. When a button is destroyed
 * it removes itself from buttons_ and shifts selected_ to match.
 */
#include "framework/desktop/DesktopRadioGroup.h"

#include <QKeyEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>

#include "framework/desktop/Guard.h"

namespace fw {

namespace {

// Qt never unchecks the checked button of an auto-exclusive set; the group does, for a moment without.
void SetRadioChecked(QRadioButton* radio, bool on) {
  // Blocking the radio's signals keeps setChecked from emitting them while the group is syncing
  // the button.
  const QSignalBlocker block(radio);
  if (on || !radio->isChecked()) {
    radio->setChecked(on);
    return;
  }
  // setChecked(false) only takes effect on the checked button of its set while auto-exclusive is
  // off. It is switched back on right away, so the button is still read as a radio.
  radio->setAutoExclusive(false);
  radio->setChecked(false);
  radio->setAutoExclusive(true);
}

}  // namespace

// --- button ---

DesktopRadioButton::DesktopRadioButton(const QString& caption, QWidget* parent)
    : DesktopUIControl(parent), radio_(new QRadioButton(this)) {
  // Each button stands alone in its wrapper, so its auto-exclusive set is itself: the group keeps the
  // selection, and assistive technology reads a radio button (not a check box).
  radio_->setAutoExclusive(true);
  SetContentWidget(radio_);
  SetCaption(caption);
  connect(radio_, &QRadioButton::clicked, this, [this](bool /*checked*/) {
    Guard([&] {
      // A button outside any group keeps Qt's own checked state. If the button is in a group but
      // not in buttons_, indexOf gives -1 and Select clears the selection.
      DesktopRadioGroup* group = Group();
      if (!group) return;
      // Clicking the selected button keeps it selected.
      group->Select(static_cast<int>(group->buttons_.indexOf(this)));
    });
  });
}

void DesktopRadioButton::SetCaption(const QString& caption) {
  caption_ = caption;
  radio_->setText(caption);
}

// Walks up the parent chain instead of storing the group, so a button that Add moved onto panel_
// still finds the group two levels up.
DesktopRadioGroup* DesktopRadioButton::Group() const {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* g = qobject_cast<DesktopRadioGroup*>(w)) return g;
  return nullptr;
}

bool DesktopRadioButton::Value() const { return radio_->isChecked(); }

// Without a group, only the radio is set. In a group, True selects this button's index. False
// clears the selection only when this button is the selected one, so False on an unselected button
// changes nothing.
void DesktopRadioButton::SetValue(bool on) {
  DesktopRadioGroup* group = Group();
  if (!group) {
    SetRadioChecked(radio_, on);
    return;
  }
  const int index = static_cast<int>(group->buttons_.indexOf(this));
  if (on)
    group->SetSelectedIndex(index);
  else if (group->SelectedIndex() == index)
    group->SetSelectedIndex(-1);
}

bool DesktopRadioButton::eventFilter(QObject* watched, QEvent* event) {
  if (DesktopUIControl::eventFilter(watched, event)) return true;  // a KeyDown handler took the key
  if (watched != radio_ || event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Any modifier other than the keypad's leaves the key to Qt; for example, Shift+Down is not
  // handled here.
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  bool forward = true;
  switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left: forward = false; break;
    case Qt::Key_Down:
    case Qt::Key_Right: break;
    default: return false;
  }
  // Qt would hand an arrow on a button outside an exclusive set to the window's Tab order.
  DesktopRadioGroup* group = Group();
  if (!group) return false;
  // Accepting the key and returning true stops Qt from processing the arrow any further.
  key->accept();
  Guard([&] { group->MoveFocusFrom(this, forward); });
  return true;
}

// --- group ---

DesktopRadioGroup::DesktopRadioGroup(QWidget* parent) : DesktopUIControl(parent), panel_(new QWidget(this)) {
  SetContentWidget(panel_, WatchMouse);
}

DesktopRadioGroup::~DesktopRadioGroup() {
  // The buttons are deleted after this body; their destroyed signals must not reach the group.
  for (DesktopRadioButton* b : buttons_) QObject::disconnect(b, nullptr, this, nullptr);
  buttons_.clear();
}

// The CR LF alternative is tried before CR or LF alone, so "A\r\nB" gives two buttons, not three.
// An empty text leaves the group empty instead of adding one blank button.
void DesktopRadioGroup::SetInitialValue(const QString& lines) {
  RemoveAll();
  if (lines.isEmpty()) return;
  for (const QString& caption : lines.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) AddRow(caption);
}

void DesktopRadioGroup::SetHorizontal(bool on) {
  horizontal_ = on;
  LayoutButtons();
}

DesktopRadioButton* DesktopRadioGroup::ItemAt(int index) const {
  return index >= 0 && index < buttons_.size() ? buttons_.at(index) : nullptr;
}

void DesktopRadioGroup::Add(DesktopRadioButton* button) {
  if (!button || buttons_.contains(button)) return;
  button->setParent(panel_);
  // Reparenting hides a widget in Qt, so the button's stored visibility is applied again
  // afterwards.
  button->QWidget::setVisible(button->Visible());
  button->setFont(font());
  button->SetTransparent(true);
  button->SetTabStop(TabStop());
  button->SetAllowFocus(AllowFocus());
  buttons_.append(button);
  // Example: with buttons 0 to 3 and button 2 selected, destroying button 1 makes the selection 1,
  // and destroying button 2 leaves no selection. No SelectionChanged is raised here.
  connect(button, &QObject::destroyed, this, [this, button] {
    const int index = static_cast<int>(buttons_.indexOf(button));
    if (index < 0) return;
    buttons_.removeAt(index);
    if (selected_ == index)
      selected_ = -1;
    else if (selected_ > index)
      --selected_;
  });
  SyncButtons();
  LayoutButtons();
}

DesktopRadioButton* DesktopRadioGroup::AddRow(const QString& caption) {
  auto* b = new DesktopRadioButton(caption);
  Add(b);
  return b;
}

void DesktopRadioGroup::RemoveAll() {
  const bool hadSelection = selected_ != -1;
  selected_ = -1;
  // buttons_ is emptied before the deletes, so each destroyed handler finds no index and returns
  // early. SelectionChanged is raised with nullptr only if something was selected.
  const QList<DesktopRadioButton*> old = buttons_;
  buttons_.clear();
  qDeleteAll(old);
  if (hadSelection) OnSelectionChanged(nullptr);
}

void DesktopRadioGroup::SetSelectedIndex(int index) { Select(index); }

void DesktopRadioGroup::Select(int index) {
  // Any out-of-range index means no selection. Selecting the same index again still resyncs the
  // radios but raises nothing.
  if (index < 0 || index >= buttons_.size()) index = -1;
  if (index == selected_) {
    SyncButtons();
    return;
  }
  selected_ = index;
  SyncButtons();
  OnSelectionChanged(ItemAt(index));
}

QWidget* DesktopRadioGroup::TabTarget(bool forward) const {
  if (IsClosed() || !TabStop() || !AllowFocus() || !isEnabled() || !isVisibleTo(window())) return nullptr;
  // Tab enters at the selected button when it can take the focus. Otherwise it enters at the first
  // reachable button from the front (forward) or from the back.
  if (DesktopRadioButton* selected = SelectedItem())
    if (QWidget* target = selected->TabTarget(forward)) return target;
  const int n = Count();
  for (int k = 0; k < n; ++k)
    if (QWidget* target = buttons_.at(forward ? k : n - 1 - k)->TabTarget(forward)) return target;
  return nullptr;
}

QList<QWidget*> DesktopRadioGroup::TabChainWidgets() const {
  QList<QWidget*> out;
  for (DesktopRadioButton* b : buttons_) out.append(b);
  return out;
}

QWidget* DesktopRadioGroup::FocusTarget() const {
  // A button counts as usable only if its radio is enabled and the button is not hidden.
  auto usable = [](const DesktopRadioButton* b) { return b && b->radio_->isEnabled() && !b->isHidden(); };
  if (usable(SelectedItem())) return SelectedItem()->radio_;
  for (DesktopRadioButton* b : buttons_)
    if (usable(b)) return b->radio_;
  return DesktopUIControl::FocusTarget();
}

void DesktopRadioGroup::FocusSettingsChanged() {
  for (DesktopRadioButton* b : buttons_) {
    b->SetTabStop(TabStop());
    b->SetAllowFocus(AllowFocus());
  }
}

void DesktopRadioGroup::MoveFocusFrom(DesktopRadioButton* from, bool forward) {
  const int at = static_cast<int>(buttons_.indexOf(from));
  if (at < 0) return;
  const int step = forward ? 1 : -1;
  // Disabled, hidden and NoFocus buttons are skipped. The walk stops at either end without
  // wrapping, so Down on the last button does nothing.
  for (int i = at + step; i >= 0 && i < Count(); i += step) {
    QRadioButton* r = buttons_.at(i)->radio_;
    if (!r->isEnabled() || !r->isVisibleTo(window()) || r->focusPolicy() == Qt::NoFocus) continue;
    r->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    Select(i);
    return;
  }
}

void DesktopRadioGroup::SyncButtons() {
  for (int i = 0; i < buttons_.size(); ++i) {
    QRadioButton* r = buttons_.at(i)->radio_;
    // Only radios whose checked state differs from selected_ are touched.
    if (r->isChecked() != (i == selected_)) SetRadioChecked(r, i == selected_);
  }
}

void DesktopRadioGroup::LayoutButtons() {
  // The buttons share the box evenly, down or across.
  const int n = static_cast<int>(buttons_.size());
  if (n == 0) return;
  const QRect box = panel_->rect();
  for (int i = 0; i < n; ++i) {
    QRect r;
    if (horizontal_) {
      // Each edge is computed from the box, which avoids rounding gaps. For example, width 100
      // with 3 buttons gives edges at 0, 33, 66 and 100, so the widths are 33, 33 and 34 and the
      // buttons fill the box exactly.
      const int x0 = box.width() * i / n, x1 = box.width() * (i + 1) / n;
      r = QRect(x0, 0, x1 - x0, box.height());
    } else {
      const int y0 = box.height() * i / n, y1 = box.height() * (i + 1) / n;
      r = QRect(0, y0, box.width(), y1 - y0);
    }
    buttons_.at(i)->setGeometry(r);
  }
}

void DesktopRadioGroup::resizeEvent(QResizeEvent* event) {
  DesktopUIControl::resizeEvent(event);
  LayoutButtons();
}

void DesktopRadioGroup::ApplyFont() {
  DesktopUIControl::ApplyFont();
  for (DesktopRadioButton* b : buttons_) b->setFont(font());
}

void DesktopRadioGroup::ApplyColors() {
  DesktopUIControl::ApplyColors();
  // The buttons take the group's colours through their (unset) palettes.
  for (DesktopRadioButton* b : buttons_) b->update();
}

}  // namespace fw
