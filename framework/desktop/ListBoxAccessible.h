#pragma once
// The result list as a table for assistive technology. It sits on the list's view, the widget that
// takes the focus.
//
// Children are cells: the headings first (when the list has a header), then each row's cells, so child
// (r + headerRows) * columns + c is row r, column c. Only what is asked is made: a cell's description
// is made and registered with Qt when a reader first asks for it, reads the list's row data live, and
// is dropped when the rows are replaced (a fill, RemoveAllRows, a sort). A list of a million rows
// costs nothing until a reader looks, and then only the cells it reads.
//
// The table follows the list through its signals and tells readers what Qt's item views tell them,
// once per turn of the event loop however many rows changed: a model reset after the rows were
// replaced, rows inserted after rows were appended (a fill in chunks), then selection and focus on the
// selected row's first cell.

#include <QAccessibleWidget>
#include <QHash>
#include <QObject>
#include <QPointer>

namespace fw {

class DesktopListBox;
class ListBoxView;
class ListBoxAccessible;

// Follows the list's changes for its table and coalesces them.
class ListBoxWatcher : public QObject {
  Q_OBJECT

 public:
  ListBoxWatcher(ListBoxAccessible* table, DesktopListBox* list, ListBoxView* view);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RowCountChanged();
  void RowsReordered();
  void Schedule();
  void Flush();

  ListBoxAccessible* table_;
  QPointer<DesktopListBox> list_;
  QPointer<ListBoxView> view_;
  bool scheduled_ = false;
  bool reset_ = false;  // rows were replaced or moved since the last report
  int knownRows_ = 0;   // the row count readers were last told of
  int fewestRows_ = 0;  // the fewest rows seen since then
  int knownSelected_ = -1;
};

class ListBoxAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit ListBoxAccessible(ListBoxView* view);
  ~ListBoxAccessible() override;

  QAccessible::Role role() const override { return QAccessible::Table; }
  QString text(QAccessible::Text t) const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;
  void* interface_cast(QAccessible::InterfaceType t) override;

  // --- table ---
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override;
  QList<QAccessibleInterface*> selectedCells() const override;
  QString columnDescription(int column) const override;
  QString rowDescription(int) const override { return QString(); }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override;
  int columnCount() const override;
  int rowCount() const override;
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override;
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override;
  // Selects as a click does, on the next turn of the event loop (the list loads the row then).
  bool selectRow(int row) override;
  bool selectColumn(int) override { return false; }
  bool unselectRow(int row) override;
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent* event) override;

  // --- for the cells and the watcher ---
  ListBoxView* View() const;
  DesktopListBox* List() const;
  int HeaderRows() const;
  int ChildIndex(int row, int column) const { return (row + HeaderRows()) * columnCount() + column; }
  // The cell of a row (-1: a heading) and column; nullptr outside the table.
  QAccessibleInterface* Cell(int row, int column) const;
  // Forgets every cell made so far (the rows were replaced).
  void DropCells();

 private:
  mutable QHash<int, QAccessible::Id> cells_;  // child index -> the cell registered with Qt
  ListBoxWatcher watcher_;
};

}  // namespace fw
