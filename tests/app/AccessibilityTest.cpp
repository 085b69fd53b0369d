// The main window as a screen reader finds it, through Qt's accessibility API: a frame holding the
// result list as a table, the editing button's segments as named push buttons that edit and save an
// entry end to end, the report buttons, the time-span radio buttons in their group and every form
// field named by the label beside it; pictures read as what they do, or not at all.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include "ProgramFixture.h"
#include "app/winAbout.h"
#include "bound_controls/ComboBox.h"
#include "bound_controls/DateTimePicker.h"
#include "bound_controls/EditingButton.h"
#include "bound_controls/NumberField.h"
#include "bound_controls/QueryRowsListBox.h"
#include "bound_controls/SearchField.h"
#include "bound_controls/TextArea.h"
#include "framework/desktop/Accessibility.h"
#include "framework/desktop/DesktopButton.h"
#include "framework/desktop/DesktopCanvas.h"
#include "framework/desktop/DesktopImageViewer.h"
#include "framework/desktop/DesktopRadioGroup.h"

namespace vantrel::test {
namespace {

class WindowForReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MakeLog(folders_, {{"2024-05-01 07:15:00", 5, "Distance Kilometers", "Running", "High", "park"},
                                   {"2024-05-09 18:40:00", 45, "Duration Minutes", "Yoga", "Low", ""},
                                   {"2024-06-12 06:30:00", 12, "Laps", "Swimming", "Moderate", "pool"}}));
    run_ = std::make_unique<ProgramRun>(folders_);
    ASSERT_TRUE(run_->Open());
  }
  Window1& w() { return Window1::Instance(); }

  // Every described object below `root` in tree order; a table's cells are read through the table.
  static QList<QAccessibleInterface*> Tree(QAccessibleInterface* root) {
    QList<QAccessibleInterface*> out;
    for (int i = 0; i < root->childCount(); ++i) {
      QAccessibleInterface* c = root->child(i);
      if (!c) continue;
      out << c;
      if (c->role() != QAccessible::Table) out << Tree(c);
    }
    return out;
  }
  QList<QAccessibleInterface*> Tree() { return Tree(QAccessible::queryAccessibleInterface(&w())); }
  QList<QAccessibleInterface*> WithRole(QAccessible::Role role) {
    QList<QAccessibleInterface*> out;
    for (QAccessibleInterface* i : Tree())
      if (i->role() == role) out << i;
    return out;
  }
  QAccessibleInterface* Named(QAccessible::Role role, const QString& name) {
    for (QAccessibleInterface* i : WithRole(role))
      if (i->text(QAccessible::Name) == name) return i;
    return nullptr;
  }
  // Presses as a reader does: the action, then the turn of the event loop that runs it.
  static void Press(QAccessibleInterface* button) {
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
  }

  PrivateFolders folders_;
  std::unique_ptr<ProgramRun> run_;
};

TEST_F(WindowForReaders, EveryFieldAndButtonIsNamed) {
  QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(&w());
  EXPECT_EQ(frame->role(), QAccessible::Window);
  EXPECT_EQ(frame->text(QAccessible::Name), "Vantrel - By: Orlenby Software");

  // Each field once, by the label beside it, on the widget that takes the focus (the labels
  // themselves are static texts).
  const struct {
    const char* name;
    QWidget* focus;
  } fields[] = {
      {"Date and Time of activity", w().dtpDate().focusProxy()},
      {"Amount", w().numAmount().focusProxy()},
      {"Measurement Type", w().cmbMeasureType().focusProxy()},
      {"Activity", w().cmbActivity().focusProxy()},
      {"Intensity", w().cmbIntensity().focusProxy()},
      {"Comments", w().txtComments().focusProxy()},
      {"Name", w().txtName().focusProxy()},
      {"Filter by Measurement Type", w().cmbMeasureTypeFilter().focusProxy()},
      {"Filter by Activity", w().cmbActivityFilter().focusProxy()},
  };
  const QList<QAccessibleInterface*> tree = Tree();
  for (const auto& f : fields) {
    int found = 0;
    for (QAccessibleInterface* i : tree) {
      if (i->role() == QAccessible::StaticText || i->text(QAccessible::Name) != QLatin1String(f.name)) continue;
      ++found;
      EXPECT_EQ(i->object(), f.focus) << f.name;
    }
    EXPECT_EQ(found, 1) << f.name;
  }

  QStringList buttons;
  for (QAccessibleInterface* b : WithRole(QAccessible::Button)) buttons << b->text(QAccessible::Name);
  for (const char* caption : {"Print Report", "Report To PDF", "Export To Excel"})
    EXPECT_EQ(buttons.count(QLatin1String(caption)), 2) << caption;
  for (const char* caption :
       {"Delete", "New", "Undo", "Edit", "Refresh The List", "Backup Data", "Restore Data", "About", "License"})
    EXPECT_EQ(buttons.count(QLatin1String(caption)), 1) << caption;

  // The time span: six radio buttons, checked as rgDays says.
  auto checked = [&] {
    QStringList on;
    const QList<QAccessibleInterface*> radios = WithRole(QAccessible::RadioButton);
    EXPECT_EQ(radios.size(), 6);
    for (QAccessibleInterface* r : radios)
      if (r->state().checked) on << r->text(QAccessible::Name);
    return on;
  };
  EXPECT_EQ(checked(), QStringList{"30 Days"});
  w().rgDays().SetSelectedIndex(3);
  EXPECT_EQ(checked(), QStringList{"1 Year"});
}

TEST_F(WindowForReaders, TheListIsATableThatFollowsTheSearch) {
  const QList<QAccessibleInterface*> tables = WithRole(QAccessible::Table);
  ASSERT_EQ(tables.size(), 1);
  QAccessibleTableInterface* table = tables.first()->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 3);
  EXPECT_EQ(table->columnDescription(0), "Date Time");
  EXPECT_EQ(table->columnDescription(2), "Measurement Type");
  EXPECT_EQ(table->selectedRows(), QList<int>{0});

  w().SearchTracking().SetText("2024-05");
  QApplication::processEvents();
  VURov::QueryRowsListBox& list = w().SearchResults();
  ASSERT_EQ(list.RowCount(), 2);
  ASSERT_EQ(table->rowCount(), 2);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(table->cellAt(r, c)->text(QAccessible::Name), list.CellTextAt(r, c));
  QStringList types{table->cellAt(0, 2)->text(QAccessible::Name), table->cellAt(1, 2)->text(QAccessible::Name)};
  types.sort();
  EXPECT_EQ(types, (QStringList{"Distance Kilometers", "Duration Minutes"}));
}

TEST_F(WindowForReaders, TheEditingButtonsSegmentsEditAndSaveAnEntry) {
  QAccessibleTableInterface* table = WithRole(QAccessible::Table).first()->tableInterface();
  ASSERT_TRUE(table->selectRow(1));
  QApplication::processEvents();
  ASSERT_EQ(w().SearchResults().SelectedRowIndex(), 1);
  const fw::Variant key = w().SearchResults().RowTagAt(1);
  ASSERT_EQ(w().numAmount().Text(), w().SearchResults().CellTextAt(1, 1)) << "the row is loaded";

  QAccessibleInterface* edit = Named(QAccessible::Button, "Edit");
  QAccessibleInterface* undo = Named(QAccessible::Button, "Undo");
  ASSERT_TRUE(edit && undo);
  EXPECT_TRUE(undo->state().disabled);
  Press(edit);
  EXPECT_EQ(edit->text(QAccessible::Name), "Done");
  EXPECT_TRUE(w().cmbMeasureType().Enabled());

  w().numAmount().SetFocus();
  w().numAmount().QtLineEdit()->selectAll();
  QTest::keyClicks(w().numAmount().QtLineEdit(), "4321");
  EXPECT_FALSE(undo->state().disabled);
  Press(Named(QAccessible::Button, "Done"));
  EXPECT_EQ(edit->text(QAccessible::Name), "Edit");
  EXPECT_EQ(CountRows(folders_.DataFile(), "ID = ? AND Amount = 4321", {key}), 1);
  EXPECT_TRUE(run_->services().Messages().isEmpty()) << run_->services().LastMessage().toStdString();
}

// Pictures never read as control names: the logo, the divider and the working overlay only decorate
// and readers do not find them; the time-span box is a group named by its caption that holds the six
// radio buttons.
TEST_F(WindowForReaders, PicturesAreLeftOutAndTheTimeSpanIsAGroupOfItsButtons) {
  w().Busy();  // the working overlay shown
  QStringList internal;
  for (fw::DesktopUIControl* c : w().Controls()) internal << c->Name();
  QList<QObject*> objects;
  for (QAccessibleInterface* i : Tree()) {
    objects << i->object();
    EXPECT_FALSE(internal.contains(i->text(QAccessible::Name))) << i->text(QAccessible::Name).toStdString();
    EXPECT_NE(i->role(), QAccessible::Graphic) << i->text(QAccessible::Name).toStdString();
  }
  for (QWidget* picture : {static_cast<QWidget*>(&w().imgVantrelIcon()), w().imgVantrelIcon().focusProxy(),
                           static_cast<QWidget*>(&w().cnvLine()), static_cast<QWidget*>(&w().CanvasWorking())})
    EXPECT_FALSE(objects.contains(picture)) << picture->objectName().toStdString();
  w().Busy();

  QAccessibleInterface* group = Named(QAccessible::Grouping, "Report and Export By Time");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->object(), &w().gbxReportTime());
  QStringList inside;
  for (QAccessibleInterface* i : Tree(group))
    if (i->role() == QAccessible::RadioButton) inside << i->text(QAccessible::Name);
  EXPECT_EQ(inside, (QStringList{"30 Days", "60 Days", "90 Days", "1 Year", "2 Years", "All"}));
  // Found from the window only through the group.
  QAccessibleInterface* area = QAccessible::queryAccessibleInterface(w().ContentArea());
  EXPECT_LT(area->indexOfChild(QAccessible::queryAccessibleInterface(&w().rgDays())), 0);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&w().rgDays())->parent(), group);
}

// The about window's pictures: the donate picture reads as what it does, where its focus lands.
TEST_F(WindowForReaders, TheDonatePictureReadsDonate) {
  ClickControl(w().btnAbout());
  winAbout& about = winAbout::Instance();
  ASSERT_TRUE(about.isVisible());
  about.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
  about.imgDonate().SetFocus();
  QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->role(), QAccessible::Graphic);
  EXPECT_EQ(focused->text(QAccessible::Name), "Donate");
  EXPECT_TRUE(focused->state().focused);

  QStringList internal;
  for (fw::DesktopUIControl* c : about.Controls()) internal << c->Name();
  const QList<QAccessibleInterface*> tree = Tree(QAccessible::queryAccessibleInterface(&about));
  EXPECT_TRUE(tree.contains(focused)) << "readers find the picture where the focus is";
  for (QAccessibleInterface* i : tree)
    EXPECT_FALSE(internal.contains(i->text(QAccessible::Name))) << i->text(QAccessible::Name).toStdString();
}

// A search over more rows than the first chunk: readers hear one reset as the list is emptied and
// filled anew, then the later chunks as rows inserted after it, and the table ends with every row.
TEST(WindowForReadersFill, TheTableFollowsAFillInChunks) {
  PrivateFolders folders;
  const int count = 3 * VURov::QueryRowsListBox::FirstChunkRows + 17;
  std::vector<Entry> entries;
  for (int i = 0; i < count; ++i)
    entries.push_back({QStringLiteral("2024-%1-%2 08:%3:00")
                           .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                           .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                           .arg(i % 60, 2, 10, QLatin1Char('0')),
                       i, "Laps", "Swimming", "", ""});
  ASSERT_TRUE(MakeLog(folders, entries));
  ProgramRun run(folders);
  ASSERT_TRUE(run.Open());
  VURov::QueryRowsListBox& list = Window1::Instance().SearchResults();
  // Until the fill has ended and two turns of the event loop have passed (the table tells on the next).
  auto filled = [&] {
    QElapsedTimer clock;
    clock.start();
    int quiet = 0;
    while (quiet < 2 && clock.elapsed() < 10000) {
      QCoreApplication::processEvents();
      quiet = list.IsFilling() ? 0 : quiet + 1;
    }
  };
  filled();
  QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(list.focusProxy())->tableInterface();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), count);

  struct Change {
    int type, first, last;
  };
  std::vector<Change> changes;
  fw::SetAccessibleEventListener([&](QAccessibleEvent* e) {
    if (e->type() != QAccessible::TableModelChanged) return;
    auto* c = static_cast<QAccessibleTableModelChangeEvent*>(e);
    changes.push_back({c->modelChangeType(), c->firstRow(), c->lastRow()});
  });
  Window1::Instance().SearchTracking().SetText("2024");
  EXPECT_LT(list.RowCount(), count) << "the fill goes on after the first chunk";
  filled();
  fw::SetAccessibleEventListener({});

  ASSERT_EQ(list.RowCount(), count);
  EXPECT_EQ(table->rowCount(), count);
  ASSERT_GE(changes.size(), 2u);
  EXPECT_EQ(changes[0].type, QAccessibleTableModelChangeEvent::ModelReset);
  int next = -1;
  for (size_t i = 1; i < changes.size(); ++i) {
    EXPECT_EQ(changes[i].type, QAccessibleTableModelChangeEvent::RowsInserted) << "change " << i;
    if (next >= 0) {
      EXPECT_EQ(changes[i].first, next) << "change " << i;
    }
    next = changes[i].last + 1;
  }
  EXPECT_EQ(next, count);
  EXPECT_EQ(table->cellAt(count - 1, 1)->text(QAccessible::Name), list.CellTextAt(count - 1, 1));
}

}  // namespace
}  // namespace vantrel::test
