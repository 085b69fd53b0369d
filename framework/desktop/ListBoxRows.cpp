/*
 * Reads and writes the packed row strings. Pack writes the count, then each length, then the
 * texts; Unpack and CellOf walk the same header back with ReadNumber. WithCell and Truncated
 * unpack into views over the input, change the list of views and pack again, so they return a new
 * string and only read the old one. A stored length longer than what remains of the string is cut
 * to what remains.
 */
#include "framework/desktop/ListBoxRows.h"

#include <QVarLengthArray>

namespace fw::listbox {

namespace {

// A count or length that does not fit in one unit starts with this marker, followed by two units:
// high 16 bits, then low.
constexpr char16_t kLong = 0xFFFF;

// Reads one count or length at pos and moves pos past it. Past the end, or after a marker with
// fewer than two units left, it gives 0. Example: 0xFFFF, 0x0001, 0x0002 read as 65538 and move
// pos by 3.
qsizetype ReadNumber(QStringView s, qsizetype& pos) {
  if (pos >= s.size()) return 0;
  const char16_t c = s[pos++].unicode();
  if (c != kLong) return c;
  if (pos + 2 > s.size()) return 0;
  const qsizetype hi = s[pos].unicode(), lo = s[pos + 1].unicode();
  pos += 2;
  return (hi << 16) | lo;
}

void WriteNumber(QString& out, qsizetype n) {
  // 0xFFFF itself takes the long form, because a single 0xFFFF would read back as the marker.
  if (n < kLong) {
    out.append(QChar(static_cast<char16_t>(n)));
  } else {
    out.append(QChar(kLong));
    out.append(QChar(static_cast<char16_t>((n >> 16) & 0xFFFF)));
    out.append(QChar(static_cast<char16_t>(n & 0xFFFF)));
  }
}

// Must agree with WriteNumber so that Pack can reserve the exact size.
int NumberSize(qsizetype n) { return n < kLong ? 1 : 3; }

using Cells = QVarLengthArray<QStringView, 8>;

// Unpack without touching the heap for rows of up to eight cells.
void UnpackInto(QStringView packed, Cells& cells) {
  cells.clear();
  if (packed.isEmpty()) return;
  qsizetype pos = 0;
  const qsizetype count = ReadNumber(packed, pos);
  QVarLengthArray<qsizetype, 8> lengths(count);
  for (qsizetype i = 0; i < count; ++i) lengths[i] = ReadNumber(packed, pos);
  for (qsizetype i = 0; i < count; ++i) {
    const qsizetype len = std::min(lengths[i], packed.size() - pos);
    cells.append(packed.mid(pos, len));
    pos += len;
  }
}

}  // namespace

std::vector<QStringView> Unpack(QStringView packed) {
  std::vector<QStringView> cells;
  if (packed.isEmpty()) return cells;
  qsizetype pos = 0;
  const qsizetype count = ReadNumber(packed, pos);
  std::vector<qsizetype> lengths(count);
  for (qsizetype i = 0; i < count; ++i) lengths[i] = ReadNumber(packed, pos);
  cells.reserve(count);
  for (qsizetype i = 0; i < count; ++i) {
    const qsizetype len = std::min(lengths[i], packed.size() - pos);
    cells.push_back(packed.mid(pos, len));
    pos += len;
  }
  return cells;
}

// Reads every length even after index is found, because the texts start only after the last
// length. Example: lengths 3, 5, 2 and index 1 give offset 3 and length 5.
QStringView CellOf(QStringView packed, int index) {
  if (packed.isEmpty() || index < 0) return {};
  qsizetype pos = 0;
  const qsizetype count = ReadNumber(packed, pos);
  // Cells past the stored count are the trailing empty cells that Pack dropped.
  if (index >= count) return {};
  qsizetype offset = 0, length = 0;
  for (qsizetype i = 0; i < count; ++i) {
    const qsizetype len = ReadNumber(packed, pos);
    if (i < index)
      offset += len;
    else if (i == index)
      length = len;
  }
  const qsizetype start = pos + offset;
  if (start >= packed.size()) return {};
  return packed.mid(start, std::min(length, packed.size() - start));
}

// Trailing empty cells are dropped first, so a row of only empty cells packs to a null string.
QString Pack(const QStringView* cells, int count) {
  while (count > 0 && cells[count - 1].isEmpty()) --count;
  if (count <= 0) return QString();
  qsizetype size = NumberSize(count);
  for (int i = 0; i < count; ++i) size += NumberSize(cells[i].size()) + cells[i].size();
  QString out;
  out.reserve(size);
  WriteNumber(out, count);
  for (int i = 0; i < count; ++i) WriteNumber(out, cells[i].size());
  for (int i = 0; i < count; ++i) out.append(cells[i]);
  return out;
}

QString WithCell(QStringView packed, int index, QStringView text) {
  if (index < 0) return packed.toString();
  Cells cells;
  UnpackInto(packed, cells);
  // Setting an empty text past the stored cells changes nothing, since those cells already read as
  // empty; any other text pads the row with empty cells up to index.
  if (index >= cells.size()) {
    if (text.isEmpty()) return packed.toString();
    while (cells.size() <= index) cells.append(QStringView());
  }
  cells[index] = text;
  return Pack(cells.constData(), static_cast<int>(cells.size()));
}

QString Truncated(QStringView packed, int count) {
  Cells cells;
  UnpackInto(packed, cells);
  if (count >= cells.size()) return packed.toString();
  cells.resize(std::max(0, count));
  return Pack(cells.constData(), static_cast<int>(cells.size()));
}

}  // namespace fw::listbox
