/*
 * Gives tests reach into a TableConnection's private fields and methods through a probe that holds
 * only a reference to the connection, so the connection must outlive every probe made from it. The
 * state accessors return non-const references, so a test can read a field or overwrite it to set
 * up a case before calling an operation. OpeningPassDone is the one state accessor that returns a
 * copy, so tests can only watch that flag. The operations forward their arguments unchanged and
 * return whatever the connection returns. The fixture's WaitForOpeningPass builds a probe and
 * polls OpeningPassDone while the event loop turns.
 */
#pragma once
// Test access to a table connection's private state and operations (the class names this class as a
// friend). Every member is a thin pass-through, so tests can set up a state and look at the result.

#include "binding/TableConnection.h"

namespace VURov {

class TableConnectionProbe {
 public:
  // Binds by reference and copies nothing. A probe built from a temporary connection, or kept
  // after its connection is destroyed, dangles.
  explicit TableConnectionProbe(TableConnection& connection) : c_(connection) {}

  // --- state ---
  std::vector<TableConnection::BoundEntry>& BoundControls() { return c_.BoundControls; }
  // Assigning through this reference replaces the connection's current row outright; no loading or
  // control update runs.
  fw::RowSetPtr& CurrentRow() { return c_.CurrentRow; }
  ActionControl& EditButton() { return c_.EditButton; }
  bool& AllowCheckForRowChange() { return c_.AllowCheckForRowChange; }
  ActionControl& UndoButton() { return c_.UndoButton; }
  QPointer<QueryRowsListBox>& BoundListBoxControl() { return c_.BoundListBoxControl; }
  ActionControl& DeleteButton() { return c_.DeleteButton; }
  ActionControl& NewButton() { return c_.NewButton; }
  // Reaches the field NewRowValue; no field named NewRow is read.
  fw::DatabaseRowPtr& NewRow() { return c_.NewRowValue; }
  fw::Variant& PrimaryKeyValue() { return c_.PrimaryKeyValue; }
  bool& EditingRow() { return c_.EditingRow; }
  fw::PicturePtr& EditIconImage() { return c_.EditIconImage; }
  fw::PicturePtr& DoneIconImage() { return c_.DoneIconImage; }
  // Reaches the field firstVURovDesktopControlInTabOrder under a shorter name.
  QPointer<fw::DesktopUIControl>& FirstControlInTabOrder() { return c_.firstVURovDesktopControlInTabOrder; }
  fw::RowSetPtr& Rows() { return c_.Rows; }
  ActionControl& MoveToNextRowButton() { return c_.MoveToNextRowButton; }
  int& CurrentRowIndex() { return c_.CurrentRowIndex; }
  int& LastRowIndex() { return c_.LastRowIndex; }
  ActionControl& MoveToPreviousRowButton() { return c_.MoveToPreviousRowButton; }
  ActionControl& MoveToFirstRowButton() { return c_.MoveToFirstRowButton; }
  ActionControl& MoveToLastRowButton() { return c_.MoveToLastRowButton; }
  int& MoveLocation() { return c_.MoveLocation; }
  QPointer<::VURov::NavigationButton>& NavigationButton() { return c_.NavigationButton; }
  QString& PrimaryKeyColumnName() { return c_.PrimaryKeyColumnName; }
  std::vector<fw::DictionaryPtr>& TableColumns() { return c_.TableColumns; }
  // Reaches SearchFieldControl. The Toolbar and EditingButton accessors below likewise reach
  // ToolbarControl and EditingButtonControl.
  QPointer<::VURov::SearchField>& SearchField() { return c_.SearchFieldControl; }
  QPointer<::VURov::Toolbar>& Toolbar() { return c_.ToolbarControl; }
  ActionControl& BackButton() { return c_.BackButton; }
  QPointer<::VURov::EditingButton>& EditingButton() { return c_.EditingButtonControl; }
  bool& TransactionActive() { return c_.TransactionActive; }
  // Returns a copy, not a reference, so a test can read this flag but never set it; waiting for
  // the opening pass therefore means turning the event loop until the connection sets it.
  bool OpeningPassDone() const { return c_.OpeningPassDone; }

  // --- operations ---
  void FireOpeningEvent() { c_.FireOpeningEvent(); }
  fw::DatabasePtr ExistingDBConnection() { return c_.ExistingDBConnection(); }
  fw::DesktopWindow* ParentWindow(fw::DesktopContainer* container = nullptr) { return c_.ParentWindow(container); }
  void ReportError(int code, const QString& text) { c_.ReportError(code, text); }
  void TransactionBegin() { c_.TransactionBegin(); }
  void TransactionEnd(bool commit) { c_.TransactionEnd(commit); }
  void RaiseControlsStateChanged(bool state) { c_.RaiseControlsStateChanged(state); }
  void SetFocusToFirstControl() { c_.SetFocusToFirstControl(); }
  // Takes the button by const reference and forwards it as is, so the test passes one of the
  // ActionControl references returned above.
  void SetButtonEnabledState(const ActionControl& control, bool enabled) { c_.SetButtonEnabledState(control, enabled); }
  void SetEditButtonCaption(const QString& caption) { c_.SetEditButtonCaption(caption); }
  void SetEditButtonIcon(const fw::PicturePtr& icon) { c_.SetEditButtonIcon(icon); }
  void SetEntryControlState(fw::DesktopUIControl* control, bool editable) {
    c_.SetEntryControlState(control, editable);
  }
  void CacheTableColumnInfo() { c_.CacheTableColumnInfo(); }
  QString TableNameWithoutSchema() const { return c_.TableNameWithoutSchema(); }
  QString KeyPlaceholder() const { return c_.KeyPlaceholder(); }
  QString RowQuerySQL() { return c_.RowQuerySQL(); }
  QString DeleteRowSQL() { return c_.DeleteRowSQL(); }
  fw::RowSetPtr SelectRowByKey(const fw::Variant& key) { return c_.SelectRowByKey(key); }
  // Forwards the control, the column name and the row together, so a test can fill one control
  // from a row it picked.
  void SetControlValue(fw::DesktopUIControl* control, const QString& column, const fw::RowSetPtr& row) {
    c_.SetControlValue(control, column, row);
  }
  fw::PicturePtr ScaleImageTo(const fw::PicturePtr& picture, int width, int height) {
    return c_.ScaleImageTo(picture, width, height);
  }
  fw::DesktopUIControl* ControlForColumnDesktop(const QString& column) const {
    return c_.ControlForColumnDesktop(column);
  }
  void LoadSelectedRowContinue() { c_.LoadSelectedRowContinue(); }
  void LoadSelectedRowCancel() { c_.LoadSelectedRowCancel(); }
  void LoadRow() { c_.LoadRow(); }
  void NoRowSelected() { c_.NoRowSelected(); }
  int RowWithPrimaryKey() { return c_.RowWithPrimaryKey(); }
  bool CurrentRowChanged() { return c_.CurrentRowChanged(); }
  bool ColumnValueChanged(const QString& column, const fw::Variant& value) {
    return c_.ColumnValueChanged(column, value);
  }
  bool ArePicturesIdentical(const fw::PicturePtr& a, const fw::PicturePtr& b) { return c_.ArePicturesIdentical(a, b); }
  void SaveRow() { c_.SaveRow(); }
  void SetColumnValue(const fw::Variant& row, const QString& column, const fw::Variant& value) {
    c_.SetColumnValue(row, column, value);
  }
  void NewRowContinue() { c_.NewRowContinue(); }
  // Both callbacks go through untouched; the connection alone decides which one runs.
  void ConfirmUnsavedChanges(const TableConnection::NoParameters& onContinue,
                             const TableConnection::NoParameters& onCancel) {
    c_.ConfirmUnsavedChanges(onContinue, onCancel);
  }
  void SetPostgreSQLSchema() { c_.SetPostgreSQLSchema(); }
  bool LoadCurrentRow() { return c_.LoadCurrentRow(); }
  void MoveToRow() { c_.MoveToRow(); }
  void SetMoveButtonStates() { c_.SetMoveButtonStates(); }

 private:
  // Holding a reference keeps the probe copyable but not assignable. The fixture's Inspect returns
  // a probe by value, and the copy still refers to the same connection.
  TableConnection& c_;
};

}  // namespace VURov
