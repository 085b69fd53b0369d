#pragma once
// The scrolling view and the header strip inside a DesktopListBox. They draw only the rows that are
// shown, straight from the list's row data; all rows have one height, so locating a row is arithmetic.

#include <QAbstractScrollArea>
#include <QList>
#include <QWidget>

namespace fw {

class DesktopListBox;
class ListBoxHeader;

class ListBoxView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit ListBoxView(DesktopListBox* list);

  ListBoxHeader* Header() const { return header_; }
  // The height of every row, measured by the last relayout (the font and DefaultRowHeight relayout).
  int RowHeight() const { return rowHeight_; }
  int HeaderHeight() const;
  // Rows that fit wholly in the viewport (at least 1).
  int PageRows() const;
  int TopRow() const;
  void SetTopRow(int row);
  int HorizontalOffset() const;

  // Column geometry for the current viewport width.
  void ComputeColumns();
  const QList<int>& ColumnLefts() const { return lefts_; }
  const QList<int>& ColumnWidths() const { return widths_; }

  // Everything that depends on the row count, the font or the size; ScheduleRelayout does it once on
  // the next turn of the event loop (a fill of many rows costs one relayout).
  void Relayout();
  void ScheduleRelayout();
  void UpdateScrollbars();

  // Viewport coordinates.
  int RowAt(int y) const;
  int ColumnAt(int x) const;
  // Repaints one row if it is shown.
  void UpdateRow(int row);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void Paint(QPaintEvent* event);
  int MeasureRowHeight() const;

  DesktopListBox* list_;
  ListBoxHeader* header_;
  int rowHeight_ = 16;
  QList<int> lefts_, widths_;
  bool relayoutPending_ = false;
};

class ListBoxHeader : public QWidget {
  Q_OBJECT

 public:
  ListBoxHeader(DesktopListBox* list, ListBoxView* view);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Paint();

  DesktopListBox* list_;
  ListBoxView* view_;
  int pressedColumn_ = -1;
};

// Column widths from a designed text ("*,20%,*", "2*", pixels) for `count` columns sharing `available`
// pixels; the result always has `count` entries, none negative.
QList<int> ComputeColumnWidths(const QString& widthsText, int count, int available);

}  // namespace fw
