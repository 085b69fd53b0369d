#include "framework/desktop/DesktopListBox.h"

#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cstring>
#include <numeric>
#include <string_view>
#include <system_error>
#include <thread>

#include "framework/core/Exceptions.h"
#include "framework/core/Locale.h"
#include "framework/desktop/Guard.h"
#include "framework/desktop/ListBoxRows.h"
#include "framework/desktop/ListBoxView.h"

namespace fw {

DesktopListBox::DesktopListBox(QWidget* parent) : DesktopUIControl(parent) {
  headings_ = QStringList(QString());
  columnTags_ = QList<Variant>(1);
  sortDirections_ = QList<int>(1, SortNone);
  releaseTimer_.setSingleShot(true);
  releaseTimer_.setInterval(0);
  connect(&releaseTimer_, &QTimer::timeout, this, [this] { ReleaseSomeRows(); });
  view_ = new ListBoxView(this);
  header_ = view_->Header();
  SetContentWidget(view_, WatchKeys | WatchFocus);
  WatchWidget(view_->viewport(), WatchMouse);
  WatchWidget(header_, WatchMouse);
  ApplyFont();
  ApplyColors();
  view_->Relayout();
}

DesktopListBox::~DesktopListBox() {
  // The inner widgets go first, while the list is still whole; a focus leaving them raises nothing.
  StopWatching();
  delete view_;
  view_ = nullptr;
  header_ = nullptr;
}

// ---------------------------------------------------------------- checks

void DesktopListBox::CheckRow(int row) const {
  if (row < 0 || row >= RowCount())
    throw OutOfBoundsException(
        QStringLiteral("Row %1 is out of bounds (the list has %2 rows)").arg(row).arg(RowCount()));
}

void DesktopListBox::CheckColumn(int column) const {
  if (column < 0 || column >= columnCount_)
    throw OutOfBoundsException(
        QStringLiteral("Column %1 is out of bounds (the list has %2 columns)").arg(column).arg(columnCount_));
}

// ---------------------------------------------------------------- columns

void DesktopListBox::SetColumnCount(int count) {
  count = std::max(1, count);
  if (count == columnCount_) return;
  if (count < columnCount_) {
    for (Row& r : rows_) r.cells = listbox::Truncated(r.cells, count);
    if (headingIndex_ >= count) headingIndex_ = -1;
  }
  columnCount_ = count;
  headings_.resize(count);
  columnTags_.resize(count);
  sortDirections_.resize(count, SortNone);
  view_->Relayout();
}

void DesktopListBox::SetHasHeader(bool on) {
  hasHeader_ = on;
  view_->Relayout();
}

QString DesktopListBox::HeaderAt(int column) const {
  CheckColumn(column);
  return headings_.value(column);
}

void DesktopListBox::SetHeaderAt(int column, const QString& caption) {
  CheckColumn(column);
  headings_[column] = caption;
  header_->update();
}

void DesktopListBox::SetHeadings(const QString& tabSeparated) {
  const QStringList parts = tabSeparated.split(QLatin1Char('\t'));
  for (int i = 0; i < columnCount_; ++i) headings_[i] = parts.value(i);
  header_->update();
}

void DesktopListBox::SetColumnWidths(const QString& widths) {
  columnWidths_ = widths;
  view_->Relayout();
}

int DesktopListBox::ColumnWidthAt(int column) const {
  CheckColumn(column);
  view_->ComputeColumns();
  return view_->ColumnWidths().value(column);
}

Variant DesktopListBox::ColumnTagAt(int column) const {
  CheckColumn(column);
  return columnTags_.value(column);
}

void DesktopListBox::SetColumnTagAt(int column, const Variant& tag) {
  CheckColumn(column);
  columnTags_[column] = tag;
}

void DesktopListBox::SetGridLineStyle(int style) {
  gridLineStyle_ = style;
  view_->viewport()->update();
}

void DesktopListBox::SetDefaultRowHeight(int height) {
  defaultRowHeight_ = height;
  view_->Relayout();
}

int DesktopListBox::RowHeight() const { return view_->RowHeight(); }

void DesktopListBox::SetAllowAutoHideScrollbars(bool on) {
  autoHideScrollbars_ = on;
  view_->Relayout();
}

void DesktopListBox::SetHasVerticalScrollbar(bool on) {
  hasVerticalScrollbar_ = on;
  view_->Relayout();
}

void DesktopListBox::SetHasHorizontalScrollbar(bool on) {
  hasHorizontalScrollbar_ = on;
  view_->Relayout();
}

void DesktopListBox::SetHasBorder(bool on) {
  hasBorder_ = on;
  view_->Relayout();
}

void DesktopListBox::ApplyFont() {
  DesktopUIControl::ApplyFont();
  if (view_) view_->Relayout();
}

void DesktopListBox::ApplyColors() {
  DesktopUIControl::ApplyColors();
  if (view_) {
    view_->viewport()->update();
    header_->update();
  }
}

// ---------------------------------------------------------------- sorting

void DesktopListBox::SetHeadingIndex(int column) {
  headingIndex_ = (column >= 0 && column < columnCount_) ? column : -1;
  header_->update();
}

int DesktopListBox::ColumnSortDirectionAt(int column) const {
  CheckColumn(column);
  return sortDirections_.value(column, SortNone);
}

void DesktopListBox::SetColumnSortDirectionAt(int column, int direction) {
  CheckColumn(column);
  sortDirections_[column] = direction < 0 ? SortDescending : (direction > 0 ? SortAscending : SortNone);
  header_->update();
}

namespace {

// Every sort key starts with its kind: numbers before other texts.
constexpr char16_t kNumberKey = 0, kTextKey = 1;
// A number's key goes on with its sign, so negative numbers come before zero and zero before positive
// ones.
constexpr char16_t kNegative = 1, kZero = 2, kPositive = 3;
// The decimal exponent (the value is 0.ddd... times ten to it) is kept in three units, offset so that
// it orders unsigned; exponents beyond the limit count as the limit.
constexpr qint64 kExponentOffset = qint64(1) << 47;
constexpr qint64 kExponentLimit = kExponentOffset - 1;
// The significant digits follow four to a unit (0 to 9999), the last unit filled up with zeros. A
// negative number's units are reversed (9999 minus the group) and end with a unit above every
// group, so the larger magnitude orders first.
constexpr char16_t kNegativeEnd = 0xFFFF;

// How the locale in force writes numbers: read once per sort on the window's thread, then only read.
struct NumberSigns {
  QString decimal;   // the decimal separator
  QString grouping;  // the grouping separator (empty: none)
  QString minus;     // the locale's own signs, besides '-' and '+'
  QString plus;
};

NumberSigns CurrentNumberSigns() {
  const Locale locale = Locale::Current();
  const QLocale& qt = locale.ToQLocale();
  NumberSigns signs{locale.DecimalSeparator(), locale.GroupingSeparator(), qt.negativeSign(), qt.positiveSign()};
  if (signs.decimal.isEmpty()) signs.decimal = QStringLiteral(".");
  if (signs.grouping == signs.decimal) signs.grouping.clear();
  return signs;
}

inline bool IsDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Appends the number key of a text that reads, as a whole, as a number in the locale; False (and
// nothing appended) for any other text. A number here: blanks at either end; a sign ('-', '+' or
// the locale's own); digits, grouped or not by the locale's grouping separator (then in threes
// after a first group of one to three digits, as the locale writes them); the locale's decimal
// separator with digits after it; an exponent ("e" or "E", an optional sign, digits). At least one
// digit before the exponent. "NaN" and "Infinity" are texts. The key is exact: numbers of any size
// and any number of digits order by their value; numbers of the same value have the same key.
bool AppendNumberKey(QStringView text, const NumberSigns& signs, std::vector<unsigned char>& digits,
                     std::vector<char16_t>& out) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && text[begin].isSpace()) ++begin;
  while (end > begin && text[end - 1].isSpace()) --end;
  const QStringView t = text.mid(begin, end - begin);
  if (t.isEmpty()) return false;
  qsizetype pos = 0;
  auto at = [&](const QString& s) { return !s.isEmpty() && t.mid(pos).startsWith(s); };
  // A sign: true for a minus; `pos` moves past it.
  auto sign = [&](bool& negative) {
    if (pos >= t.size()) return;
    const char16_t c = t[pos].unicode();
    if (c == u'-' || c == u'+') {
      negative = c == u'-';
      ++pos;
    } else if (at(signs.minus)) {
      negative = true;
      pos += signs.minus.size();
    } else if (at(signs.plus)) {
      pos += signs.plus.size();
    }
  };
  bool negative = false;
  sign(negative);

  digits.clear();
  bool grouped = false;
  qsizetype group = 0;  // digits since the last grouping separator
  while (pos < t.size()) {
    if (IsDigit(t[pos])) {
      digits.push_back(static_cast<unsigned char>(t[pos].unicode() - u'0'));
      ++group;
      ++pos;
    } else if (at(signs.grouping)) {
      if (grouped ? group != 3 : (group < 1 || group > 3)) return false;
      grouped = true;
      group = 0;
      pos += signs.grouping.size();
    } else {
      break;
    }
  }
  if (grouped && group != 3) return false;
  const qsizetype whole = static_cast<qsizetype>(digits.size());
  if (at(signs.decimal)) {
    pos += signs.decimal.size();
    while (pos < t.size() && IsDigit(t[pos])) digits.push_back(static_cast<unsigned char>(t[pos++].unicode() - u'0'));
  }
  if (digits.empty()) return false;
  qint64 exponent = 0;
  if (pos < t.size() && (t[pos] == u'e' || t[pos] == u'E')) {
    ++pos;
    bool negativeExponent = false;
    sign(negativeExponent);
    if (pos >= t.size() || !IsDigit(t[pos])) return false;
    while (pos < t.size() && IsDigit(t[pos]))
      exponent = std::min(exponent * 10 + (t[pos++].unicode() - u'0'), kExponentOffset);
    if (negativeExponent) exponent = -exponent;
  }
  if (pos != t.size()) return false;

  size_t first = 0, last = digits.size();
  while (first < last && digits[first] == 0) ++first;
  while (last > first && digits[last - 1] == 0) --last;
  out.push_back(kNumberKey);
  if (first == last) {
    out.push_back(kZero);  // "-0" as well
    return true;
  }
  const qint64 e =
      std::clamp(static_cast<qint64>(whole) - static_cast<qint64>(first) + exponent, -kExponentLimit, kExponentLimit);
  const auto biased = static_cast<quint64>(negative ? kExponentOffset - e : kExponentOffset + e);
  out.push_back(negative ? kNegative : kPositive);
  out.push_back(static_cast<char16_t>((biased >> 32) & 0xFFFF));
  out.push_back(static_cast<char16_t>((biased >> 16) & 0xFFFF));
  out.push_back(static_cast<char16_t>(biased & 0xFFFF));
  for (size_t i = first; i < last; i += 4) {
    unsigned group4 = 0;
    for (size_t j = i; j < i + 4; ++j) group4 = group4 * 10 + (j < last ? digits[j] : 0);
    out.push_back(static_cast<char16_t>(negative ? 9999 - group4 : group4));
  }
  if (negative) out.push_back(kNegativeEnd);
  return true;
}

// Appends the text as QString::compare(..., Qt::CaseInsensitive) sees it: each UTF-16 unit case-folded,
// a low surrogate after a high one as the code point of the pair. Two keys compared unit by unit (as
// unsigned numbers) then order as that comparison orders their texts. A folded value past 0xFFFE is
// written as 0xFFFF and its two halves, so it still orders after every smaller one.
void AppendFolded(QStringView text, std::vector<char16_t>& out) {
  char16_t last = 0;
  for (const QChar c : text) {
    const char16_t unit = c.unicode();
    char32_t folded;
    if (unit < 0x80) {
      folded = unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit;
    } else {
      const char32_t code =
          QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last) ? QChar::surrogateToUcs4(last, unit) : unit;
      folded = QChar::toCaseFolded(code);
    }
    last = unit;
    if (folded < 0xFFFF) {
      out.push_back(static_cast<char16_t>(folded));
    } else {
      out.push_back(0xFFFF);
      out.push_back(static_cast<char16_t>(folded >> 16));
      out.push_back(static_cast<char16_t>(folded & 0xFFFF));
    }
  }
}

// The key a cell sorts by: keys compared unit by unit (unsigned, a key that begins another first)
// order as the list sorts. `digits` is room for the number reading, reused from cell to cell.
void AppendSortKey(QStringView cell, const NumberSigns& signs, std::vector<unsigned char>& digits,
                   std::vector<char16_t>& out) {
  if (AppendNumberKey(cell, signs, digits, out)) return;
  out.push_back(kTextKey);
  AppendFolded(cell, out);
}

}  // namespace

bool DesktopListBox::ComparesByHook(int column) {
  if (RowComparison.HasHandler()) return true;
  // A subclass's hook answers for a column (or leaves the column to the list) whichever rows it is
  // given: the first two tell.
  comparisonLeftToList_ = false;
  int result = 0;
  const bool answered = OnRowComparison(0, 1, column, result);
  return answered || !comparisonLeftToList_;
}

std::vector<int> DesktopListBox::OrderByKey(int column, bool descending) const {
  // One sort key per row. Its first units sit in the entry itself, high byte first, so most
  // comparisons read only the two entries being sorted; the units past them go to a buffer beside.
  // Equal keys keep the rows' order.
  constexpr size_t kInline = 20;
  struct Entry {
    unsigned char head[2 * kInline];
    int row;
    int length;
    const char16_t* tail;  // the units past the head
  };
  auto compare = [](const Entry& a, const Entry& b) {
    if (const int c = std::memcmp(a.head, b.head, sizeof a.head)) return c;
    // Equal heads: a key that ends within its head is a beginning of the other (or equal to it).
    if (a.length <= static_cast<int>(kInline) || b.length <= static_cast<int>(kInline))
      return a.length < b.length ? -1 : (a.length > b.length ? 1 : 0);
    return std::u16string_view(a.tail, static_cast<size_t>(a.length) - kInline)
        .compare(std::u16string_view(b.tail, static_cast<size_t>(b.length) - kInline));
  };
  auto before = [&](const Entry& a, const Entry& b) {
    const int c = compare(a, b);
    if (c != 0) return descending ? c > 0 : c < 0;
    return a.row < b.row;
  };

  // A large list is keyed and sorted in parts on threads of their own (plain data only: the rows are
  // read, nothing of Qt is touched), then the parts are merged. The locale is read here, once.
  const NumberSigns signs = CurrentNumberSigns();
  const size_t n = rows_.size();
  const size_t parts = n >= 65536 ? std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4) : 1;
  std::vector<Entry> entries(n);
  std::vector<std::vector<char16_t>> tails(parts);
  std::vector<size_t> bounds(parts + 1);
  for (size_t p = 0; p <= parts; ++p) bounds[p] = n * p / parts;
  auto sortPart = [&](size_t p) {
    std::vector<char16_t>& buffer = tails[p];
    std::vector<qsizetype> offsets;
    offsets.reserve(bounds[p + 1] - bounds[p]);
    std::vector<char16_t> key;
    std::vector<unsigned char> digits;
    for (size_t i = bounds[p]; i < bounds[p + 1]; ++i) {
      key.clear();
      AppendSortKey(listbox::CellOf(rows_[i].cells, column), signs, digits, key);
      Entry& e = entries[i];
      std::memset(e.head, 0, sizeof e.head);
      const size_t head = std::min(key.size(), kInline);
      for (size_t u = 0; u < head; ++u) {
        e.head[2 * u] = static_cast<unsigned char>(key[u] >> 8);
        e.head[2 * u + 1] = static_cast<unsigned char>(key[u] & 0xFF);
      }
      e.row = static_cast<int>(i);
      e.length = static_cast<int>(std::min<size_t>(key.size(), INT_MAX));
      offsets.push_back(static_cast<qsizetype>(buffer.size()));
      if (key.size() > kInline) buffer.insert(buffer.end(), key.begin() + kInline, key.end());
    }
    for (size_t i = bounds[p]; i < bounds[p + 1]; ++i) entries[i].tail = buffer.data() + offsets[i - bounds[p]];
    std::sort(entries.begin() + static_cast<std::ptrdiff_t>(bounds[p]),
              entries.begin() + static_cast<std::ptrdiff_t>(bounds[p + 1]), before);
  };
  std::vector<std::thread> workers;
  for (size_t p = 1; p < parts; ++p) {
    try {
      workers.emplace_back(sortPart, p);
    } catch (const std::system_error&) {
      sortPart(p);  // no thread to be had: this one does it
    }
  }
  try {
    sortPart(0);
  } catch (...) {
    for (std::thread& worker : workers) worker.join();
    throw;
  }
  for (std::thread& worker : workers) worker.join();
  for (size_t width = 1; width < parts; width *= 2)
    for (size_t p = 0; p + width < parts; p += 2 * width)
      std::inplace_merge(entries.begin() + static_cast<std::ptrdiff_t>(bounds[p]),
                         entries.begin() + static_cast<std::ptrdiff_t>(bounds[p + width]),
                         entries.begin() + static_cast<std::ptrdiff_t>(bounds[std::min(p + 2 * width, parts)]), before);
  std::vector<int> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = entries[i].row;
  return order;
}

std::vector<int> DesktopListBox::OrderByHook(int column, bool descending) {
  // The rows the hook leaves to the list compare by their keys, made for each such comparison.
  const NumberSigns signs = CurrentNumberSigns();
  std::vector<unsigned char> digits;
  std::vector<char16_t> keyA, keyB;
  auto compare = [&](int a, int b) {
    int result = 0;
    if (OnRowComparison(a, b, column, result)) return result;
    keyA.clear();
    keyB.clear();
    AppendSortKey(listbox::CellOf(rows_[a].cells, column), signs, digits, keyA);
    AppendSortKey(listbox::CellOf(rows_[b].cells, column), signs, digits, keyB);
    return std::u16string_view(keyA.data(), keyA.size()).compare(std::u16string_view(keyB.data(), keyB.size()));
  };
  std::vector<int> order(rows_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const int c = compare(a, b);
    return descending ? c > 0 : c < 0;
  });
  return order;
}

void DesktopListBox::Sort() {
  const int column = headingIndex_;
  if (column < 0 || column >= columnCount_ || rows_.size() < 2) return;
  const bool descending = sortDirections_.value(column) == SortDescending;
  // Rows stay where they are until the order is known, so a failing comparison changes nothing.
  const std::vector<int> order =
      ComparesByHook(column) ? OrderByHook(column, descending) : OrderByKey(column, descending);
  std::vector<Row> sorted;
  sorted.reserve(rows_.size());
  int newSelected = -1, newLastAdded = -1;
  for (size_t i = 0; i < order.size(); ++i) {
    // The rows are read all over the list: each is asked for a little ahead of its turn.
    if (i + 16 < order.size()) __builtin_prefetch(&rows_[static_cast<size_t>(order[i + 16])]);
    sorted.push_back(std::move(rows_[order[i]]));
    if (order[i] == selectedRow_) newSelected = static_cast<int>(i);
    if (order[i] == lastAddedRowIndex_) newLastAdded = static_cast<int>(i);
  }
  rows_.swap(sorted);
  // The same row stays selected: its index moves, the selection does not change.
  selectedRow_ = newSelected;
  lastAddedRowIndex_ = newLastAdded;
  view_->viewport()->update();
  header_->update();
  emit RowsReordered();
}

void DesktopListBox::HeaderClicked(int column) {
  if (column < 0 || column >= columnCount_) return;
  if (OnHeaderPressed(column)) return;
  int& direction = sortDirections_[column];
  if (headingIndex_ == column)
    direction = direction == SortAscending ? SortDescending : SortAscending;
  else if (direction == SortNone)
    direction = SortAscending;
  headingIndex_ = column;
  Sort();
}

// ---------------------------------------------------------------- rows

void DesktopListBox::RowsChanged() {
  view_->ScheduleRelayout();
  emit RowCountChanged();
}

void DesktopListBox::RowChanged(int row) {
  view_->UpdateRow(row);
  emit RowUpdated(row);
}

void DesktopListBox::AddRow(const QString& text) {
  QStringView cell(text);
  rows_.push_back(Row{listbox::Pack(&cell, 1), Variant()});
  lastAddedRowIndex_ = LastRowIndex();
  RowsChanged();
}

void DesktopListBox::AddRow(const QStringList& cells, const Variant& tag) {
  const int n = std::min(static_cast<int>(cells.size()), columnCount_);
  std::vector<QStringView> views(cells.begin(), cells.begin() + n);
  rows_.push_back(Row{listbox::Pack(views), tag});
  lastAddedRowIndex_ = LastRowIndex();
  RowsChanged();
}

void DesktopListBox::AddRows(const std::vector<QString>& cells, int columns, const std::vector<Variant>& tags) {
  if (tags.empty()) return;
  const int kept = std::min(columns, columnCount_);
  std::vector<QStringView> views(static_cast<size_t>(std::max(0, kept)));
  for (size_t r = 0; r < tags.size(); ++r) {
    for (int c = 0; c < kept; ++c)
      views[static_cast<size_t>(c)] = cells[r * static_cast<size_t>(columns) + static_cast<size_t>(c)];
    rows_.push_back(Row{listbox::Pack(views), tags[r]});
  }
  lastAddedRowIndex_ = LastRowIndex();
  RowsChanged();
}

void DesktopListBox::AddRowAt(int index, const QString& text) {
  if (index < 0 || index > RowCount())
    throw OutOfBoundsException(
        QStringLiteral("Row %1 is out of bounds (the list has %2 rows)").arg(index).arg(RowCount()));
  QStringView cell(text);
  rows_.insert(rows_.begin() + index, Row{listbox::Pack(&cell, 1), Variant()});
  if (selectedRow_ >= index) ++selectedRow_;
  lastAddedRowIndex_ = index;
  RowsChanged();
  if (index < LastRowIndex()) emit RowsReordered();
}

void DesktopListBox::ReserveRows(int count) {
  if (count > 0) rows_.reserve(static_cast<size_t>(count));
}

QString DesktopListBox::CellTextAt(int row, int column) const {
  CheckRow(row);
  CheckColumn(column);
  return listbox::CellOf(rows_[row].cells, column).toString();
}

void DesktopListBox::SetCellTextAt(int row, int column, const QString& text) {
  CheckRow(row);
  CheckColumn(column);
  QString& cells = rows_[row].cells;
  cells = listbox::WithCell(cells, column, text);
  RowChanged(row);
}

Variant DesktopListBox::RowTagAt(int row) const {
  CheckRow(row);
  return rows_[row].tag;
}

void DesktopListBox::SetRowTagAt(int row, const Variant& tag) {
  CheckRow(row);
  rows_[row].tag = tag;
}

void DesktopListBox::RemoveRowAt(int row) {
  CheckRow(row);
  rows_.erase(rows_.begin() + row);
  if (lastAddedRowIndex_ > row)
    --lastAddedRowIndex_;
  else if (lastAddedRowIndex_ == row)
    lastAddedRowIndex_ = -1;
  RowsChanged();
  if (selectedRow_ > row) {
    --selectedRow_;  // the same row stays selected
  } else if (selectedRow_ == row) {
    selectedRow_ = -1;
    ++selectionSerial_;
    RaiseSelectionChangedNow();
  }
}

void DesktopListBox::RemoveAllRows() {
  OnRemovingAllRows();
  ReleaseRows(std::move(rows_));
  rows_ = std::vector<Row>();
  lastAddedRowIndex_ = -1;
  pendingVisibleRow_ = -1;
  view_->verticalScrollBar()->setValue(0);
  RowsChanged();
  if (selectedRow_ >= 0) {
    selectedRow_ = -1;
    ++selectionSerial_;
    RaiseSelectionChangedNow();
  }
}

void DesktopListBox::ReleaseRows(std::vector<Row>&& rows) {
  if (rows.size() <= kReleasedPerTurn) {
    std::vector<Row>().swap(rows);  // gives the memory back
    return;
  }
  // A million rows take a good part of a second to free (more once sorted, their texts then lie all
  // over the heap): they go in portions, between turns of the event loop.
  released_.push_back(std::move(rows));
  if (!releaseTimer_.isActive()) releaseTimer_.start();
}

void DesktopListBox::ReleaseSomeRows() {
  if (released_.empty()) return;
  std::vector<Row>& rows = released_.front();
  rows.resize(rows.size() - std::min(rows.size(), kReleasedPerTurn));
  if (rows.empty()) released_.erase(released_.begin());
  if (!released_.empty()) releaseTimer_.start();
}

// ---------------------------------------------------------------- selection

void DesktopListBox::SetSelectedRowIndex(int row) { ChangeSelection(row, Origin::Code); }

void DesktopListBox::ChangeSelection(int row, Origin origin) {
  if (row < 0 || row >= RowCount()) row = -1;
  if (row == selectedRow_) return;
  const int old = selectedRow_;
  selectedRow_ = row;
  ++selectionSerial_;
  if (old >= 0) RowChanged(old);
  if (row >= 0) {
    RowChanged(row);
    EnsureRowVisible(row);
  }
  if (origin == Origin::Code)
    RaiseSelectionChangedNow();
  else
    QueueSelectionChanged();
}

void DesktopListBox::RaiseSelectionChangedNow() { OnSelectionChanged(); }

void DesktopListBox::QueueSelectionChanged() {
  const quint64 serial = selectionSerial_;
  QMetaObject::invokeMethod(
      this,
      [this, serial] {
        // A later change (by code, or another click) has already been reported or will be.
        if (serial != selectionSerial_) return;
        Guard([this] { OnSelectionChanged(); });
      },
      Qt::QueuedConnection);
}

int DesktopListBox::ScrollPosition() const { return view_->TopRow(); }

void DesktopListBox::SetScrollPosition(int row) { view_->SetTopRow(row); }

void DesktopListBox::EnsureRowVisible(int row) {
  if (row < 0 || row >= RowCount()) return;
  if (!view_->isVisible()) {
    // Before the list is shown its page size is unknown: scroll when it is laid out.
    pendingVisibleRow_ = row;
    return;
  }
  pendingVisibleRow_ = -1;
  view_->UpdateScrollbars();
  const int top = view_->TopRow();
  const int page = view_->PageRows();
  if (row < top)
    view_->SetTopRow(row);
  else if (row >= top + page)
    view_->SetTopRow(row - page + 1);
}

int DesktopListBox::RowFromXY(int x, int y) const {
  const QPoint p = view_->viewport()->mapFrom(this, QPoint(x, y));
  if (!view_->viewport()->rect().contains(p)) return -1;
  return view_->RowAt(p.y());
}

int DesktopListBox::ColumnFromXY(int x, int y) const {
  const QPoint p = view_->viewport()->mapFrom(this, QPoint(x, y));
  if (p.x() < 0 || p.x() >= view_->viewport()->width()) return -1;
  return view_->ColumnAt(p.x());
}

}  // namespace fw
