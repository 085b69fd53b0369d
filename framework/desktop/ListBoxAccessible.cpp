/*
 * Exposes a list box's view to assistive technology as a table of cells. ListBoxAccessible answers
 * table queries by reading the DesktopListBox that is the view's parent widget. It hands out cell
 * objects that it creates on demand, registers with QAccessible and caches by child index. Its
 * ListBoxWatcher follows the list's row signals, drops the cache when rows vanish or are
 * reordered, and on a later event-loop turn sends one batch of model, selection and focus events.
 * Cells hold only a view pointer and coordinates, so their text and state are read from the list
 * at query time.
 */
#include "framework/desktop/ListBoxAccessible.h"

#include <QEvent>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>

#include "framework/desktop/Accessibility.h"
#include "framework/desktop/DesktopListBox.h"
#include "framework/desktop/Guard.h"
#include "framework/desktop/ListBoxView.h"

namespace fw {

namespace {

// One cell (row >= 0) or heading (row -1). It reads the list live, so it never holds stale text; it
// is valid while its row and column exist.
class ListBoxCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  ListBoxCellAccessible(ListBoxView* view, int row, int column) : view_(view), row_(row), column_(column) {}

  // A heading (row -1) exists only while the list has a header; a cell whose row has since been
  // removed reports itself invalid.
  bool isValid() const override {
    const DesktopListBox* list = List();
    return list && row_ < list->RowCount() && column_ < list->ColumnCount() && (row_ >= 0 || list->HasHeader());
  }
  QObject* object() const override { return nullptr; }
  // The native window of the view's top-level widget, or nullptr when the view is gone or that
  // widget has none.
  QWindow* window() const override { return view_ && view_->window() ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return QString();
    return row_ < 0 ? List()->HeaderAt(column_) : List()->CellTextAt(row_, column_);
  }
  void setText(QAccessible::Text, const QString&) override {}
  QAccessible::Role role() const override { return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }

  QAccessible::State state() const override {
    QAccessible::State st;
    if (!isValid()) {
      st.invalid = true;
      return st;
    }
    // Headings carry no selection, focus or visibility flags.
    if (row_ < 0) return st;
    st.selectable = true;
    st.focusable = true;
    st.selected = List()->SelectedRowIndex() == row_;
    // Only column 0 of the selected row reports focus, matching focusChild and the watcher's Focus
    // events.
    st.focused = st.selected && column_ == 0 && view_->hasFocus();
    const int top = view_->TopRow();
    const int h = std::max(1, view_->RowHeight());
    // Rows on screen start at TopRow and number the viewport height divided by the row height,
    // rounded up. With top 10, height 95 and rows of 20 that is 5 rows (10 to 14), so row 15 is
    // offscreen. max(1, ...) keeps a zero row height from dividing by zero.
    st.offscreen = row_ < top || row_ >= top + (view_->viewport()->height() + h - 1) / h;
    st.invisible = !view_->isVisible();
    return st;
  }

  QRect rect() const override {
    if (!isValid()) return QRect();
    const QList<int>& lefts = view_->ColumnLefts();
    const QList<int>& widths = view_->ColumnWidths();
    if (column_ >= lefts.size() || column_ >= widths.size()) return QRect();
    // Column positions are in content coordinates, so the horizontal scroll offset is subtracted
    // before mapping to the screen.
    const int x = lefts[column_] - view_->HorizontalOffset();
    if (row_ < 0) {
      const QWidget* header = view_->Header();
      return QRect(header->mapToGlobal(QPoint(x, 0)), QSize(widths[column_], header->height()));
    }
    const int h = view_->RowHeight();
    // Example: row 12 with TopRow 10 and rows of 20 starts 40 pixels down the viewport.
    const QPoint topLeft = view_->viewport()->mapToGlobal(QPoint(x, (row_ - view_->TopRow()) * h));
    return QRect(topLeft, QSize(widths[column_], h));
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
  }

  // --- cell ---
  bool isSelected() const override { return row_ >= 0 && isValid() && List()->SelectedRowIndex() == row_; }
  QList<QAccessibleInterface*> columnHeaderCells() const override {
    // A data cell's heading is the table's row -1 cell, which Cell returns only when the list has
    // a header.
    QAccessibleInterface* heading = row_ >= 0 && Table() ? Table()->Cell(-1, column_) : nullptr;
    return heading ? QList<QAccessibleInterface*>{heading} : QList<QAccessibleInterface*>{};
  }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  // view_ is a QPointer, so this is null once the view is destroyed, and every query on such a
  // cell falls back to its invalid answers.
  DesktopListBox* List() const { return view_ ? qobject_cast<DesktopListBox*>(view_->parentWidget()) : nullptr; }
  ListBoxAccessible* Table() const { return static_cast<ListBoxAccessible*>(parent()); }

  QPointer<ListBoxView> view_;
  int row_;
  int column_;
};

}  // namespace

// ---------------------------------------------------------------- watcher

ListBoxWatcher::ListBoxWatcher(ListBoxAccessible* table, DesktopListBox* list, ListBoxView* view)
    : table_(table), list_(list), view_(view) {
  // Without a list or a view nothing is connected and the watcher stays idle.
  if (!list || !view) return;
  // fewestRows_ is the lowest row count seen since the last flush; starting it at the current
  // count lets RowCountChanged notice removals.
  knownRows_ = fewestRows_ = list->RowCount();
  knownSelected_ = list->SelectedRowIndex();
  connect(list, &DesktopListBox::RowCountChanged, this, [this] { RowCountChanged(); });
  connect(list, &DesktopListBox::RowsReordered, this, [this] { RowsReordered(); });
  connect(list, &DesktopListBox::RowUpdated, this, [this] { Schedule(); });
  // The filter on the view feeds the focus handling in eventFilter.
  view->installEventFilter(this);
}

void ListBoxWatcher::RowCountChanged() {
  // Called once per row of a fill: only the cheapest bookkeeping here.
  const int rows = list_->RowCount();
  // A count below any seen since the last flush means rows were removed, which only a reset can
  // describe. Example: 5 known rows cleared and refilled to 3 passes through 0 first, so the cells
  // are dropped once, and the later counts 1, 2 and 3 only schedule a flush.
  if (rows < fewestRows_) {
    fewestRows_ = rows;
    if (!reset_) {
      reset_ = true;
      // Cached cells name rows by index, and those indexes may now hold other rows or none, so the
      // cells are dropped at once.
      table_->DropCells();
    }
  }
  Schedule();
}

void ListBoxWatcher::RowsReordered() {
  reset_ = true;
  // After a reorder every row index may show another row, so the change is reported as a reset.
  table_->DropCells();
  Schedule();
}

void ListBoxWatcher::Schedule() {
  // Coalesces any number of changes into one queued Flush. Guard keeps an exception thrown by
  // Flush from crossing Qt's dispatch.
  if (scheduled_) return;
  scheduled_ = true;
  QMetaObject::invokeMethod(
      this, [this] { Guard([this] { Flush(); }); }, Qt::QueuedConnection);
}

void ListBoxWatcher::Flush() {
  scheduled_ = false;
  if (!list_ || !view_) return;
  const int rows = list_->RowCount();
  const int selected = list_->SelectedRowIndex();
  const bool reset = reset_;
  const int knownRows = knownRows_, knownSelected = knownSelected_;
  // The known state is updated before the listening check, so a reader that starts listening later
  // is not sent differences that piled up while nobody listened.
  reset_ = false;
  knownRows_ = fewestRows_ = rows;
  knownSelected_ = selected;
  if (!AccessibilityListening()) return;

  // A reset covers insertions too. Growth without a reset is reported as rows knownRows through
  // rows - 1, so going from 5 to 8 rows sends rows 5 to 7.
  if (reset) {
    QAccessibleTableModelChangeEvent event(view_.data(), QAccessibleTableModelChangeEvent::ModelReset);
    SendAccessibleEvent(event);
  } else if (rows > knownRows) {
    QAccessibleTableModelChangeEvent event(view_.data(), QAccessibleTableModelChangeEvent::RowsInserted);
    event.setFirstRow(knownRows);
    event.setLastRow(rows - 1);
    SendAccessibleEvent(event);
  }
  // After a reset the current selection is announced again, even when its index did not change.
  if (selected == knownSelected && !reset) return;
  // The old selection is withdrawn only when no reset happened and its row still exists.
  if (!reset && knownSelected >= 0 && knownSelected < rows) {
    QAccessibleEvent event(view_.data(), QAccessible::SelectionRemove);
    event.setChild(table_->ChildIndex(knownSelected, 0));
    SendAccessibleEvent(event);
  }
  if (selected < 0) return;
  QAccessibleEvent event(view_.data(), QAccessible::SelectionAdd);
  event.setChild(table_->ChildIndex(selected, 0));
  SendAccessibleEvent(event);
  if (view_->hasFocus()) {
    QAccessibleEvent focus(view_.data(), QAccessible::Focus);
    focus.setChild(table_->ChildIndex(selected, 0));
    SendAccessibleEvent(focus);
  }
}

bool ListBoxWatcher::eventFilter(QObject* watched, QEvent* event) {
  // Entering the list, a reader is taken to the selected row, as in Qt's own item views.
  if (event->type() == QEvent::FocusIn && watched == view_ && list_ && AccessibilityListening()) {
    const int selected = list_->SelectedRowIndex();
    if (selected >= 0) {
      QAccessibleEvent focus(view_.data(), QAccessible::Focus);
      focus.setChild(table_->ChildIndex(selected, 0));
      SendAccessibleEvent(focus);
    }
  }
  // Returning false lets the focus event reach the view as usual.
  return false;
}

// ---------------------------------------------------------------- table

ListBoxAccessible::ListBoxAccessible(ListBoxView* view)
    : QAccessibleWidget(view, QAccessible::Table),
      watcher_(this, qobject_cast<DesktopListBox*>(view->parentWidget()), view) {}

// Cells registered with QAccessible are deleted only here or in DropCells, so the table removes
// them before it goes.
ListBoxAccessible::~ListBoxAccessible() { DropCells(); }

ListBoxView* ListBoxAccessible::View() const { return static_cast<ListBoxView*>(widget()); }

DesktopListBox* ListBoxAccessible::List() const { return qobject_cast<DesktopListBox*>(widget()->parentWidget()); }

// Returns 1 when the list shows a header, which adds a row -1 of headings ahead of the data rows.
int ListBoxAccessible::HeaderRows() const { return List() && List()->HasHeader() ? 1 : 0; }

void ListBoxAccessible::DropCells() {
  // Deleting through QAccessible also removes each id from its registry; clearing the map leaves
  // Cell to make fresh cells.
  for (QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
  cells_.clear();
}

QString ListBoxAccessible::text(QAccessible::Text t) const {
  DesktopListBox* list = List();
  if (list && t == QAccessible::Name) return list->AccessibleName();
  if (list && t == QAccessible::Description) return list->Tooltip();
  return QAccessibleWidget::text(t);
}

int ListBoxAccessible::columnCount() const { return List() ? List()->ColumnCount() : 0; }

int ListBoxAccessible::rowCount() const { return List() ? List()->RowCount() : 0; }

// Headings count as children, so 3 columns and 4 rows with a header give 15.
int ListBoxAccessible::childCount() const { return (rowCount() + HeaderRows()) * columnCount(); }

QAccessibleInterface* ListBoxAccessible::Cell(int row, int column) const {
  const int columns = columnCount();
  // Rows run from -HeaderRows() (the headings) to rowCount() - 1; anything outside that range
  // gives nullptr.
  if (column < 0 || column >= columns || row < -HeaderRows() || row >= rowCount()) return nullptr;
  const int index = ChildIndex(row, column);
  // A cached id whose interface QAccessible has already deleted is replaced by a new cell under
  // the same index.
  if (const auto it = cells_.constFind(index); it != cells_.constEnd()) {
    if (QAccessibleInterface* known = QAccessible::accessibleInterface(*it)) return known;
  }
  QAccessibleInterface* cell = new ListBoxCellAccessible(View(), row, column);
  cells_.insert(index, QAccessible::registerAccessibleInterface(cell));
  return cell;
}

QAccessibleInterface* ListBoxAccessible::cellAt(int row, int column) const {
  // Table queries address data rows only; headings are reached through child or columnHeaderCells.
  return row < 0 ? nullptr : Cell(row, column);
}

QAccessibleInterface* ListBoxAccessible::child(int index) const {
  const int columns = columnCount();
  if (index < 0 || columns <= 0) return nullptr;
  // Example with a header and 3 columns: index 4 is row 4/3 - 1 = 0, column 1, and index 2 is the
  // heading of column 2.
  return Cell(index / columns - HeaderRows(), index % columns);
}

int ListBoxAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (!child) return -1;
  const QAccessibleTableCellInterface* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
  // A cell of another table also has a cell interface, so its parent must be this table.
  if (!cell || child->parent() != this) return -1;
  return ChildIndex(cell->rowIndex(), cell->columnIndex());
}

QAccessibleInterface* ListBoxAccessible::childAt(int x, int y) const {
  ListBoxView* view = View();
  const QPoint global(x, y);
  const QWidget* header = view->Header();
  // Header hits are tested first, in the header's own coordinates.
  if (HeaderRows() && header->isVisible() && header->rect().contains(header->mapFromGlobal(global)))
    return Cell(-1, view->ColumnAt(header->mapFromGlobal(global).x()));
  const QPoint p = view->viewport()->mapFromGlobal(global);
  // Points outside the viewport give no cell.
  if (!view->viewport()->rect().contains(p)) return nullptr;
  return Cell(view->RowAt(p.y()), view->ColumnAt(p.x()));
}

QAccessibleInterface* ListBoxAccessible::focusChild() const {
  const int selected = List() ? List()->SelectedRowIndex() : -1;
  // Focus is reported on the selected row's first cell, and only while the view holds keyboard
  // focus.
  return View()->hasFocus() && selected >= 0 ? Cell(selected, 0) : nullptr;
}

void* ListBoxAccessible::interface_cast(QAccessible::InterfaceType t) {
  if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(t);
}

int ListBoxAccessible::selectedRowCount() const { return List() ? List()->SelectedRowCount() : 0; }

QList<int> ListBoxAccessible::selectedRows() const {
  const int selected = List() ? List()->SelectedRowIndex() : -1;
  // Only the single SelectedRowIndex is reported.
  return selected >= 0 ? QList<int>{selected} : QList<int>{};
}

bool ListBoxAccessible::isRowSelected(int row) const { return List() && List()->RowSelectedAt(row); }

// Every cell of a selected row counts as selected.
int ListBoxAccessible::selectedCellCount() const { return selectedRowCount() * columnCount(); }

QList<QAccessibleInterface*> ListBoxAccessible::selectedCells() const {
  QList<QAccessibleInterface*> cells;
  for (int row : selectedRows())
    for (int c = 0; c < columnCount(); ++c) cells << Cell(row, c);
  return cells;
}

QString ListBoxAccessible::columnDescription(int column) const {
  return List() && column >= 0 && column < columnCount() ? List()->HeaderAt(column) : QString();
}

bool ListBoxAccessible::selectRow(int row) {
  DesktopListBox* list = List();
  // Returns true for any existing row; the change is made through PressLater rather than here.
  if (!list || row < 0 || row >= list->RowCount()) return false;
  // No press runs once the list is gone.
  PressLater(list, [list, row] { list->SetSelectedRowIndex(row); });
  return true;
}

bool ListBoxAccessible::unselectRow(int row) {
  DesktopListBox* list = List();
  // Only a selected row can be unselected, and doing so clears the whole selection by setting
  // index -1.
  if (!list || !list->RowSelectedAt(row)) return false;
  PressLater(list, [list] { list->SetSelectedRowIndex(-1); });
  return true;
}

void ListBoxAccessible::modelChange(QAccessibleTableModelChangeEvent* event) {
  // The watcher drops the cells as the rows change; a reset told by anyone else drops them too.
  if (event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset) DropCells();
}

}  // namespace fw
