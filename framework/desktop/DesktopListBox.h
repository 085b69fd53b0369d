#pragma once
// A list of rows and columns of text with an optional header.
//
// Rows are plain data: each row keeps its cells packed in one string and its tag beside them, so filling
// a list costs little more than building the texts, and memory stays near the size of the text. All row
// heights are the same. The list draws only the rows it shows.
//
// Selection (one row at a time): SelectedRowIndex is -1 when nothing is selected. SelectionChanged is
// raised whenever the selection really changes:
//  - a selection set by code (SetSelectedRowIndex, a removal that drops the selected row) raises it
//    at once, before the setter returns;
//  - a selection made by the user (click, keys) raises it after the list has finished handling that
//    input (queued on the event loop), so a dialog opened from the handler never runs inside the
//    list's mouse or key handling.
// Sorting (a header click, or Sort) keeps every row's tag with its row and the same row selected,
// without raising SelectionChanged. The order, ascending, by the sort column's cells:
//  - a cell whose whole text reads as a number in the current locale (fw::Locale::Current()) is a
//    number: blanks at either end; a sign ("-", "+" or the locale's own); digits, either without
//    grouping or grouped by the locale's grouping separator in threes after a first group of one to
//    three; the locale's decimal separator followed by digits; an exponent ("e" or "E", an optional
//    sign, digits); at least one digit before the exponent. In en_US "1,200" is 1200 and "1,5" a text;
//    in de_DE "1.200" is 1200 and "1,5" is 1.5. "NaN", "Infinity", "" and "12 kg" are texts;
//  - numbers come first, by value, exactly at any size and number of digits ("9007199254740993"
//    after "9007199254740992", "1e400" after them); numbers of one value ("1", "1.0", "+1") are equal;
//  - every other text follows, letter case ignored (QString::compare with Qt::CaseInsensitive);
//  - equal cells keep their rows' order.
// Descending reverses the whole order (texts, then numbers), equal cells still in their rows' order.
//
// Painting, for each shown cell: the cell's background, then PaintCellBackground with a Graphics
// translated and clipped to the cell (its Width and Height are the cell's), then the selection
// highlight, then the cell's text unless the handler returned True. For each heading: the header
// background, then PaintHeaderContent, then the caption in the font the handler left on the Graphics
// unless it returned True.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <vector>

#include "framework/core/Event.h"
#include "framework/core/Variant.h"
#include "framework/desktop/DesktopUIControl.h"

namespace fw {

class Graphics;
class ListBoxView;
class ListBoxHeader;

class DesktopListBox : public DesktopUIControl {
  Q_OBJECT

 public:
  enum GridLineStyles { GridNone = 0, GridHorizontal = 1, GridVertical = 2, GridBoth = 3 };
  enum SortDirections { SortDescending = -1, SortNone = 0, SortAscending = 1 };
  static constexpr int NoSelection = -1;

  explicit DesktopListBox(QWidget* parent = nullptr);
  ~DesktopListBox() override;

  // --- columns ---
  int ColumnCount() const { return columnCount_; }
  // At least one column. Growing adds empty columns; shrinking drops the cells of removed columns.
  void SetColumnCount(int count);
  int LastColumnIndex() const { return columnCount_ - 1; }
  bool HasHeader() const { return hasHeader_; }
  void SetHasHeader(bool on);
  // Heading captions. OutOfBoundsException for a column that does not exist.
  QString HeaderAt(int column) const;
  void SetHeaderAt(int column, const QString& caption);
  // Headings from one designed text separated by tab characters (missing ones are empty).
  void SetHeadings(const QString& tabSeparated);
  // Comma-separated widths, one per column: "*" (or "2*") shares what is left, "20%" is a share of the
  // list's width, a plain number is pixels; missing entries are "*". Recomputed whenever the list
  // is resized.
  QString ColumnWidths() const { return columnWidths_; }
  void SetColumnWidths(const QString& widths);
  // The width a column has now, in pixels.
  int ColumnWidthAt(int column) const;
  // A Variant per column, Nil at first. OutOfBoundsException for a column that does not exist.
  Variant ColumnTagAt(int column) const;
  void SetColumnTagAt(int column, const Variant& tag);

  int GridLineStyle() const { return gridLineStyle_; }
  void SetGridLineStyle(int style);
  // -1: the height the list's font needs.
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int height);
  // The height every row has now.
  int RowHeight() const;
  // Stored; the list selects one row at a time.
  int RowSelectionType() const { return rowSelectionType_; }
  void SetRowSelectionType(int type) { rowSelectionType_ = type; }
  // When True, a click beside the rows keeps the selection instead of clearing it.
  bool RequiresSelection() const { return requiresSelection_; }
  void SetRequiresSelection(bool on) { requiresSelection_ = on; }
  // Stored: columns are not resized and rows not dragged by the user.
  bool AllowResizableColumns() const { return allowResizableColumns_; }
  void SetAllowResizableColumns(bool on) { allowResizableColumns_ = on; }
  bool AllowRowDragging() const { return allowRowDragging_; }
  void SetAllowRowDragging(bool on) { allowRowDragging_ = on; }
  bool AllowRowReordering() const { return allowRowReordering_; }
  void SetAllowRowReordering(bool on) { allowRowReordering_ = on; }
  bool AllowExpandableRows() const { return allowExpandableRows_; }
  void SetAllowExpandableRows(bool on) { allowExpandableRows_ = on; }
  bool DropIndicatorVisible() const { return dropIndicatorVisible_; }
  void SetDropIndicatorVisible(bool on) { dropIndicatorVisible_ = on; }
  // Scroll bars: shown when needed (auto-hide) or always; False removes one.
  bool AllowAutoHideScrollbars() const { return autoHideScrollbars_; }
  void SetAllowAutoHideScrollbars(bool on);
  bool HasVerticalScrollbar() const { return hasVerticalScrollbar_; }
  void SetHasVerticalScrollbar(bool on);
  bool HasHorizontalScrollbar() const { return hasHorizontalScrollbar_; }
  void SetHasHorizontalScrollbar(bool on);
  bool HasBorder() const { return hasBorder_; }
  void SetHasBorder(bool on);

  // --- sorting ---
  // The column the list is sorted by (-1: none). Setting it marks the column; Sort sorts by it.
  int HeadingIndex() const { return headingIndex_; }
  void SetHeadingIndex(int column);
  int ColumnSortDirectionAt(int column) const;
  void SetColumnSortDirectionAt(int column, int direction);
  // Sorts the rows once by the HeadingIndex column, in its ColumnSortDirectionAt direction (descending,
  // else ascending), in the order described at the top; or with RowComparison when it is handled (or a
  // subclass's OnRowComparison answers for the column). Does nothing without a sort column.
  void Sort();

  // --- rows ---
  // Appends a row whose first cell is `text`.
  void AddRow(const QString& text);
  // Appends a row with the given cells (and tag): the bulk path.
  void AddRow(const QStringList& cells, const Variant& tag = Variant());
  // Appends tags.size() rows as one change: `cells` holds `columns` texts per row, row after row
  // (texts past ColumnCount are dropped). The fill path of large lists.
  void AddRows(const std::vector<QString>& cells, int columns, const std::vector<Variant>& tags);
  // Inserts a row at `index` (0..RowCount); a selected row after it stays selected.
  void AddRowAt(int index, const QString& text);
  // Reserves room for `count` rows in all, before a large fill.
  void ReserveRows(int count);
  int RowCount() const { return static_cast<int>(rows_.size()); }
  int LastRowIndex() const { return RowCount() - 1; }
  // The index of the row added last (-1 before any).
  int LastAddedRowIndex() const { return lastAddedRowIndex_; }
  // Cell text on display rows. OutOfBoundsException outside the rows or columns.
  QString CellTextAt(int row, int column) const;
  void SetCellTextAt(int row, int column, const QString& text);
  // A Variant travelling with its row. OutOfBoundsException outside the rows.
  Variant RowTagAt(int row) const;
  void SetRowTagAt(int row, const Variant& tag);
  // Removes one row. OutOfBoundsException outside the rows.
  void RemoveRowAt(int row);
  void RemoveAllRows();

  // --- selection ---
  int SelectedRowIndex() const { return selectedRow_; }
  // -1 clears; an index outside the rows leaves no selection. Raises SelectionChanged at once when the
  // selection changes.
  void SetSelectedRowIndex(int row);
  int SelectedRowCount() const { return selectedRow_ >= 0 ? 1 : 0; }
  bool RowSelectedAt(int row) const { return row >= 0 && row == selectedRow_; }
  // The top row shown.
  int ScrollPosition() const;
  void SetScrollPosition(int row);
  // Scrolls just enough for the row to be seen.
  void EnsureRowVisible(int row);
  // The row and column under a point of the control (-1 when none).
  int RowFromXY(int x, int y) const;
  int ColumnFromXY(int x, int y) const;

  // --- events ---
  Event<void()> SelectionChanged;
  // g is translated and clipped to the cell; True: the handler drew the cell's text itself.
  Event<bool(Graphics& g, int row, int column)> PaintCellBackground;
  // g is translated and clipped to the heading; True: the handler drew the caption itself.
  Event<bool(Graphics& g, int column)> PaintHeaderContent;
  // A click on a heading; True keeps the list from sorting.
  Event<bool(int column)> HeaderPressed;
  // Sort order of two rows by a column: set result (negative, 0, positive) and return True, or return
  // False for the list's own comparison (numbers, then texts, as described at the top). A subclass overriding
  // OnRowComparison answers for every row of a column or for none (it then returns what this class's hook returns).
  Event<bool(int row1, int row2, int column, int& result)> RowComparison;
  Event<void()> DoublePressed;

 signals:
  // For the framework's own observers (assistive technology); code above the framework uses the
  // events. RowCountChanged: rows were added or removed (once per added row: observers coalesce).
  // RowsReordered: rows moved (a sort, a row inserted before others). RowUpdated: a row's text or its
  // selected state changed.
  void RowCountChanged();
  void RowsReordered();
  void RowUpdated(int row);

 protected:
  virtual void OnSelectionChanged() { SelectionChanged.Raise(); }
  virtual bool OnPaintCellBackground(Graphics& g, int row, int column) {
    return PaintCellBackground.Raise(g, row, column);
  }
  virtual bool OnPaintHeaderContent(Graphics& g, int column) { return PaintHeaderContent.Raise(g, column); }
  virtual bool OnHeaderPressed(int column) { return HeaderPressed.Raise(column); }
  virtual bool OnRowComparison(int row1, int row2, int column, int& result) {
    comparisonLeftToList_ = true;
    return RowComparison.Raise(row1, row2, column, result);
  }
  virtual void OnDoublePressed() { DoublePressed.Raise(); }
  // Called first by RemoveAllRows, before any row goes.
  virtual void OnRemovingAllRows() {}

  void ApplyFont() override;
  void ApplyColors() override;

 private:
  friend class ListBoxView;
  friend class ListBoxHeader;

  struct Row {
    QString cells;  // packed: see ListBoxRows.h
    Variant tag;
  };

  void CheckRow(int row) const;
  void CheckColumn(int column) const;
  // Selection changes. ByCode raises at once; ByUser queues the event.
  enum class Origin { Code, User };
  void ChangeSelection(int row, Origin origin);
  void RaiseSelectionChangedNow();
  void QueueSelectionChanged();
  void RowsChanged();        // row count changed: relayout later, repaint
  void RowChanged(int row);  // one row's contents changed: repaint it if shown
  void HeaderClicked(int column);
  // Whether the column's rows are compared by OnRowComparison; otherwise by a key made once per row.
  bool ComparesByHook(int column);
  std::vector<int> OrderByKey(int column, bool descending) const;
  std::vector<int> OrderByHook(int column, bool descending);
  // Rows removed are freed in portions on the event loop (a large list at once would hold the window).
  void ReleaseRows(std::vector<Row>&& rows);
  void ReleaseSomeRows();
  static constexpr size_t kReleasedPerTurn = 32768;

  ListBoxView* view_ = nullptr;
  ListBoxHeader* header_ = nullptr;

  std::vector<Row> rows_;
  int columnCount_ = 1;
  QStringList headings_;
  QList<Variant> columnTags_;
  QList<int> sortDirections_;
  QString columnWidths_;
  bool hasHeader_ = false;
  int gridLineStyle_ = GridNone;
  int defaultRowHeight_ = -1;
  int rowSelectionType_ = 0;
  bool requiresSelection_ = false;
  bool allowResizableColumns_ = false, allowRowDragging_ = false, allowRowReordering_ = false;
  bool allowExpandableRows_ = false, dropIndicatorVisible_ = false;
  bool autoHideScrollbars_ = true, hasVerticalScrollbar_ = true, hasHorizontalScrollbar_ = true;
  bool hasBorder_ = true;
  int headingIndex_ = -1;
  int lastAddedRowIndex_ = -1;
  int selectedRow_ = -1;
  int pendingVisibleRow_ = -1;              // a row to scroll to once the list is shown
  quint64 selectionSerial_ = 0;             // counts selection changes, so a stale queued event is dropped
  bool comparisonLeftToList_ = false;       // OnRowComparison reached this class's hook
  std::vector<std::vector<Row>> released_;  // rows removed, still to be freed
  QTimer releaseTimer_;
};

}  // namespace fw
