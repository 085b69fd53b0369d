#pragma once
// The packed form of a list row's cells: one string per row instead of one string per cell.
//
// Layout: the cell count, then each cell's length, then the cells' texts one after the other. A count
// or length of 0xFFFF or more is written as 0xFFFF followed by its high and low 16 bits. Trailing empty
// cells are not stored, so a row of empty cells is an empty (unallocated) string.

#include <QString>
#include <QStringView>
#include <vector>

namespace fw::listbox {

// The stored cells (cells past them are empty).
std::vector<QStringView> Unpack(QStringView packed);
QStringView CellOf(QStringView packed, int index);
QString Pack(const QStringView* cells, int count);
inline QString Pack(const std::vector<QStringView>& cells) {
  return Pack(cells.data(), static_cast<int>(cells.size()));
}
// The packed row with one cell replaced.
QString WithCell(QStringView packed, int index, QStringView text);
// The packed row with only its first `count` cells.
QString Truncated(QStringView packed, int count);

}  // namespace fw::listbox
