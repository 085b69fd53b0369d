// The controls as assistive technology sees them, through Qt's accessibility API: the list as a table
// (and the events a fill sends), the segmented and custom buttons with their press actions, radio
// buttons, windows, pictures, group boxes and field names.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>
#include <vector>

#include "framework/desktop/Accessibility.h"
#include "framework/desktop/DesktopCanvas.h"
#include "framework/desktop/DesktopComboBox.h"
#include "framework/desktop/DesktopImageViewer.h"
#include "framework/desktop/DesktopListBox.h"
#include "framework/desktop/DesktopRadioGroup.h"
#include "framework/desktop/DesktopSearchField.h"
#include "framework/desktop/DesktopSegmentedButton.h"
#include "framework/desktop/DesktopSeparator.h"
#include "framework/desktop/DesktopTextField.h"
#include "framework/desktop/DesktopWindow.h"
#include "framework/desktop/Segment.h"
#include "framework/plugins/DesktopCustomButton.h"

namespace {

// One recorded event; firstRow and lastRow are filled only for table model changes and stay -1
// otherwise.
struct Heard {
  QAccessible::Event type;
  int child;
  int modelChange;  // QAccessibleTableModelChangeEvent's type, -1 for other events
  int firstRow, lastRow;
};
// Global because the listener is a plain function that captures nothing; SetUp clears it for each
// test.
std::vector<Heard> g_heard;

void Record(QAccessibleEvent* event) {
  Heard h{event->type(), event->child(), -1, -1, -1};
  if (event->type() == QAccessible::TableModelChanged) {
    // The cast is valid because Qt sends a QAccessibleTableModelChangeEvent for the
    // TableModelChanged type.
    auto* change = static_cast<QAccessibleTableModelChangeEvent*>(event);
    h.modelChange = change->modelChangeType();
    h.firstRow = change->firstRow();
    h.lastRow = change->lastRow();
  }
  g_heard.push_back(h);
}

// Listens as a screen reader would: every event the framework sends is recorded.
class AccessibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fw::InstallAccessibility();
    fw::SetAccessibleEventListener(&Record);
    // Cleared last, so nothing left by an earlier test or sent during setup is counted.
    g_heard.clear();
  }
  // An empty listener stops Record being called once the test is over.
  void TearDown() override { fw::SetAccessibleEventListener({}); }
  // Record stores -1 for every event that is not a table model change, so the default argument
  // counts only those events.
  static int Count(QAccessible::Event type, int modelChange = -1) {
    int n = 0;
    for (const Heard& h : g_heard) n += h.type == type && h.modelChange == modelChange;
    return n;
  }
  // May return null; tests assert on it where a null would make the following calls crash.
  static QAccessibleInterface* Of(QObject* o) { return QAccessible::queryAccessibleInterface(o); }
};

class ListTable : public AccessibilityTest {
 protected:
  void SetUp() override {
    AccessibilityTest::SetUp();
    window_.reset(fw::DesktopWindow::Create<fw::DesktopWindow>());
    list_ = window_->AddControl<fw::DesktopListBox>(QStringLiteral("SearchResults"));
    list_->SetBounds(0, 0, 300, 200);
    list_->SetColumnCount(3);
    list_->SetHasHeader(true);
    // Tab-separated, one heading for each of the three columns.
    list_->SetHeadings(QStringLiteral("Date Time\tAmount\tMeasurement Type"));
    list_->SetTooltip(QStringLiteral("Tracking List"));
    window_->show();
  }
  // RemoveAllRows first makes each Fill replace the rows. Row r reads prefix+r, r*10 and "Laps",
  // so Fill(5, "2024-05-0") gives row 3 as "2024-05-03", "30", "Laps".
  void Fill(int rows, const QString& prefix) {
    list_->RemoveAllRows();
    for (int r = 0; r < rows; ++r)
      list_->AddRow(QStringList{prefix + QString::number(r), QString::number(r * 10), QStringLiteral("Laps")});
  }
  // The table is reached through the list's focus proxy, not through the list widget itself.
  QAccessibleInterface* Table() { return Of(list_->focusProxy()); }

  std::unique_ptr<fw::DesktopWindow> window_;
  fw::DesktopListBox* list_ = nullptr;
};

TEST_F(ListTable, IsATableOfHeadingsAndCellsReadLive) {
  Fill(5, QStringLiteral("2024-05-0"));
  list_->SetSelectedRowIndex(2);
  QAccessibleInterface* table = Table();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->role(), QAccessible::Table);
  EXPECT_EQ(table->text(QAccessible::Description), "Tracking List");
  QAccessibleTableInterface* t = table->tableInterface();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->rowCount(), 5);
  EXPECT_EQ(t->columnCount(), 3);
  // The headings count as a row before the data rows, so cell (r, c) is child (r + 1) * 3 + c.
  EXPECT_EQ(table->childCount(), (5 + 1) * 3) << "a heading row, then the rows";
  EXPECT_EQ(t->columnDescription(2), "Measurement Type");
  EXPECT_EQ(t->selectedRows(), QList<int>{2});

  QAccessibleInterface* cell = t->cellAt(3, 1);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->role(), QAccessible::Cell);
  EXPECT_EQ(cell->text(QAccessible::Name), "30");
  EXPECT_EQ(cell->parent(), table);
  // Cell (3, 1) is child (3 + 1) * 3 + 1 = 13.
  EXPECT_EQ(table->indexOfChild(cell), (3 + 1) * 3 + 1);
  EXPECT_EQ(table->child((3 + 1) * 3 + 1), cell) << "a cell is made once and kept";
  QAccessibleTableCellInterface* c = cell->tableCellInterface();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->rowIndex(), 3);
  EXPECT_EQ(c->columnIndex(), 1);
  ASSERT_EQ(c->columnHeaderCells().size(), 1);
  EXPECT_EQ(c->columnHeaderCells().first()->role(), QAccessible::ColumnHeader);
  EXPECT_EQ(c->columnHeaderCells().first()->text(QAccessible::Name), "Amount");
  EXPECT_FALSE(c->isSelected());
  EXPECT_TRUE(t->cellAt(2, 0)->state().selected);
  // Only rows 0 to 4 exist, so row 5 has no cell.
  EXPECT_EQ(t->cellAt(5, 0), nullptr);

  // A cell reads the list: an updated text is what a reader hears next.
  list_->SetCellTextAt(3, 1, QStringLiteral("31"));
  // The interface fetched before the update reads the new text, so the cell holds no copy of it.
  EXPECT_EQ(cell->text(QAccessible::Name), "31");
  // The point on screen where a cell is drawn finds that cell.
  const QRect r = cell->rect();
  ASSERT_TRUE(r.isValid());
  // The centre of the cell's rectangle maps back to the same cell object.
  EXPECT_EQ(table->childAt(r.center().x(), r.center().y()), cell);
  EXPECT_TRUE(table->childAt(r.center().x(), r.center().y())->rect() == r);
}

TEST_F(ListTable, AFillIsOneResetAndDropsTheCellsReadBefore) {
  Fill(3, QStringLiteral("a"));
  // Flushes the first fill's events before the record is cleared, so only the second fill's events
  // are counted.
  QApplication::processEvents();
  QAccessibleInterface* table = Table();
  const QAccessible::Id oldCell = QAccessible::uniqueId(table->tableInterface()->cellAt(1, 0));
  g_heard.clear();

  Fill(1000, QStringLiteral("b"));
  list_->SetSelectedRowIndex(0);
  // The old cell's id stops resolving straight after the fill, before any events are processed.
  EXPECT_EQ(QAccessible::accessibleInterface(oldCell), nullptr) << "the fill dropped the old cells";
  QApplication::processEvents();
  // A thousand AddRow calls after RemoveAllRows are told as one reset and no inserts, and the new
  // selection as one SelectionAdd.
  EXPECT_EQ(Count(QAccessible::TableModelChanged, QAccessibleTableModelChangeEvent::ModelReset), 1);
  EXPECT_EQ(Count(QAccessible::TableModelChanged, QAccessibleTableModelChangeEvent::RowsInserted), 0);
  ASSERT_EQ(Count(QAccessible::SelectionAdd), 1);
  EXPECT_EQ(table->tableInterface()->rowCount(), 1000);
  EXPECT_EQ(table->tableInterface()->cellAt(999, 0)->text(QAccessible::Name), "b999");

  // Rows appended later (a fill in chunks) are told as inserted rows, once per turn of the loop.
  g_heard.clear();
  // Fifty rows appended to the existing thousand in one turn make a single RowsInserted covering
  // rows 1000 to 1049, and nothing else is recorded.
  for (int r = 0; r < 50; ++r) list_->AddRow(QStringList{QStringLiteral("c")});
  QApplication::processEvents();
  ASSERT_EQ(g_heard.size(), 1u);
  EXPECT_EQ(g_heard[0].modelChange, QAccessibleTableModelChangeEvent::RowsInserted);
  EXPECT_EQ(g_heard[0].firstRow, 1000);
  EXPECT_EQ(g_heard[0].lastRow, 1049);

  // Removing every row, and sorting, replace the rows too.
  for (auto change : {0, 1}) {
    g_heard.clear();
    // The id of cell (0, 0) is taken before each change and must stop resolving right after it.
    const QAccessible::Id id = QAccessible::uniqueId(table->tableInterface()->cellAt(0, 0));
    if (change == 0) {
      list_->SetHeadingIndex(0);
      list_->Sort();
    } else {
      list_->RemoveAllRows();
    }
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(Count(QAccessible::TableModelChanged, QAccessibleTableModelChangeEvent::ModelReset), 1);
  }
  // After the clear only the three heading cells remain as children.
  EXPECT_EQ(table->childCount(), 3) << "only the headings are left";
}

TEST_F(ListTable, AfterASortCellsReadTheRowsInTheirNewPlacesAndTheSelectionMovesWithItsRow) {
  Fill(5, QStringLiteral("2024-05-0"));
  list_->SetSelectedRowIndex(1);
  list_->SetHeadingIndex(0);
  list_->SetColumnSortDirectionAt(0, fw::DesktopListBox::SortDescending);
  list_->Sort();
  QApplication::processEvents();
  QAccessibleTableInterface* t = Table()->tableInterface();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->rowCount(), 5);
  // Sorted descending, the five rows are reversed. The selected row 1 ("2024-05-01", "10") lands
  // at index 4 - 1 = 3, and cell (3, 1) reading "10" shows it is the same row.
  EXPECT_EQ(t->cellAt(0, 0)->text(QAccessible::Name), "2024-05-04");
  EXPECT_EQ(t->cellAt(0, 1)->text(QAccessible::Name), "40");
  EXPECT_EQ(t->cellAt(4, 0)->text(QAccessible::Name), "2024-05-00");
  EXPECT_EQ(t->selectedRows(), QList<int>{3});
  EXPECT_TRUE(t->cellAt(3, 0)->state().selected);
  EXPECT_EQ(t->cellAt(3, 1)->text(QAccessible::Name), "10");

  // Cleared, the table has no rows at once, whenever the rows' memory goes.
  list_->RemoveAllRows();
  // Reads 0 without processing any events.
  EXPECT_EQ(t->rowCount(), 0);
  EXPECT_EQ(Table()->childCount(), 3);
  EXPECT_TRUE(t->selectedRows().isEmpty());
}

TEST_F(ListTable, SelectionIsToldAndSelectRowSelectsAsAClickDoes) {
  Fill(4, QStringLiteral("r"));
  QApplication::processEvents();
  int raised = 0;
  list_->SelectionChanged = [&] { ++raised; };
  QAccessibleInterface* table = Table();
  g_heard.clear();

  // selectRow reports success, but the list starts with no selection and stays so until the event
  // loop runs.
  ASSERT_TRUE(table->tableInterface()->selectRow(2));
  EXPECT_EQ(list_->SelectedRowIndex(), -1) << "the selection runs after the reader's call returns";
  QApplication::processEvents();
  EXPECT_EQ(list_->SelectedRowIndex(), 2);
  EXPECT_EQ(raised, 1);
  QApplication::processEvents();  // the selection is told on the turn after it
  ASSERT_EQ(Count(QAccessible::SelectionAdd), 1);
  // The event names row 2's first cell, child (2 + 1) * 3 = 9.
  EXPECT_EQ(g_heard.back().child, (2 + 1) * 3);

  list_->SetSelectedRowIndex(3);
  QApplication::processEvents();
  // Moving the selection from row 2 to row 3 adds one SelectionRemove and one more SelectionAdd.
  EXPECT_EQ(Count(QAccessible::SelectionRemove), 1);
  EXPECT_EQ(Count(QAccessible::SelectionAdd), 2);
  // With four rows the indexes run 0 to 3, so row 4 cannot be selected.
  EXPECT_FALSE(table->tableInterface()->selectRow(4));
}

TEST_F(AccessibilityTest, SegmentsArePushButtonsWithAPressAction) {
  fw::DesktopSegmentedButton button;
  button.resize(348, 30);
  for (const char* caption : {"Delete", "New", "Undo", "Edit"}) button.AddSegment(new fw::Segment(caption));
  button.ResizeSegmentsToFit();
  button.SetSelectionStyle(fw::DesktopSegmentedButton::SelectionNone);
  button.SetTooltip(QStringLiteral("This is for managing the tracking records."));
  button.SegmentAt(2)->SetEnabled(false);
  QList<int> presses;
  button.Pressed = [&](int i) { presses << i; };
  button.show();

  // The button is one group whose children are its four segments, in order.
  QAccessibleInterface* group = Of(&button);
  ASSERT_EQ(group->childCount(), 4);
  EXPECT_EQ(group->text(QAccessible::Name), "This is for managing the tracking records.");
  QStringList names;
  for (int i = 0; i < 4; ++i) {
    QAccessibleInterface* s = group->child(i);
    EXPECT_EQ(s->role(), QAccessible::Button);
    EXPECT_EQ(s->parent(), group);
    EXPECT_EQ(group->indexOfChild(s), i);
    EXPECT_EQ(s->state().disabled, i == 2);
    // The centre of each segment's rectangle hits that same segment.
    EXPECT_EQ(group->childAt(s->rect().center().x(), s->rect().center().y()), s);
    names << s->text(QAccessible::Name);
  }
  EXPECT_EQ(names, (QStringList{"Delete", "New", "Undo", "Edit"}));

  QAccessibleActionInterface* edit = group->child(3)->actionInterface();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
  edit->doAction(QAccessibleActionInterface::pressAction());
  // The third segment was disabled above, so this press must be ignored.
  group->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QApplication::processEvents();
  // Presses reach the handler only once the event loop runs.
  EXPECT_EQ(presses, QList<int>{3}) << "a disabled segment is not pressed";

  g_heard.clear();
  button.SegmentAt(3)->SetCaption(QStringLiteral("Done"));
  // The name is read live after a caption change, and the change sends exactly one NameChanged.
  EXPECT_EQ(group->child(3)->text(QAccessible::Name), "Done");
  EXPECT_EQ(Count(QAccessible::NameChanged), 1);
}

TEST_F(AccessibilityTest, CustomButtonsArePushButtonsNamedByLabelOrCaption) {
  fw::DesktopCustomButton button;
  button.SetCaption(QStringLiteral("Report To PDF"));
  int presses = 0;
  button.Pressed = [&] { ++presses; };
  QAccessibleInterface* b = Of(&button);
  EXPECT_EQ(b->role(), QAccessible::Button);
  EXPECT_EQ(b->text(QAccessible::Name), "Report To PDF");
  button.SetAccessibilityLabel(QStringLiteral("Make a PDF report"));
  // An accessibility label, once set, is read instead of the caption.
  EXPECT_EQ(b->text(QAccessible::Name), "Make a PDF report");

  ASSERT_NE(b->actionInterface(), nullptr);
  b->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QApplication::processEvents();
  EXPECT_EQ(presses, 1);
  button.SetEnabled(false);
  // Once disabled, the press action no longer calls the handler.
  b->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QApplication::processEvents();
  EXPECT_EQ(presses, 1);
}

TEST_F(AccessibilityTest, RadioItemsAreRadioButtonsCheckedAsTheGroupSays) {
  fw::DesktopRadioGroup group;
  group.resize(83, 135);
  group.SetInitialValue(QStringLiteral("30 Days\r\n60 Days\r\nAll"));
  group.SetSelectedIndex(0);
  group.show();
  auto checked = [&] {
    QList<bool> out;
    for (int i = 0; i < group.Count(); ++i) {
      // The underlying Qt radio button is queried, not the framework item.
      QAccessibleInterface* r = Of(group.ItemAt(i)->QtRadioButton());
      EXPECT_EQ(r->role(), QAccessible::RadioButton);
      out << r->state().checked;
    }
    return out;
  };
  EXPECT_EQ(checked(), (QList<bool>{true, false, false}));
  group.SetSelectedIndex(2);
  EXPECT_EQ(checked(), (QList<bool>{false, false, true}));
  // Index -1 leaves every button unchecked.
  group.SetSelectedIndex(-1);
  EXPECT_EQ(checked(), (QList<bool>{false, false, false})) << "a cleared group shows no button checked";
  // A click on the Qt button is carried back into the group's SelectedIndex.
  group.ItemAt(1)->QtRadioButton()->click();
  EXPECT_EQ(group.SelectedIndex(), 1);
  EXPECT_EQ(checked(), (QList<bool>{false, true, false}));
}

TEST_F(AccessibilityTest, WindowsAreFramesAndGraphicsAndFieldsAreNamed) {
  std::unique_ptr<fw::DesktopWindow> window(fw::DesktopWindow::Create<fw::DesktopWindow>());
  window->SetTitle(QStringLiteral("Vantrel - By: Orlenby Software"));
  auto* canvas = window->AddControl<fw::DesktopCanvas>(QStringLiteral("cnvLine"));
  auto* image = window->AddControl<fw::DesktopImageViewer>(QStringLiteral("imgVantrelIcon"));
  image->SetTooltip(QStringLiteral("Vantrel"));
  auto* field = window->AddControl<fw::DesktopTextField>(QStringLiteral("txtName"));
  field->SetAccessibleName(QStringLiteral("Name"));
  auto* filter = window->AddControl<fw::DesktopComboBox>(QStringLiteral("cmbActivityFilter"));
  filter->SetAccessibleName(QStringLiteral("Filter by Activity"));
  filter->AddRows({QStringLiteral("Aerobics"), QStringLiteral("Badminton")});
  filter->SetSelectedRowIndex(1);
  auto* search = window->AddControl<fw::DesktopSearchField>(QStringLiteral("SearchTracking"));
  search->SetHint(QStringLiteral("Search: DateTime, Reading"));
  search->SetTooltip(QStringLiteral("With this search field, you can search."));
  auto* separator = window->AddControl<fw::DesktopSeparator>(QStringLiteral("sepBackUps"));

  QAccessibleInterface* frame = Of(window.get());
  EXPECT_EQ(frame->role(), QAccessible::Window);
  EXPECT_EQ(frame->text(QAccessible::Name), "Vantrel - By: Orlenby Software");
  window->setWindowModality(Qt::ApplicationModal);
  // The role is read live: making the window application-modal turns the frame into a dialog.
  EXPECT_EQ(frame->role(), QAccessible::Dialog);

  EXPECT_EQ(Of(canvas)->role(), QAccessible::Graphic);
  // The canvas's control name is set, but it is never read out as its name.
  EXPECT_EQ(Of(canvas)->text(QAccessible::Name), "") << "never the control's internal name";
  EXPECT_EQ(Of(image)->role(), QAccessible::Graphic);
  EXPECT_EQ(Of(image)->text(QAccessible::Name), "Vantrel");
  EXPECT_EQ(Of(image)->childCount(), 0);
  // The name is on the widget that takes the focus, where a reader lands.
  EXPECT_EQ(Of(field->QtLineEdit())->text(QAccessible::Name), "Name");
  EXPECT_EQ(Of(filter->QtComboBox())->text(QAccessible::Name), "Filter by Activity");
  // The value is the text of the selected row.
  EXPECT_EQ(Of(filter->QtComboBox())->text(QAccessible::Value), "Badminton");
  // Without a name of its own, a search field is named by its hint; a tooltip is read as description.
  EXPECT_EQ(Of(search->focusProxy())->text(QAccessible::Name), "Search: DateTime, Reading");
  EXPECT_EQ(Of(search->focusProxy())->text(QAccessible::Description), "With this search field, you can search.");
  EXPECT_EQ(Of(separator)->role(), QAccessible::Separator);
}

// Pictures read as what they do or show, or not at all when they only decorate; a canvas drawn around
// controls is a group holding them, although on screen they are the window's. Every child a reader
// finds names its parent, and is where that parent says it is.
TEST_F(AccessibilityTest, PicturesReadAsWhatTheyShowAndAGroupBoxHoldsItsControls) {
  std::unique_ptr<fw::DesktopWindow> window(fw::DesktopWindow::Create<fw::DesktopWindow>());
  auto* line = window->AddControl<fw::DesktopCanvas>(QStringLiteral("cnvLine"));
  auto* logo = window->AddControl<fw::DesktopImageViewer>(QStringLiteral("imgLogo"));
  auto* named = window->AddControl<fw::DesktopImageViewer>(QStringLiteral("imgNamed"));
  named->SetAccessibleName(QStringLiteral("Vantrel logo"));
  auto* donate = window->AddControl<fw::DesktopImageViewer>(QStringLiteral("imgDonate"));
  donate->SetAccessibleName(QStringLiteral("Donate"));
  donate->SetTooltip(QStringLiteral("Opens the donation page"));
  auto* box = window->AddControl<fw::DesktopCanvas>(QStringLiteral("gbxReportTime"));
  box->SetAccessibleName(QStringLiteral("Report and Export By Time"));
  auto* days = window->AddControl<fw::DesktopRadioGroup>(QStringLiteral("rgDays"));
  days->SetInitialValue(QStringLiteral("30 Days\n60 Days"));
  days->SetDesignedParent(box);
  auto* after = window->AddControl<fw::DesktopTextField>(QStringLiteral("txtAfter"));
  window->show();

  QAccessibleInterface* area = Of(window->ContentArea());
  QList<QObject*> found;
  // Each child found must report the area as its parent, give its own index back, and never carry
  // an internal "img" control name.
  for (int i = 0; i < area->childCount(); ++i) {
    QAccessibleInterface* c = area->child(i);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->parent(), area) << i;
    EXPECT_EQ(area->indexOfChild(c), i);
    found << c->object();
    EXPECT_FALSE(c->text(QAccessible::Name).startsWith(QLatin1String("img"))) << i;
  }
  // The line and the unnamed picture are left out; a viewer is found as the surface showing its
  // picture, where its focus lands; rgDays is found in the box only.
  EXPECT_EQ(found, (QList<QObject*>{named->focusProxy(), donate->focusProxy(), box, after}));
  EXPECT_FALSE(found.contains(line) || found.contains(logo) || found.contains(days));

  // The Donate picture is read through the viewer's focus proxy, where its focus lands.
  QAccessibleInterface* picture = Of(donate->focusProxy());
  EXPECT_EQ(picture->role(), QAccessible::Graphic);
  EXPECT_EQ(picture->text(QAccessible::Name), "Donate");
  EXPECT_EQ(picture->text(QAccessible::Description), "Opens the donation page");
  EXPECT_EQ(picture->childCount(), 0);
  EXPECT_EQ(Of(named->focusProxy())->text(QAccessible::Name), "Vantrel logo");

  QAccessibleInterface* group = Of(box);
  EXPECT_EQ(group->role(), QAccessible::Grouping);
  EXPECT_EQ(group->text(QAccessible::Name), "Report and Export By Time");
  ASSERT_EQ(group->childCount(), 1);
  // The radio group is the box's only child, reached through the same interface it reports for
  // itself.
  EXPECT_EQ(group->child(0), Of(days));
  EXPECT_EQ(group->indexOfChild(Of(days)), 0);
  EXPECT_EQ(Of(days)->parent(), group);
  // From a radio button up, a reader passes through the box.
  QAccessibleInterface* up = Of(days->ItemAt(1)->QtRadioButton());
  EXPECT_EQ(up->text(QAccessible::Name), "60 Days");
  while (up && up != group) up = up->parent();
  EXPECT_EQ(up, group);

  // Without controls of its own the box is one picture again.
  days->SetDesignedParent(nullptr);
  // The same interface object changes role once the box holds nothing, so the role is worked out
  // each time it is asked.
  EXPECT_EQ(group->role(), QAccessible::Graphic);
  EXPECT_EQ(group->childCount(), 0);
  // Released by the box, the radio group is found again among the area's own children.
  EXPECT_EQ(Of(days)->parent(), area);
  EXPECT_GE(area->indexOfChild(Of(days)), 0);
}

}  // namespace
