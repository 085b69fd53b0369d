#pragma once
// Choice controls: the editable combo box (any text, no auto-completion) and the pop-up menu (one of
// its rows or none).
//
// Rows are DesktopMenuItem objects owned by the control; SelectionChanged receives the chosen row's
// item (nullptr when the selection was cleared). Combo box: choosing a row raises SelectionChanged and
// then TextChanged; typing raises only TextChanged. Every event fires for changes by code and by the
// user, only on a real change.

#include <QList>

#include "framework/core/Variant.h"
#include "framework/desktop/DesktopUIControl.h"
#include "framework/desktop/Menus.h"

class QComboBox;

namespace fw {

// Rows shared by the two choice controls.
class DesktopChoiceControl : public DesktopUIControl {
  Q_OBJECT

 public:
  explicit DesktopChoiceControl(QWidget* parent = nullptr);

  // Designed rows: one text with a row per line (CR LF, CR or LF).
  void SetInitialValue(const QString& lines);
  QString InitialValue() const { return initialValue_; }

  void AddRow(const QString& text);
  void AddRows(const QStringList& texts);
  void AddAllRows(const QStringList& texts) { AddRows(texts); }
  void RemoveRowAt(int index);  // OutOfBoundsException outside the rows
  void RemoveAllRows();
  int RowCount() const { return static_cast<int>(rows_.size()); }
  int LastRowIndex() const { return RowCount() - 1; }
  int LastAddedRowIndex() const { return lastAdded_; }
  QString RowTextAt(int index) const;  // OutOfBoundsException outside the rows
  Variant RowTagAt(int index) const;
  void SetRowTagAt(int index, const Variant& tag);
  // The row's item (the object SelectionChanged receives); nullptr out of range.
  DesktopMenuItem* RowAt(int index) const;

  int SelectedRowIndex() const { return selected_; }
  virtual void SetSelectedRowIndex(int index) = 0;
  // The selected row's item, or nullptr.
  DesktopMenuItem* SelectedRow() const { return RowAt(selected_); }
  QString SelectedRowText() const { return selected_ >= 0 ? RowTextAt(selected_) : QString(); }

  Event<void(DesktopMenuItem* item)> SelectionChanged;

  QComboBox* QtComboBox() const { return combo_; }

 protected:
  virtual void OnSelectionChanged(DesktopMenuItem* item) { SelectionChanged.Raise(item); }
  void CheckIndex(int index) const;
  // Puts the Qt widget back in step with the control's state (after rows change).
  virtual void SyncWidget() = 0;

  QComboBox* combo_;
  QList<DesktopMenuItem*> rows_;
  QList<Variant> tags_;
  int selected_ = -1;
  int lastAdded_ = -1;
  QString initialValue_;
};

class DesktopComboBox : public DesktopChoiceControl {
  Q_OBJECT

 public:
  explicit DesktopComboBox(QWidget* parent = nullptr);

  // Any text, not only a row's; the selected row follows silently (the row with exactly this text,
  // else none).
  QString Text() const { return text_; }
  void SetText(const QString& text);
  // Choosing a row sets the text to the row's text; -1 clears the selection and keeps the text.
  void SetSelectedRowIndex(int index) override;
  QString Hint() const { return hint_; }
  void SetHint(const QString& hint);
  // Stored: the combo box never completes.
  bool AllowAutoComplete() const { return autoComplete_; }
  void SetAllowAutoComplete(bool on) { autoComplete_ = on; }

  Event<void()> TextChanged;

 protected:
  virtual void OnTextChanged() { TextChanged.Raise(); }

 private:
  void Choose(int index);
  void Typed(const QString& text);
  void SyncWidget() override;
  int RowWithText(const QString& text) const;

  QString text_;
  QString hint_;
  bool autoComplete_ = false;
};

class DesktopPopupMenu : public DesktopChoiceControl {
  Q_OBJECT

 public:
  explicit DesktopPopupMenu(QWidget* parent = nullptr);

  // -1 (or any index outside the rows) leaves no selection.
  void SetSelectedRowIndex(int index) override;
  // Selects the first row with this text (letter case ignored); no match clears the selection.
  void SelectRowWithText(const QString& text);
  // Selects the first row whose tag equals `tag`; no match clears the selection.
  void SelectRowWithTag(const Variant& tag);

 private:
  void Select(int index);
  void SyncWidget() override;
};

}  // namespace fw
