// DesktopListBox: rows and cells, selection events by code and by the user, sorting by a header click,
// column widths, and the paint events on real rendered cells.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <tuple>

#include "framework/core/Exceptions.h"
#include "framework/core/Graphics.h"
#include "framework/core/Locale.h"
#include "framework/core/ScriptedServices.h"
#include "framework/desktop/DesktopListBox.h"
#include "framework/desktop/ListBoxRows.h"
#include "framework/desktop/ListBoxView.h"

namespace {

using fw::DesktopListBox;

// Fixture: installs scripted system services, then builds a shown three-column list with a header,
// headings, widths "*,20%,*" and grid lines, and counts each SelectionChanged call in
// selectionEvents_.
class ListBoxTest : public ::testing::Test {
 protected:
  // Install returns the services it replaces; they are kept in previous_ so TearDown can put them
  // back. The final processEvents lets the show and the layout settle before a test measures
  // widths or grabs pixels.
  void SetUp() override {
    previous_ = fw::SystemServices::Install(services_);
    list_ = std::make_unique<DesktopListBox>();
    list_->resize(320, 240);
    list_->SetColumnCount(3);
    list_->SetHasHeader(true);
    list_->SetHeadings("Date Time\tAmount\tMeasurement Type");
    list_->SetColumnWidths("*,20%,*");
    list_->SetGridLineStyle(DesktopListBox::GridBoth);
    list_->SelectionChanged = [this] { ++selectionEvents_; };
    list_->show();
    QApplication::processEvents();
  }
  // The list is destroyed first, while the scripted services are still installed, and only then
  // are the earlier services restored.
  void TearDown() override {
    list_.reset();
    fw::SystemServices::Install(previous_);
  }

  // Each tuple adds a row with its first-column text, sets column 1 and the row tag, and leaves
  // column 2 empty. LastAddedRowIndex addresses the row just added.
  void Fill(std::initializer_list<std::tuple<QString, QString, int>> rows) {
    for (const auto& [a, b, tag] : rows) {
      list_->AddRow(a);
      list_->SetCellTextAt(list_->LastAddedRowIndex(), 1, b);
      list_->SetRowTagAt(list_->LastAddedRowIndex(), tag);
    }
    QApplication::processEvents();
  }
  // Mouse clicks on rows go to the viewport of the first scroll area found, so row 0 starts at y 0
  // in these coordinates.
  QWidget* Viewport() const { return list_->findChild<QAbstractScrollArea*>()->viewport(); }
  QWidget* Header() const { return list_->findChild<fw::ListBoxHeader*>(); }
  // x 20 lies inside the first column and y is the middle of the row. With a row height of 20, row
  // 1 gives (20, 30). A row past the last one gives a point below all rows.
  QPoint RowCentre(int row) const { return QPoint(20, row * list_->RowHeight() + list_->RowHeight() / 2); }
  // Adds the widths of the columns before this one, then half of its own width. With widths 120,
  // 60, 120, column 1 gives x 150 and y at half the header height.
  QPoint HeadingCentre(int column) const {
    int x = 0;
    for (int c = 0; c < column; ++c) x += list_->ColumnWidthAt(c);
    return QPoint(x + list_->ColumnWidthAt(column) / 2, Header()->height() / 2);
  }
  // Integer tags in row order. The tests read them to see where each row moved after a sort.
  QList<int> Tags() const {
    QList<int> t;
    for (int r = 0; r < list_->RowCount(); ++r) t << list_->RowTagAt(r).IntegerValue();
    return t;
  }

  std::shared_ptr<fw::ScriptedServices> services_ = std::make_shared<fw::ScriptedServices>();
  std::shared_ptr<fw::SystemServices> previous_;
  std::unique_ptr<DesktopListBox> list_;
  // Tests reset this before each step whose events they count.
  int selectionEvents_ = 0;
};

TEST_F(ListBoxTest, rows_and_cells_keep_their_texts_and_tags) {
  EXPECT_EQ(list_->RowCount(), 0);
  EXPECT_EQ(list_->LastRowIndex(), -1);
  EXPECT_EQ(list_->LastAddedRowIndex(), -1);
  list_->AddRow("first");
  // Four texts for three columns: the fourth is dropped and the empty second text makes an empty
  // cell. The row gets tag 42.
  list_->AddRow(QStringList{"a", "", "c", "ignored beyond the columns"}, 42);
  // Inserting at 0 shifts the other rows down. LastAddedRowIndex then reports 0, the insert
  // position, not the last row.
  list_->AddRowAt(0, "inserted");
  EXPECT_EQ(list_->RowCount(), 3);
  EXPECT_EQ(list_->LastAddedRowIndex(), 0);
  EXPECT_EQ(list_->CellTextAt(0, 0), "inserted");
  EXPECT_EQ(list_->CellTextAt(1, 0), "first");
  // A row added with a single text reads empty in its other cells.
  EXPECT_EQ(list_->CellTextAt(1, 2), "");
  EXPECT_EQ(list_->CellTextAt(2, 2), "c");
  EXPECT_EQ(list_->RowTagAt(2).IntegerValue(), 42);
  // A row added without a tag has a nil tag.
  EXPECT_TRUE(list_->RowTagAt(1).IsNil());

  const QString huge(70000, QChar(u'x'));  // longer than a packed length's short form
  // Column 2 is written after the long column 1, and column 0 is read back afterwards. This checks
  // that the cells on both sides of a long cell are still found intact.
  list_->SetCellTextAt(1, 1, huge);
  list_->SetCellTextAt(1, 2, "after the long one");
  EXPECT_EQ(list_->CellTextAt(1, 1), huge);
  EXPECT_EQ(list_->CellTextAt(1, 2), "after the long one");
  EXPECT_EQ(list_->CellTextAt(1, 0), "first");

  // Shrinking to two columns and growing back to three drops what column 2 held, while column 0
  // keeps its text.
  list_->SetColumnCount(2);
  list_->SetColumnCount(3);
  EXPECT_EQ(list_->CellTextAt(2, 2), "") << "cells of a removed column do not come back";
  EXPECT_EQ(list_->CellTextAt(2, 0), "a");

  // Column tags are kept apart from row tags and start nil.
  EXPECT_TRUE(list_->ColumnTagAt(1).IsNil());
  list_->SetColumnTagAt(1, "amount");
  EXPECT_EQ(list_->ColumnTagAt(1).StringValue(), "amount");
}

TEST_F(ListBoxTest, access_outside_the_rows_or_columns_raises_out_of_bounds) {
  Fill({{"a", "1", 1}, {"b", "2", 2}});
  // Each pair is one index just outside the range: row -1 and row 2 (the RowCount), column -1 and
  // column 3 (the column count).
  const std::pair<int, int> bad[] = {{-1, 0}, {2, 0}, {0, -1}, {0, 3}};
  for (auto [r, c] : bad) {
    EXPECT_THROW(list_->CellTextAt(r, c), fw::OutOfBoundsException) << r << "," << c;
    EXPECT_THROW(list_->SetCellTextAt(r, c, "x"), fw::OutOfBoundsException) << r << "," << c;
  }
  for (int r : {-1, 2}) {
    EXPECT_THROW(list_->RowTagAt(r), fw::OutOfBoundsException) << r;
    EXPECT_THROW(list_->RemoveRowAt(r), fw::OutOfBoundsException) << r;
  }
  EXPECT_THROW(list_->ColumnTagAt(3), fw::OutOfBoundsException);
  // The failed RemoveRowAt calls leave both rows in place.
  EXPECT_EQ(list_->RowCount(), 2) << "nothing removed";
}

TEST_F(ListBoxTest, selection_set_by_code_raises_at_once_and_only_on_a_real_change) {
  Fill({{"a", "1", 1}, {"b", "2", 2}, {"c", "3", 3}});
  // Each step gives the index passed in, the index expected afterwards, and how many events the
  // call raises before it returns. Setting 2 twice raises once, because the second call changes
  // nothing. 99 is out of range: it clears the selection made by 0 and raises. After -1 clears the
  // selection from 1, the -7 and 3 (equal to RowCount) steps leave it at -1 with no event.
  const struct {
    int set, expected, events;
  } steps[] = {
      {2, 2, 1}, {2, 2, 0}, {0, 0, 1}, {99, -1, 1}, {-1, -1, 0}, {1, 1, 1}, {-1, -1, 1}, {-7, -1, 0}, {3, -1, 0},
  };
  for (const auto& s : steps) {
    // Resetting the count makes each step's event count stand on its own.
    selectionEvents_ = 0;
    list_->SetSelectedRowIndex(s.set);
    EXPECT_EQ(list_->SelectedRowIndex(), s.expected) << "set " << s.set;
    EXPECT_EQ(list_->SelectedRowCount(), s.expected >= 0 ? 1 : 0) << "set " << s.set;
    EXPECT_EQ(selectionEvents_, s.events) << "set " << s.set;
  }
  // Selection set by code raises events synchronously, so nothing should be waiting for delivery.
  QApplication::processEvents();
  EXPECT_EQ(selectionEvents_, 0) << "nothing left queued";

  // A failing handler's exception reaches the code that set the selection.
  list_->SelectionChanged = [] { throw fw::DatabaseException("handler failed"); };
  // The exception thrown by the handler comes out of SetSelectedRowIndex, and the selection is
  // already 1. The change is made before the handler runs.
  EXPECT_THROW(list_->SetSelectedRowIndex(1), fw::DatabaseException);
  EXPECT_EQ(list_->SelectedRowIndex(), 1);
}

TEST_F(ListBoxTest, a_users_click_raises_selection_changed_after_the_click_is_handled) {
  Fill({{"a", "1", 1}, {"b", "2", 2}, {"c", "3", 3}});
  int seenInHandler = -2;
  list_->SelectionChanged = [&] {
    ++selectionEvents_;
    seenInHandler = list_->SelectedRowIndex();
  };

  // The click selects row 1 at once, but the event is only queued. It is delivered by the next
  // processEvents, and by then the handler sees index 1.
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowCentre(1));
  EXPECT_EQ(list_->SelectedRowIndex(), 1) << "selected by the click itself";
  EXPECT_EQ(selectionEvents_, 0) << "the event waits until the click is handled";
  QApplication::processEvents();
  EXPECT_EQ(selectionEvents_, 1);
  EXPECT_EQ(seenInHandler, 1);

  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowCentre(1));
  QApplication::processEvents();
  EXPECT_EQ(selectionEvents_, 1) << "clicking the selected row changes nothing";

  // A selection set by code before the queued event runs is the one reported, once.
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowCentre(2));
  // Setting by code raises at once, so the count reaches 2 and the handler sees 0. The event the
  // click queued for row 2 is then dropped instead of being reported a second time.
  list_->SetSelectedRowIndex(0);
  EXPECT_EQ(selectionEvents_, 2);
  QApplication::processEvents();
  EXPECT_EQ(selectionEvents_, 2) << "the click's stale event is dropped";
  EXPECT_EQ(seenInHandler, 0);

  // A click below the last row clears the selection (RequiresSelection False), also queued.
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowCentre(5));
  EXPECT_EQ(list_->SelectedRowIndex(), -1);
  EXPECT_EQ(selectionEvents_, 2);
  QApplication::processEvents();
  EXPECT_EQ(selectionEvents_, 3);

  // Keys move the selection like clicks do.
  QTest::keyClick(Viewport()->parentWidget(), Qt::Key_Down);
  EXPECT_EQ(list_->SelectedRowIndex(), 0);
  QApplication::processEvents();
  EXPECT_EQ(selectionEvents_, 4);
}

TEST_F(ListBoxTest, removing_rows_keeps_or_drops_the_selection_and_reports_a_drop_at_once) {
  Fill({{"a", "1", 1}, {"b", "2", 2}, {"c", "3", 3}, {"d", "4", 4}});
  list_->SetSelectedRowIndex(2);
  selectionEvents_ = 0;

  // Removing row 3 leaves the selection alone. Removing row 0 moves row "c" (tag 3) from index 2
  // to 1. It is still the same row, so no event is raised.
  list_->RemoveRowAt(3);  // below the selection
  list_->RemoveRowAt(0);  // above it: the same row stays selected
  EXPECT_EQ(list_->SelectedRowIndex(), 1);
  EXPECT_EQ(list_->RowTagAt(1).IntegerValue(), 3);
  EXPECT_EQ(selectionEvents_, 0);

  // Removing the selected row clears the selection and reports it before the call returns.
  list_->RemoveRowAt(1);  // the selected row
  EXPECT_EQ(list_->SelectedRowIndex(), -1);
  EXPECT_EQ(selectionEvents_, 1);

  list_->SetSelectedRowIndex(0);
  selectionEvents_ = 0;
  // RemoveAllRows also resets LastAddedRowIndex. The second call, on an empty list with nothing
  // selected, raises nothing.
  list_->RemoveAllRows();
  EXPECT_EQ(list_->RowCount(), 0);
  EXPECT_EQ(list_->SelectedRowIndex(), -1);
  EXPECT_EQ(list_->LastAddedRowIndex(), -1);
  EXPECT_EQ(selectionEvents_, 1);
  list_->RemoveAllRows();
  EXPECT_EQ(selectionEvents_, 1) << "nothing was selected";
}

TEST_F(ListBoxTest, a_header_click_sorts_once_carrying_tags_and_the_selection_without_an_event) {
  // With case ignored the order is apple (3), banana (1), Banana (4), Cherry (2). banana and
  // Banana compare equal and keep their added order, 1 before 4.
  Fill({{"banana", "x", 1}, {"Cherry", "y", 2}, {"apple", "z", 3}, {"Banana", "w", 4}});
  list_->SetSelectedRowIndex(1);  // "Cherry", tag 2
  selectionEvents_ = 0;

  // The click goes through the real header widget. It sets the heading index and sorts ascending,
  // and the selected Cherry moves to index 3 with no selection event.
  QTest::mouseClick(Header(), Qt::LeftButton, {}, HeadingCentre(0));
  EXPECT_EQ(list_->HeadingIndex(), 0);
  EXPECT_EQ(Tags(), (QList<int>{3, 1, 4, 2})) << "letter case ignored, equal texts keep their order";
  EXPECT_EQ(list_->CellTextAt(3, 1), "y") << "the other cells travel with their row";
  EXPECT_EQ(list_->SelectedRowIndex(), 3);
  EXPECT_EQ(list_->RowTagAt(list_->SelectedRowIndex()).IntegerValue(), 2);

  // A second click on the same heading flips the direction to descending. The equal rows still
  // keep 1 before 4, because equal rows are not reversed.
  QTest::mouseClick(Header(), Qt::LeftButton, {}, HeadingCentre(0));
  EXPECT_EQ(list_->ColumnSortDirectionAt(0), DesktopListBox::SortDescending);
  EXPECT_EQ(Tags(), (QList<int>{2, 1, 4, 3}));
  EXPECT_EQ(list_->SelectedRowIndex(), 0);

  // A row added after a sort is appended at the end.
  list_->AddRow("aardvark");
  EXPECT_EQ(list_->CellTextAt(4, 0), "aardvark") << "sorted once, not kept sorted";

  // A HeaderPressed handler returning true stops the sort, so HeadingIndex stays 0 and the
  // appended row stays last.
  list_->HeaderPressed = [](int) { return true; };
  QTest::mouseClick(Header(), Qt::LeftButton, {}, HeadingCentre(1));
  EXPECT_EQ(list_->HeadingIndex(), 0) << "a handled header press does not sort";
  EXPECT_EQ(list_->CellTextAt(4, 0), "aardvark");

  // Flushing the queue shows that neither sort left a selection event waiting.
  QApplication::processEvents();
  EXPECT_EQ(selectionEvents_, 0);
}

TEST_F(ListBoxTest, clicking_the_amount_heading_orders_the_amounts_as_numbers) {
  // The locale holds for this test's scope. Compared as text, "1200" would sort before "13". Read
  // as numbers, the tags come out 5, 1, 2, 3, 6, 7, 4, and the second click gives the exact
  // reverse.
  fw::ScopedLocale locale(QStringLiteral("en_US"));
  Fill({{"a", "107", 1},
        {"b", "113", 2},
        {"c", "117", 3},
        {"d", "1200", 4},
        {"e", "13", 5},
        {"f", "150", 6},
        {"g", "163", 7}});
  QTest::mouseClick(Header(), Qt::LeftButton, {}, HeadingCentre(1));
  EXPECT_EQ(Tags(), (QList<int>{5, 1, 2, 3, 6, 7, 4})) << "13, 107, 113, 117, 150, 163, 1200";
  QTest::mouseClick(Header(), Qt::LeftButton, {}, HeadingCentre(1));
  EXPECT_EQ(Tags(), (QList<int>{4, 7, 6, 3, 2, 1, 5}));
}

TEST_F(ListBoxTest, a_sort_orders_as_the_case_insensitive_text_comparison_and_keeps_equal_rows_in_order) {
  // Texts made of pieces whose letter case folds in every way the comparison knows: ASCII, Latin-1,
  // sharp s, dotted and dotless i, final sigma, the Kelvin and Ohm signs, titlecase digraphs, a
  // ligature, letters beyond the basic plane (a surrogate pair folding to another), lone surrogates
  // and the largest code unit.
  const QStringList pieces = {"a", "A",      "b",      "B",      "ä",      "Ä", "ß", "ss",     "SS",    "ẞ",
                              "İ", "i",      "I",      "ı",      "σ",      "ς", "Σ", "\u212A", "k",     "µ",
                              "μ", "\u2126", "ω",      "ǅ",      "ǆ",      "Ǆ", "ﬀ", "𐐀",      "𐐨",     " ",
                              "0", "-",      "\uFFFF", "\uFFFD", "\uE000", "Z", "z", "\u00DE", "\u00FE"};
  QStringList texts;
  // A fixed seed makes the same texts on every run. next keeps the high bits of the state and
  // reduces them below the bound.
  quint32 seed = 26;
  auto next = [&seed](quint32 bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % bound;
  };
  // (Enough rows for a large list's way of sorting.)
  for (int r = 0; r < 70000; ++r) {
    QString text;
    // next(4) gives zero to three pieces per text, so empty texts occur among the rows.
    for (quint32 n = next(4); n > 0; --n) text += pieces[static_cast<int>(next(pieces.size()))];
    // Lone halves of a pair, now and then.
    if (next(25) == 0) text += QChar(0xD801);
    if (next(25) == 0) text.prepend(QChar(0xDC28));
    texts << text;
  }
  // Column 1 holds the row's original index as text and the tag holds the same number. Together
  // they show that the whole row moved with its sort text.
  for (int r = 0; r < texts.size(); ++r) list_->AddRow(QStringList{texts[r], QString::number(r)}, r);
  list_->SetSelectedRowIndex(123);
  selectionEvents_ = 0;
  // This picks the sort column. Each direction then sets its direction and calls Sort explicitly.
  list_->SetHeadingIndex(0);
  for (const int direction : {DesktopListBox::SortAscending, DesktopListBox::SortDescending}) {
    SCOPED_TRACE(direction);
    // What the list held, ordered by QString's own comparison, equal texts in the order they stood.
    // Of these texts only zeros, with a minus before them and blanks around, read as a number: zero,
    // before every other text.
    static const QRegularExpression zero(QStringLiteral("^ *-?0+ *$"));
    // Rank 0 marks texts that read as zero and rank 1 everything else. The comparison orders by
    // rank first, treats zeros as equal to each other, and otherwise uses QString's
    // case-insensitive comparison.
    std::vector<int> ranks;
    for (const QString& text : texts) ranks.push_back(zero.match(text).hasMatch() ? 0 : 1);
    auto rank = [&](int r) { return ranks[static_cast<size_t>(r)]; };
    // The expected order starts from the list's current order, not the added order. The descending
    // pass therefore begins from the ascending result, and equal texts keep the order they stand
    // in at that point.
    QList<int> expected = Tags();
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
      const int c = rank(a) != rank(b) ? rank(a) - rank(b)
                    : rank(a) == 0     ? 0
                                       : texts[a].compare(texts[b], Qt::CaseInsensitive);
      // Descending only flips the test, so equal texts are still not reversed.
      return direction == DesktopListBox::SortDescending ? c > 0 : c < 0;
    });
    list_->SetColumnSortDirectionAt(0, direction);
    list_->Sort();
    EXPECT_EQ(Tags(), expected);
    // The test finds the selected row again by its tag and by its column 1 text after each sort.
    EXPECT_EQ(list_->RowTagAt(list_->SelectedRowIndex()).IntegerValue(), 123) << "the selected row stays selected";
    EXPECT_EQ(list_->CellTextAt(list_->SelectedRowIndex(), 1), "123");
  }
  QApplication::processEvents();
  EXPECT_EQ(selectionEvents_, 0);
}

// Compares its second column as numbers and leaves the other columns to the list.
class NumberSortingList : public DesktopListBox {
 public:
  // Counts every call of the hook, whichever column is being compared.
  int asked = 0;

 protected:
  // Returns true when it has set result itself. Any other column goes to the base class's
  // comparison.
  bool OnRowComparison(int row1, int row2, int column, int& result) override {
    ++asked;
    if (column != 1) return DesktopListBox::OnRowComparison(row1, row2, column, result);
    // A negative result puts row1 first. For "9" and "10" the result is -1, so 9 comes first,
    // where text order would put "10" first.
    result = CellTextAt(row1, 1).toInt() - CellTextAt(row2, 1).toInt();
    return true;
  }
};

TEST(listbox_sorting, the_comparison_hook_orders_where_it_answers_and_is_not_asked_per_row_where_it_does_not) {
  NumberSortingList list;
  list.SetColumnCount(2);
  const QList<int> numbers = {10, 9, 100, 1, 55, 9, 20, 3, 42, 7, 11, 2, 90, 8, 64, 5};
  // Column 0 reads "row 16" down to "row  1", padded to width 2, so its text order is the reverse
  // of the added order. Column 1 holds the numbers as text.
  for (int r = 0; r < numbers.size(); ++r)
    list.AddRow(QStringList{QStringLiteral("row %1").arg(numbers.size() - r, 2), QString::number(numbers[r])}, r);
  auto column = [&list](int c) {
    QStringList texts;
    for (int r = 0; r < list.RowCount(); ++r) texts << list.CellTextAt(r, c);
    return texts;
  };

  list.SetHeadingIndex(1);
  list.Sort();
  QList<int> sorted = numbers;
  std::sort(sorted.begin(), sorted.end());
  QStringList expected;
  for (int n : sorted) expected << QString::number(n);
  EXPECT_EQ(column(1), expected) << "numbers, not texts";
  // More calls than rows shows the hook was consulted for each comparison.
  EXPECT_GT(list.asked, numbers.size());

  list.asked = 0;
  // When sorting column 0, the override is expected to be called at most once, so the list does
  // not ask it per comparison for a column it leaves to the list.
  list.SetHeadingIndex(0);
  list.Sort();
  QStringList byText = column(0);
  std::sort(byText.begin(), byText.end());
  EXPECT_EQ(column(0), byText);
  EXPECT_LE(list.asked, 1) << "a column the hook leaves to the list is sorted by the text alone";

  // A handler of the event is asked for every comparison.
  list.asked = 0;
  // The handler answers every pair as equal. The stable sort therefore leaves the rows as they
  // stand, even when descending, and the override is still counted per comparison.
  list.RowComparison = [](int, int, int, int& result) {
    result = 0;  // every row equal: the order stays
    return true;
  };
  list.SetColumnSortDirectionAt(0, DesktopListBox::SortDescending);
  list.Sort();
  EXPECT_EQ(column(0), byText);
  EXPECT_GT(list.asked, numbers.size());
}

// The texts of a sort column in the order they are added, each with its place in the ascending order:
// cells of the same place are equal and keep their order.
struct SortCase {
  const char* what;
  const char* locale;
  std::vector<std::pair<QString, int>> cells;
};

// Cells with the same place must compare equal, for example "1,000", "1000" and "1E+3" at 10, or
// "-0", "0" and "0.000" at 2 in en_US. In de_DE, "1.200" is twelve hundred (place 6) while "1,200"
// is 1.2 (place 1).
const SortCase kSortCases[] = {
    {"amounts, as the log shows them",
     "en_US",
     {{"107", 2}, {"113", 3}, {"117", 4}, {"1200", 7}, {"13", 1}, {"150", 5}, {"163", 6}}},
    {"signs, blanks, exponents and texts that are no number",
     "en_US",
     {{"banana", 31},   {"10", 8},  {"-2.5", 1},  {"Apple", 30}, {"", 20},       {"1,000", 10},
      {"2e3", 11},      {"+7", 7},  {" 42 ", 9},  {"1e-400", 4}, {"NaN", 33},    {"-0", 2},
      {"Infinity", 32}, {"0", 2},   {"1,00", 24}, {"1.2.3", 26}, {"12abc", 27},  {"1 000", 23},
      {"-1e400", 0},    {".5", 5},  {"5.", 6},    {"1000", 10},  {"1E+3", 10},   {"0.000", 2},
      {"- 7", 21},      {"7-", 29}, {"--7", 22},  {"1e", 28},    {"1,2345", 25}, {"\t12,345,678.9\u00A0", 12},
      {"x1", 34}}},
    // Where the two locales differ: the same texts in each.
    {"separators in en_US",
     "en_US",
     {{"1.200", 0},
      {"1,5", 11},
      {"1,200", 5},
      {"1.5", 1},
      {"-3,25", 10},
      {"1.000.000", 13},
      {"1.000,5", 12},
      {"1,000.5", 4},
      {"1e3", 3},
      {" 7 ", 2}}},
    {"separators in de_DE",
     "de_DE",
     {{"1.200", 6},
      {"1,5", 2},
      {"1,200", 1},
      {"1.5", 11},
      {"-3,25", 0},
      {"1.000.000", 7},
      {"1.000,5", 5},
      {"1,000.5", 10},
      {"1e3", 4},
      {" 7 ", 3}}},
    {"beyond a double: numbers order by their exact value",
     "en_US",
     {{"123456789012345678901234567891", 12},
      {"9007199254740993", 10},
      {"1e309", 13},
      {"-1e309", 0},
      {"9007199254740992", 9},
      {"123456789012345678901234567890", 11},
      {"1.0", 8},
      {"1", 8},
      {"1.00", 8},
      {"-9007199254740992", 2},
      {"-9007199254740993", 1},
      {"0.10000000000000001", 7},
      {"0.1", 6},
      {"-1.2", 5},
      {"-1.2001", 4},
      {"-1.25", 3}}},
    {"beyond a double in de_DE",
     "de_DE",
     {{"9.007.199.254.740.993", 3}, {"9007199254740992", 2}, {"0,10000000000000001", 1}, {"0,1", 0}}},
};

// Each case sorted both ways, by the list itself and with a comparison handler that leaves every pair
// to the list.
TEST(listbox_sorting, numbers_read_in_the_current_locale_come_first_by_value_and_texts_follow) {
  for (const SortCase& c : kSortCases) {
    SCOPED_TRACE(c.what);
    fw::ScopedLocale locale(QString::fromLatin1(c.locale));
    for (const int direction : {DesktopListBox::SortAscending, DesktopListBox::SortDescending}) {
      // Indices are stable-sorted by place, so cells of equal place keep their table order in both
      // directions.
      std::vector<int> order(c.cells.size());
      std::iota(order.begin(), order.end(), 0);
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return direction == DesktopListBox::SortAscending ? c.cells[a].second < c.cells[b].second
                                                          : c.cells[a].second > c.cells[b].second;
      });
      QStringList expected;
      for (int i : order) expected << c.cells[static_cast<size_t>(i)].first;
      // A handler that returns false for every pair declines them all, so the result must match a
      // list with no handler.
      for (const bool handled : {false, true}) {
        SCOPED_TRACE(direction == DesktopListBox::SortAscending ? "ascending" : "descending");
        SCOPED_TRACE(handled ? "a handler declining every pair" : "no handler");
        DesktopListBox list;
        list.SetColumnCount(2);
        for (size_t i = 0; i < c.cells.size(); ++i)
          list.AddRow(QStringList{QStringLiteral("row %1").arg(i), c.cells[i].first}, static_cast<qint64>(i));
        if (handled) list.RowComparison = [](int, int, int, int&) { return false; };
        list.SetHeadingIndex(1);
        list.SetColumnSortDirectionAt(1, direction);
        list.Sort();
        QStringList sorted;
        for (int r = 0; r < list.RowCount(); ++r) {
          sorted << list.CellTextAt(r, 1);
          EXPECT_EQ(list.CellTextAt(r, 0), QStringLiteral("row %1").arg(list.RowTagAt(r).IntegerValue()));
        }
        EXPECT_EQ(sorted, expected);
      }
    }
  }
}

// A list large enough to be keyed and sorted in parts: numbers written every way the locale allows,
// many of one value and many that a double cannot tell apart, among texts; checked against their
// exact values in thousandths.
TEST(listbox_sorting, a_large_list_sorts_numbers_by_exact_value_and_keeps_equal_ones_in_order) {
  for (const char* name : {"en_US", "de_DE"}) {
    SCOPED_TRACE(name);
    fw::ScopedLocale locale(QString::fromLatin1(name));
    // The separators come from the current locale, so the generated texts read as numbers in it.
    const QString point = fw::Locale::Current().DecimalSeparator();
    const QString group = fw::Locale::Current().GroupingSeparator();
    const QStringList words = {"Walk", "walk", "run", "Run 5k", "5 km", "", "1-2", "Z"};
    quint64 seed = 7;
    // Same method as the earlier generator, with a 64-bit state and the bits above the 33rd kept.
    auto next = [&seed](quint64 bound) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      return (seed >> 33) % bound;
    };
    constexpr int kRows = 70000;
    QStringList texts;
    // An empty value marks a row that holds a word instead of a number.
    std::vector<std::optional<__int128>> values;  // thousandths; none for a text
    for (int r = 0; r < kRows; ++r) {
      // About one row in six is a word.
      if (next(6) == 0) {
        texts << words[static_cast<int>(next(words.size()))];
        values.emplace_back();
        continue;
      }
      qint64 whole;
      switch (next(3)) {
        case 0: whole = static_cast<qint64>(next(20)); break;                     // many of one value
        case 1: whole = (qint64(1) << 53) + static_cast<qint64>(next(4)); break;  // one double
        default: whole = static_cast<qint64>(next(1000000000000000ull)); break;
      }
      // Half the rows have no fraction. The rest get 0 to 999 thousandths.
      const int thousandths = next(2) ? 0 : static_cast<int>(next(1000));
      const bool negative = next(3) == 0;
      QString digits = QString::number(whole);
      // Walks from the right and inserts a separator every three digits. In en_US, "1234567"
      // becomes "1234,567" and then "1,234,567".
      if (next(2)) {  // grouped
        for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, group);
      }
      // A negative number gets a minus. Otherwise, one in eight times it gets a plus.
      QString text = (negative ? QStringLiteral("-") : next(8) == 0 ? QStringLiteral("+") : QString()) + digits;
      // A fraction is written when it is nonzero, and one in four times even when it is zero. %1
      // pads it to three digits, so 5 becomes "005". Half the time trailing zeros are cut, keeping
      // at least one digit: "050" becomes "05" and "000" becomes "0".
      if (thousandths != 0 || next(4) == 0) {
        QString fraction = QStringLiteral("%1").arg(thousandths, 3, 10, QLatin1Char('0'));
        if (next(2)) {
          while (fraction.size() > 1 && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
        }
        text += point + fraction;
      }
      if (next(10) == 0) text = QStringLiteral(" ") + text + QStringLiteral(" ");
      texts << text;
      // "-1,234.05" came from whole 1234 and 50 thousandths, so its value is -(1234 * 1000 + 50) =
      // -1234050.
      const __int128 magnitude = static_cast<__int128>(whole) * 1000 + thousandths;
      values.emplace_back(negative ? -magnitude : magnitude);
    }
    for (const int direction : {DesktopListBox::SortAscending, DesktopListBox::SortDescending}) {
      SCOPED_TRACE(direction);
      DesktopListBox list;
      list.SetColumnCount(1);
      for (int r = 0; r < kRows; ++r) list.AddRow(QStringList{texts[r]}, r);
      list.SetHeadingIndex(0);
      list.SetColumnSortDirectionAt(0, direction);
      list.Sort();
      std::vector<int> expected(kRows);
      std::iota(expected.begin(), expected.end(), 0);
      // Numbers come before texts, numbers compare by exact value, texts compare
      // case-insensitively, and the sort is stable. When descending, the flipped test also puts
      // texts before numbers.
      std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        const auto& va = values[static_cast<size_t>(a)];
        const auto& vb = values[static_cast<size_t>(b)];
        int c;
        if (va && vb)
          c = *va < *vb ? -1 : (*va > *vb ? 1 : 0);
        else if (va || vb)
          c = va ? -1 : 1;
        else
          c = texts[a].compare(texts[b], Qt::CaseInsensitive);
        return direction == DesktopListBox::SortDescending ? c > 0 : c < 0;
      });
      int mismatches = 0;
      // Reporting stops after five mismatches, so one bad sort does not flood the output.
      for (int r = 0; r < kRows && mismatches < 5; ++r) {
        if (list.RowTagAt(r).IntegerValue() != expected[static_cast<size_t>(r)]) {
          ++mismatches;
          ADD_FAILURE() << "row " << r << ": " << list.CellTextAt(r, 0).toStdString() << " where "
                        << texts[expected[static_cast<size_t>(r)]].toStdString() << " belongs";
        }
      }
    }
  }
}

TEST_F(ListBoxTest, clearing_a_large_list_empties_it_at_once_and_frees_its_rows_in_portions_afterwards) {
  constexpr int kRows = 100000;
  // One dictionary is shared by every tag. The weak pointer's use_count counts the tags still
  // holding it.
  fw::DictionaryPtr shared = fw::Dictionary::Create();
  const std::weak_ptr<fw::Dictionary> watch = shared;
  {
    // The vectors die at the end of this block. After the test's own pointer is reset, only the
    // list's rows hold references, exactly kRows of them.
    std::vector<QString> cells(kRows, QStringLiteral("2025-01-20 07:30:00"));
    std::vector<fw::Variant> tags(kRows, fw::Variant(shared));
    list_->AddRows(cells, 1, tags);
  }
  shared.reset();
  ASSERT_EQ(watch.use_count(), kRows);
  list_->SetSelectedRowIndex(kRows - 1);
  selectionEvents_ = 0;

  list_->RemoveAllRows();
  EXPECT_EQ(list_->RowCount(), 0);
  EXPECT_EQ(list_->SelectedRowIndex(), -1);
  EXPECT_EQ(selectionEvents_, 1);
  // Right after RemoveAllRows the list reads empty, yet every reference is still held. Freeing
  // waits for the event loop.
  EXPECT_EQ(watch.use_count(), kRows) << "nothing freed while the window waits";
  // A row added before the freeing finishes must survive it.
  list_->AddRow("the next fill");
  EXPECT_EQ(list_->RowCount(), 1);

  QApplication::processEvents();
  // One turn of the loop frees part of the rows but not all of them. At most 100 turns are allowed
  // to free the rest.
  const long afterOneTurn = watch.use_count();
  EXPECT_GT(afterOneTurn, 0);
  EXPECT_LT(afterOneTurn, kRows);
  for (int turn = 0; turn < 100 && !watch.expired(); ++turn) QApplication::processEvents();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(list_->CellTextAt(0, 0), "the next fill");
}

TEST(listbox_columns, widths_share_the_list_by_pixels_percent_and_stars) {
  // Each case gives the spec, the column count, the pixels available and the expected widths. For
  // "*,20%,*" in 300: 20% is 60, and the remaining 240 is split over two stars as 120 each. In
  // 301, the remaining 241 splits as 120 and 121. For "2*,*" in 90 there are three shares of 30,
  // giving 60 and 30. For "200,200,*" the fixed columns keep 200 each and the star gets 0.
  const struct {
    const char* spec;
    int count, available;
    QList<int> expected;
  } cases[] = {
      {"*,20%,*", 3, 300, {120, 60, 120}},
      {"*,20%,*", 3, 301, {120, 60, 121}},  // rounding goes to the last shared column
      {"", 2, 101, {50, 51}},
      {"50,*", 3, 250, {50, 100, 100}},  // missing entries are "*"
      {"2*,*", 2, 90, {60, 30}},
      {"200,200,*", 3, 300, {200, 200, 0}},  // nothing left to share
      {"10%,90%", 2, 50, {5, 45}},
      {"*", 1, 0, {0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fw::ComputeColumnWidths(c.spec, c.count, c.available), c.expected) << c.spec << " in " << c.available;
}

TEST_F(ListBoxTest, column_widths_follow_a_resize) {
  // Widening by 200 pixels is expected to grow the sum of the widths by exactly 200. Column 1
  // stays within one pixel of a fifth of the total.
  const int before = list_->ColumnWidthAt(0) + list_->ColumnWidthAt(1) + list_->ColumnWidthAt(2);
  list_->resize(520, 240);
  QApplication::processEvents();
  const int after = list_->ColumnWidthAt(0) + list_->ColumnWidthAt(1) + list_->ColumnWidthAt(2);
  EXPECT_EQ(after - before, 200);
  EXPECT_NEAR(list_->ColumnWidthAt(1), after / 5, 1);
}

TEST_F(ListBoxTest, each_shown_cell_is_painted_with_a_cell_sized_graphics_before_highlight_and_text) {
  Fill({{"a", "1", 1}, {"b", "2", 2}, {"c", "3", 3}});
  list_->SetSelectedRowIndex(2);
  std::set<std::tuple<int, int, int, int>> cells;
  // Records each cell and the size of its Graphics, and tints even rows. Returning false lets the
  // list still draw the highlight and the text.
  list_->PaintCellBackground = [&](fw::Graphics& g, int row, int column) {
    cells.insert({row, column, static_cast<int>(g.Width()), static_cast<int>(g.Height())});
    if (row % 2 == 0) {
      g.SetDrawingColor(fw::Color(219, 255, 255));
      g.FillRectangle(0, 0, g.Width(), g.Height());
    }
    return false;
  };
  // grab paints the viewport right away, so the handler has run for every shown cell before the
  // checks below.
  const QImage img = Viewport()->grab().toImage();

  std::set<std::tuple<int, int, int, int>> expected;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) expected.insert({r, c, list_->ColumnWidthAt(c), list_->RowHeight()});
  EXPECT_EQ(cells, expected);

  const int h = list_->RowHeight();
  // Six pixels left of the first column's right edge, clear of the left-aligned text.
  const int x = list_->ColumnWidthAt(0) - 6;  // right part of the first column, beside the text
  EXPECT_EQ(img.pixelColor(x, h / 2), QColor(219, 255, 255)) << "row 0 tinted by the handler";
  EXPECT_EQ(img.pixelColor(x, h + h / 2), QColor(Qt::white)) << "row 1 left as it was";
  EXPECT_EQ(img.pixelColor(x, 2 * h + h / 2), Viewport()->palette().color(QPalette::Active, QPalette::Highlight))
      << "the selection highlight covers the handler's tint";
  // Row 3 does not exist, so no handler call tints it and it stays white.
  EXPECT_EQ(img.pixelColor(x, 3 * h + h / 2), QColor(Qt::white)) << "no row below the last";

  // Text is drawn unless the handler says it drew it.
  auto inkIn = [&](const QImage& im) {
    int n = 0;
    for (int y = 2; y < h - 2; ++y)
      for (int px = 2; px < 20; ++px) n += im.pixelColor(px, h + y).lightness() < 128;
    return n;
  };
  EXPECT_GT(inkIn(img), 0);
  // A handler returning true leaves no text drawn.
  list_->PaintCellBackground = [](fw::Graphics&, int, int) { return true; };
  EXPECT_EQ(inkIn(Viewport()->grab().toImage()), 0);
}

TEST_F(ListBoxTest, a_cell_set_on_a_shown_list_repaints_its_row_only) {
  Fill({{"a", "1", 1}, {"b", "2", 2}, {"c", "3", 3}});
  std::set<std::pair<int, QString>> painted;
  // Installed after Fill's processEvents has painted, so only later repaints are recorded, and
  // only for column 1.
  list_->PaintCellBackground = [&](fw::Graphics&, int row, int column) {
    if (column == 1) painted.insert({row, list_->CellTextAt(row, 1)});
    return false;
  };
  // After one cell change, only row 1 is expected to repaint, and it already shows the new text.
  list_->SetCellTextAt(1, 1, "changed");
  QApplication::processEvents();
  EXPECT_EQ(painted, (std::set<std::pair<int, QString>>{{1, "changed"}}));
}

TEST_F(ListBoxTest, row_height_follows_the_font_and_the_default_row_height) {
  const int normal = list_->RowHeight();
  list_->SetFontSize(30);
  EXPECT_GT(list_->RowHeight(), normal);
  EXPECT_GE(list_->RowHeight(), QFontMetrics(list_->DesignedFont()).height());
  // A default row height overrides the height taken from the font. -1 with font size 0 restores
  // the starting height.
  list_->SetDefaultRowHeight(40);
  EXPECT_EQ(list_->RowHeight(), 40);
  list_->SetDefaultRowHeight(-1);
  list_->SetFontSize(0);
  EXPECT_EQ(list_->RowHeight(), normal);
}

TEST_F(ListBoxTest, header_captions_are_drawn_after_the_handler_in_the_font_it_left) {
  std::set<std::tuple<int, int, int>> headings;
  // Installs a header handler with the given boldness, grabs the header, counts dark pixels, and
  // checks that the handler's fill shows 20 pixels left of column 0's end.
  auto paintHeader = [&](bool bold) {
    // bold is captured by value because the handler stays stored in the list after this call
    // returns.
    list_->PaintHeaderContent = [&, bold](fw::Graphics& g, int column) {
      headings.insert({column, static_cast<int>(g.Width()), static_cast<int>(g.Height())});
      g.SetBold(bold);
      g.SetDrawingColor(fw::Color(210, 210, 210));
      g.FillRectangle(0, 0, g.Width(), g.Height());
      return false;
    };
    const QImage img = Header()->grab().toImage();
    int ink = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) ink += img.pixelColor(x, y).lightness() < 100;
    EXPECT_EQ(img.pixelColor(list_->ColumnWidthAt(0) - 20, 3), QColor(210, 210, 210));
    return ink;
  };
  const int plain = paintHeader(false);
  const int bold = paintHeader(true);
  EXPECT_GT(plain, 0) << "captions drawn over the handler's fill";
  // The bold captions must give more than ten percent more dark pixels than the plain ones.
  EXPECT_GT(bold, plain * 11 / 10) << "the caption uses the bold font the handler left";
  // Each heading is recorded with its column width and the header height.
  for (int c = 0; c < 3; ++c)
    EXPECT_TRUE(headings.count({c, list_->ColumnWidthAt(c), Header()->height()})) << "heading " << c;
  EXPECT_EQ(list_->HeaderAt(2), "Measurement Type");
}

TEST(listbox_rows, packed_cells_round_trip) {
  const QStringList cases[] = {
      {}, {""}, {"a"}, {"", "b"}, {"a", "", ""}, {QString(65535, u'y'), "z"}, {"é", "\t", "\n"}};
  for (const QStringList& cells : cases) {
    std::vector<QStringView> views(cells.begin(), cells.end());
    const QString packed = fw::listbox::Pack(views);
    // Reads one cell past the last. QStringList::value gives an empty string there, so CellOf is
    // expected to read empty beyond the packed cells.
    for (int i = 0; i < cells.size() + 1; ++i)
      EXPECT_EQ(fw::listbox::CellOf(packed, i).toString(), cells.value(i))
          << cells.join("|").left(20).toStdString() << " cell " << i;
    // Index 4 lies beyond the cells of every case, so WithCell must extend the packed text when
    // writing there.
    EXPECT_EQ(fw::listbox::CellOf(fw::listbox::WithCell(packed, 4, u"w"), 4).toString(), "w");
  }
  // A row whose cells are all empty packs to a null string.
  EXPECT_TRUE(fw::listbox::Pack(std::vector<QStringView>{u"", u""}).isNull()) << "empty rows take no memory";
}

}  // namespace

namespace {

TEST(listbox_scrolling, a_row_selected_before_the_list_is_shown_is_scrolled_to_once_it_is) {
  const struct {
    int selected;
    bool topStays;
  } cases[] = {{3, true}, {45, false}};
  for (const auto& c : cases) {
    DesktopListBox list;
    list.resize(300, 200);
    for (int i = 0; i < 50; ++i) list.AddRow(QString::number(i));
    list.SetSelectedRowIndex(c.selected);
    list.show();
    QApplication::processEvents();
    // The number of whole rows that fit in the list's 200-pixel height.
    const int page = 200 / list.RowHeight();
    if (c.topStays) {
      EXPECT_EQ(list.ScrollPosition(), 0) << "row " << c.selected << " is on the first page";
    }
    // ScrollPosition is compared with row indices. The row counts as shown when it lies at or
    // after the top row and before the top row plus a page.
    EXPECT_LE(list.ScrollPosition(), c.selected);
    EXPECT_GT(list.ScrollPosition() + page, c.selected) << "row " << c.selected << " is shown";
  }
}

}  // namespace
