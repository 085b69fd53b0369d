/*
 * Implements the two choice controls over one QComboBox. The base class keeps the rows as owned
 * DesktopMenuItem objects, a parallel list of tags and the selected index, and each subclass puts
 * the widget back in step through SyncWidget. Widget signals are blocked whenever the control
 * changes the widget itself, so only user actions (activated, textEdited) come back in, through
 * Guard. Each event is raised only after the control's own state is updated. The combo box also
 * keeps its own text, which may match no row, while the pop-up menu keeps only a selection.
 */
#include "framework/desktop/DesktopComboBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

#include "framework/core/Exceptions.h"
#include "framework/desktop/Guard.h"

namespace fw {

// --- rows ---

DesktopChoiceControl::DesktopChoiceControl(QWidget* parent) : DesktopUIControl(parent), combo_(new QComboBox(this)) {
  // NoInsert stops Return in an editable box from adding the typed text as a row, so rows_ and the
  // widget's items stay one to one.
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->setMaxVisibleItems(20);
  SetContentWidget(combo_);
}

void DesktopChoiceControl::SetInitialValue(const QString& lines) {
  initialValue_ = lines;
  RemoveAllRows();
  if (lines.isEmpty()) return;
  // Each line becomes a row; for example "A\r\nB\n" gives rows A, B and an empty last row.
  AddRows(lines.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
}

void DesktopChoiceControl::AddRow(const QString& text) {
  auto* item = new DesktopMenuItem(text, this);
  rows_.append(item);
  // tags_ grows with rows_, so index i names the same row in both lists.
  tags_.append(Variant());
  lastAdded_ = static_cast<int>(rows_.size()) - 1;
  {
    const QSignalBlocker block(combo_);
    combo_->addItem(text);
  }
  // Adding never changes selected_; SyncWidget restores the widget's index and text, which addItem
  // can move when the list was empty.
  SyncWidget();
}

void DesktopChoiceControl::AddRows(const QStringList& texts) {
  for (const QString& t : texts) AddRow(t);
}

void DesktopChoiceControl::CheckIndex(int index) const {
  if (index < 0 || index >= rows_.size())
    throw OutOfBoundsException(QStringLiteral("Row index %1 is out of bounds").arg(index));
}

QString DesktopChoiceControl::RowTextAt(int index) const {
  CheckIndex(index);
  return rows_.at(index)->Text();
}

Variant DesktopChoiceControl::RowTagAt(int index) const {
  CheckIndex(index);
  return tags_.at(index);
}

void DesktopChoiceControl::SetRowTagAt(int index, const Variant& tag) {
  CheckIndex(index);
  tags_[index] = tag;
}

DesktopMenuItem* DesktopChoiceControl::RowAt(int index) const {
  // Unlike the other accessors, an index out of range gives nullptr rather than throwing.
  return index >= 0 && index < rows_.size() ? rows_.at(index) : nullptr;
}

void DesktopChoiceControl::RemoveRowAt(int index) {
  CheckIndex(index);
  delete rows_.takeAt(index);
  tags_.removeAt(index);
  // The last-added index is only clamped so that it still names a row, or is -1 when none remain;
  // it is not shifted when an earlier row goes.
  if (lastAdded_ >= RowCount()) lastAdded_ = RowCount() - 1;
  {
    const QSignalBlocker block(combo_);
    combo_->removeItem(index);
  }
  // Removing the selected row clears the selection and raises SelectionChanged(nullptr) after the
  // widget is synced; removing an earlier row just shifts the index, so with selection 3, removing
  // row 1 leaves selection 2 and raises nothing.
  const bool lostSelection = index == selected_;
  if (lostSelection)
    selected_ = -1;
  else if (index < selected_)
    --selected_;
  SyncWidget();
  if (lostSelection) OnSelectionChanged(nullptr);
}

void DesktopChoiceControl::RemoveAllRows() {
  qDeleteAll(rows_);
  rows_.clear();
  tags_.clear();
  lastAdded_ = -1;
  {
    const QSignalBlocker block(combo_);
    combo_->clear();
  }
  // SelectionChanged(nullptr) fires only when a row was selected, so clearing an empty control
  // stays silent.
  const bool lostSelection = selected_ != -1;
  selected_ = -1;
  SyncWidget();
  if (lostSelection) OnSelectionChanged(nullptr);
}

// --- combo box ---

DesktopComboBox::DesktopComboBox(QWidget* parent) : DesktopChoiceControl(parent) {
  combo_->setEditable(true);
  // With no completer, typed text is never completed from the rows.
  combo_->setCompleter(nullptr);
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->setCurrentIndex(-1);
  // The line edit shares the combo box's font and palette; keys reach the combo box first.
  WatchWidget(combo_->lineEdit(), WatchMouse);
  // activated is emitted only when the user picks from the list, never for setCurrentIndex.
  connect(combo_, &QComboBox::activated, this, [this](int index) { Guard([&] { Choose(index); }); });
  // textEdited, unlike textChanged, comes only from typing, not from setText.
  connect(combo_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { Guard([&] { Typed(t); }); });
}

int DesktopComboBox::RowWithText(const QString& text) const {
  // The match is exact and case-sensitive; when texts repeat, the first matching row wins.
  for (int i = 0; i < rows_.size(); ++i)
    if (rows_.at(i)->Text() == text) return i;
  return -1;
}

void DesktopComboBox::SyncWidget() {
  const QSignalBlocker block(combo_);
  const QSignalBlocker blockEdit(combo_->lineEdit());
  // Comparing first leaves the line edit's cursor and selection alone when nothing changed.
  if (combo_->currentIndex() != selected_) combo_->setCurrentIndex(selected_);
  if (combo_->lineEdit()->text() != text_) combo_->lineEdit()->setText(text_);
}

void DesktopComboBox::Choose(int index) {
  // An index outside the rows is ignored, so the selection and text stay as they were.
  if (index < 0 || index >= rows_.size()) return;
  const QString newText = rows_.at(index)->Text();
  const bool selectionChanged = index != selected_;
  const bool textChanged = newText != text_;
  selected_ = index;
  text_ = newText;
  // State and widget are both updated before either event, and SelectionChanged comes before
  // TextChanged, so handlers of both see the final state.
  SyncWidget();
  if (selectionChanged) OnSelectionChanged(rows_.at(index));
  if (textChanged) OnTextChanged();
}

void DesktopComboBox::Typed(const QString& text) {
  if (text == text_) return;
  text_ = text;
  // The row follows the text silently: typing never raises SelectionChanged.
  selected_ = RowWithText(text);
  {
    const QSignalBlocker block(combo_);
    const QSignalBlocker blockEdit(combo_->lineEdit());
    // The widget's index moves only when the matched row changes; setCurrentIndex rewrites the
    // line edit, so the typed text and the cursor position are put back afterwards.
    if (combo_->currentIndex() != selected_) {
      const int cursor = combo_->lineEdit()->cursorPosition();
      combo_->setCurrentIndex(selected_);
      combo_->lineEdit()->setText(text_);
      combo_->lineEdit()->setCursorPosition(cursor);
    }
  }
  OnTextChanged();
}

void DesktopComboBox::SetText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  // Like typing, SetText moves the selected row silently and then raises only TextChanged.
  selected_ = RowWithText(text);
  SyncWidget();
  OnTextChanged();
}

void DesktopComboBox::SetSelectedRowIndex(int index) {
  // An index out of range clears the selection but keeps text_, and raises
  // SelectionChanged(nullptr) only if a row was selected.
  if (index < 0 || index >= rows_.size()) {
    if (selected_ == -1) return;
    selected_ = -1;
    SyncWidget();
    OnSelectionChanged(nullptr);
    return;
  }
  Choose(index);
}

void DesktopComboBox::SetHint(const QString& hint) {
  hint_ = hint;
  // The hint appears as placeholder text while the line edit is empty.
  combo_->lineEdit()->setPlaceholderText(hint);
}

// --- pop-up menu ---

DesktopPopupMenu::DesktopPopupMenu(QWidget* parent) : DesktopChoiceControl(parent) {
  combo_->setEditable(false);
  combo_->setCurrentIndex(-1);
  connect(combo_, &QComboBox::activated, this, [this](int index) { Guard([&] { Select(index); }); });
}

void DesktopPopupMenu::SyncWidget() {
  const QSignalBlocker block(combo_);
  if (combo_->currentIndex() != selected_) combo_->setCurrentIndex(selected_);
}

void DesktopPopupMenu::Select(int index) {
  // Any out-of-range index means no selection.
  if (index < 0 || index >= rows_.size()) index = -1;
  if (index == selected_) {
    // Even without a change the widget is resynced, so it always shows selected_.
    SyncWidget();
    return;
  }
  selected_ = index;
  SyncWidget();
  // RowAt gives nullptr for -1, so clearing the selection raises SelectionChanged(nullptr).
  OnSelectionChanged(RowAt(index));
}

void DesktopPopupMenu::SetSelectedRowIndex(int index) { Select(index); }

void DesktopPopupMenu::SelectRowWithText(const QString& text) {
  for (int i = 0; i < rows_.size(); ++i) {
    // The match ignores letter case, unlike the combo box's exact text lookup.
    if (rows_.at(i)->Text().compare(text, Qt::CaseInsensitive) == 0) {
      Select(i);
      return;
    }
  }
  Select(-1);
}

void DesktopPopupMenu::SelectRowWithTag(const Variant& tag) {
  for (int i = 0; i < tags_.size(); ++i) {
    // Variant equality decides the match; rows whose tag was never set hold a default-constructed
    // Variant.
    if (tags_.at(i) == tag) {
      Select(i);
      return;
    }
  }
  Select(-1);
}

}  // namespace fw
