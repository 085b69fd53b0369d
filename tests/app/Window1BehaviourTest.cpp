// The main window's own behaviour: refresh and its editing guard, the name field, the working
// overlay, the state-changed handler, the sorting helpers and the file types.
#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

#include "ProgramFixture.h"
#include "app/FileTypes.h"
#include "bound_controls/ComboBox.h"
#include "bound_controls/EditingButton.h"
#include "bound_controls/NumberField.h"
#include "bound_controls/QueryRowsListBox.h"
#include "bound_controls/SearchField.h"
#include "bound_controls/TextArea.h"
#include "framework/desktop/DesktopButton.h"
#include "framework/desktop/DesktopCanvas.h"
#include "framework/desktop/DesktopTextField.h"

namespace vantrel::test {
namespace {

// Two entries fall in 2024-05 and one in 2024-06, so searching "2024-06" leaves exactly one row in
// the list, and a working refresh brings back all three.
const std::vector<Entry> kEntries = {
    {"2024-05-01 08:00:00", 10, "Laps", "Swimming", "Low", ""},
    {"2024-05-02 08:00:00", 20, "Steps", "Walking", "Low", ""},
    {"2024-06-03 08:00:00", 30, "Sets", "Weightlifting", "High", ""},
};

class Window1Behaviour : public ::testing::Test {
 protected:
  // The log has to be written before ProgramRun opens the program, because opening reads the data
  // file in folders_; the window is only usable once Open succeeds.
  void SetUp() override {
    ASSERT_NO_THROW(PrepareDataFileForTest());
    run_ = std::make_unique<ProgramRun>(folders_);
    ASSERT_TRUE(run_->Open());
  }
  void PrepareDataFileForTest() { ASSERT_TRUE(MakeLog(folders_, kEntries)); }
  Window1& w() { return Window1::Instance(); }
  fw::ScriptedServices& services() { return run_->services(); }

  // run_ is declared after folders_, so by reverse destruction order the run is torn down before
  // folders_ is.
  PrivateFolders folders_;
  std::unique_ptr<ProgramRun> run_;
};

// The editing state a refresh test sets up first: Edit clicks segment 3 of the editing button,
// NewRow segment 1.
enum class Open { Nothing, Edit, NewRow };

struct RefreshCase {
  const char* name;
  Open open;
  // True when the refresh must be declined with a message and leave the search and the list as
  // they were.
  bool refused;
};
void PrintTo(const RefreshCase& c, std::ostream* os) { *os << c.name; }

class Refresh : public Window1Behaviour, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(Refresh, ListsEveryEntryUnlessAnEntryIsOpen) {
  const RefreshCase& c = GetParam();
  // Narrowing the list first makes a refresh that works visible: the text is cleared and the count
  // goes from 1 back to 3.
  w().SearchTracking().SetText("2024-06");
  ASSERT_EQ(w().SearchResults().RowCount(), 1);
  if (c.open != Open::Nothing) {
    ASSERT_TRUE(ClickSegment(w().EditingButton1(), c.open == Open::Edit ? 3 : 1));
  }
  // Drops the messages raised while setting up, so only what the refresh itself reports is
  // compared.
  services().Clear();

  ClickControl(w().btnRefresh());

  if (c.refused) {
    EXPECT_EQ(services().Messages(), QStringList{"The list can not be refreshed while editing or creating a record."});
    EXPECT_EQ(w().SearchTracking().Text(), "2024-06");
    EXPECT_EQ(w().SearchResults().RowCount(), 1);
    // An enabled measurement-type box is how these tests tell that an entry is still open for
    // editing.
    EXPECT_TRUE(w().cmbMeasureType().Enabled());  // the open entry stays open
  } else {
    EXPECT_TRUE(services().Messages().isEmpty());
    EXPECT_EQ(w().SearchTracking().Text(), "");
    EXPECT_EQ(w().SearchResults().RowCount(), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Refresh,
                         ::testing::Values(RefreshCase{"NoEntryOpen", Open::Nothing, false},
                                           RefreshCase{"EditOpen", Open::Edit, true},
                                           RefreshCase{"NewEntryOpen", Open::NewRow, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// While an entry is edited, each press of Tab moves to the next designed stop by tab index, and
// each Shift+Tab to the one before.
TEST_F(Window1Behaviour, TabWalksEveryStopWhileEditing) {
  ASSERT_TRUE(ClickSegment(w().EditingButton1(), 3));
  ASSERT_TRUE(w().cmbMeasureType().Enabled());
  // Key clicks only move focus in an active window, so the test waits for activation before
  // walking.
  w().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
  // The walk ends on SearchTracking again, so nine presses also prove that the order wraps around;
  // reversed, the list still starts and ends there, which makes the Shift+Tab walk comparable.
  const QStringList stops({"SearchTracking", "dtpDate", "txtComments", "cmbMeasureType", "cmbActivity", "cmbIntensity",
                           "cmbMeasureTypeFilter", "cmbActivityFilter", "SearchTracking"});
  auto walk = [&](Qt::KeyboardModifiers modifiers) {
    QStringList visited;
    // The focus is recorded before each press, so the first entry is the starting control and the
    // last press leads past the end of the list.
    for (int i = 0; i < stops.size(); ++i) {
      fw::DesktopUIControl* focus = w().Focus();
      visited << (focus ? focus->Name() : QString("(none)"));
      // Keys go to whatever Qt widget holds focus, not to a chosen control, so a stop that drops
      // focus shows up as "(none)" in the next entry.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
    }
    return visited;
  };
  w().SearchTracking().SetFocus();
  EXPECT_EQ(walk(Qt::NoModifier), stops);
  QStringList backwards = stops;
  std::reverse(backwards.begin(), backwards.end());
  w().SearchTracking().SetFocus();
  EXPECT_EQ(walk(Qt::ShiftModifier), backwards);
}

// A new entry needs the date, the amount, the measurement type and the activity; one left empty is
// named by its control name (the window gives no display names). Intensity and comment may stay empty.
TEST_F(Window1Behaviour, NewEntryNamesTheMandatoryValueLeftEmpty) {
  // Intensity is emptied but expects no message, because it is optional; the last case leaves
  // every value set and must save.
  const struct {
    const char* emptied;  // nullptr: every mandatory value given
    const char* message;
  } cases[] = {
      {"numAmount", "To continue numAmount must have a value."},
      {"cmbMeasureType", "To continue cmbMeasureType must have a value."},
      {"cmbActivity", "To continue cmbActivity must have a value."},
      {"cmbIntensity", nullptr},
      {nullptr, nullptr},
  };
  // The expected row count is raised by one each time a case is accepted, and must stay unchanged
  // when a case is refused.
  int rows = CountRows(folders_.DataFile());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.emptied ? c.emptied : "none");
    ASSERT_TRUE(ClickSegment(w().EditingButton1(), 1));  // New
    w().numAmount().SetText("8");
    w().cmbMeasureType().SetText("Laps");
    w().cmbActivity().SetText("Swimming");
    w().cmbIntensity().SetText("Low");
    if (c.emptied) {
      // ControlNamed returns a general control; only one of the two casts matches the named
      // control, and the other yields null and is skipped.
      if (auto* field = dynamic_cast<fw::DesktopTextField*>(w().ControlNamed(c.emptied))) field->SetText(QString());
      if (auto* box = dynamic_cast<fw::DesktopComboBox*>(w().ControlNamed(c.emptied))) box->SetText(QString());
    }
    services().Clear();
    ASSERT_TRUE(ClickSegment(w().EditingButton1(), 3));  // Done
    if (c.message) {
      EXPECT_EQ(services().Messages(), QStringList{c.message});
      EXPECT_EQ(CountRows(folders_.DataFile()), rows);
      EXPECT_TRUE(w().cmbMeasureType().Enabled());         // the new entry stays open for the missing value
      // Undo leaves editing, so every case, accepted or refused, ends with no entry open, which
      // the check after the branch requires before the next New.
      ASSERT_TRUE(ClickSegment(w().EditingButton1(), 2));  // Undo drops it
      services().Clear();
    } else {
      EXPECT_TRUE(services().Messages().isEmpty()) << services().LastMessage().toStdString();
      EXPECT_EQ(CountRows(folders_.DataFile()), ++rows);
    }
    ASSERT_FALSE(w().cmbMeasureType().Enabled());
  }
}

// The amount takes whole numbers only, of any size: no decimal separator, no letters, no range.
TEST_F(Window1Behaviour, AmountTakesWholeNumbersWithoutRange) {
  // Selecting the first row and keeping its tag gives the key used afterwards to find the saved
  // row by ID.
  w().SearchResults().SetSelectedRowIndex(0);
  const fw::Variant key = w().SearchResults().RowTagAt(0);
  ASSERT_TRUE(ClickSegment(w().EditingButton1(), 3));  // Edit
  w().numAmount().SetFocus();
  w().numAmount().QtLineEdit()->selectAll();
  // The field drops the '.' and the 'x' as they are typed, so "-98765.4x3" becomes "-9876543": the
  // sign stays and every digit is kept.
  QTest::keyClicks(w().numAmount().QtLineEdit(), "-98765.4x3");
  EXPECT_EQ(w().numAmount().Text(), "-9876543");
  w().txtComments().SetFocus();  // leaving the field runs no range check
  // Lets the focus-out handling run before the messages are checked.
  QCoreApplication::processEvents();
  EXPECT_TRUE(services().Messages().isEmpty()) << services().LastMessage().toStdString();
  ASSERT_TRUE(ClickSegment(w().EditingButton1(), 3));  // Done
  EXPECT_TRUE(services().Messages().isEmpty()) << services().LastMessage().toStdString();
  // Exactly one row with that ID must now hold the whole typed number.
  EXPECT_EQ(CountRows(folders_.DataFile(), "ID = ? AND Amount = -9876543", {key}), 1);
}

TEST_F(Window1Behaviour, NameFollowsEveryKeystroke) {
  w().txtName().SetFocus();
  QTest::keyClicks(w().txtName().QtLineEdit(), "Ev");
  // myName changes with each keystroke, and a deletion is followed too.
  EXPECT_EQ(run_->app().myName, "Ev");
  QTest::keyClick(w().txtName().QtLineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(run_->app().myName, "E");
}

TEST_F(Window1Behaviour, BusyFlipsTheOverlayAndPaintsItAtOnce) {
  int paints = 0;
  // The paint handler is replaced by one that counts calls but still runs the window's own
  // painting.
  w().CanvasWorking().Paint = [&](fw::Graphics& g, const QList<QRect>&) {
    ++paints;
    w().CanvasWorking_Paint(g);
  };
  ASSERT_FALSE(w().CanvasWorking().Visible());
  // Busy toggles: the first call shows the overlay, the second hides it.
  w().Busy();
  EXPECT_TRUE(w().CanvasWorking().Visible());
  EXPECT_GE(paints, 1);  // painted before the event loop turns again
  w().Busy();
  EXPECT_FALSE(w().CanvasWorking().Visible());
}

TEST_F(Window1Behaviour, AmountStaysVisibleWhateverTheState) {
  for (bool state : {true, false}) {
    // The field is hidden before each call, so only the handler itself can make it visible again,
    // for true and for false alike.
    w().numAmount().SetVisible(false);
    w().TrackingConnection_ControlsStateChanged(state);
    EXPECT_TRUE(w().numAmount().Visible()) << state;
  }
}

struct CompareCase {
  QStringList a, b;
  // Expected sign of the comparison: -1, 0 or 1.
  int sign;
};

TEST_F(Window1Behaviour, CompareRowsByThreeColumnsIgnoringCase) {
  const CompareCase cases[] = {
      {{"a", "x", "1"}, {"b", "x", "1"}, -1},  // first column decides
      {{"a", "y", "1"}, {"a", "x", "9"}, 1},   // second when the first is equal
      {{"a", "x", "1"}, {"a", "x", "2"}, -1},  // third when both are equal
      {{"a", "x", "1"}, {"a", "x", "1"}, 0},
      {{"Apple", "x", "1"}, {"apple", "x", "1"}, 0},  // case does not count
      {{"apple", "x", "1"}, {"Banana", "x", "1"}, -1},
  };
  for (const CompareCase& c : cases) {
    auto row = [](const QStringList& cells) {
      auto d = fw::Dictionary::Create();
      for (int i = 0; i < cells.size(); ++i) d->SetValue(i, cells[i]);
      return d;
    };
    // Columns 0, 1 and 2 are passed in priority order.
    const int result = w().CompareRows(row(c.a), row(c.b), 0, 1, 2);
    // CompareRows may return any magnitude, so it is reduced to its sign: for example 7 becomes 1
    // and -3 becomes -1.
    EXPECT_EQ((result > 0) - (result < 0), c.sign)
        << c.a.join(",").toStdString() << " vs " << c.b.join(",").toStdString();
  }
}

TEST_F(Window1Behaviour, SortRowsKeepsEachRowsTag) {
  // A standalone list, not one of the window's controls, so SortRows is tested on its own.
  VURov::QueryRowsListBox list;
  list.SetColumnCount(3);
  const struct {
    const char* c0;
    const char* c1;
    const char* c2;
    int tag;
  } rows[] = {{"b", "1", "x", 10}, {"A", "2", "y", 20}, {"a", "1", "z", 30}, {"c", "0", "w", 40}};
  for (const auto& r : rows) {
    list.AddRow(r.c0);
    list.SetCellTextAt(list.LastAddedRowIndex(), 1, r.c1);
    list.SetCellTextAt(list.LastAddedRowIndex(), 2, r.c2);
    list.SetRowTagAt(list.LastAddedRowIndex(), r.tag);
  }
  w().SortRows(list, 0, 1, 2);
  ASSERT_EQ(list.RowCount(), 4);
  const int expectedTags[] = {30, 20, 10, 40};  // a/1, A/2, b, c
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(list.RowTagAt(r).IntegerValue(), expectedTags[r]) << r;
    // Each sorted row must carry the cells of the row whose tag it holds, so cells and tag move
    // together.
    for (const auto& d : rows) {
      if (d.tag == expectedTags[r]) {
        EXPECT_EQ(list.CellTextAt(r, 0), d.c0);
        EXPECT_EQ(list.CellTextAt(r, 1), d.c1);
        EXPECT_EQ(list.CellTextAt(r, 2), d.c2);
      }
    }
  }
}

TEST_F(Window1Behaviour, FileTypesOfferTheirExtensionsAsFilters) {
  const struct {
    fw::FileTypePtr type;
    const char* name;
    const char* extension;
    const char* macType;
    const char* uti;
  } types[] = {{FileTypeGroup1::SQLite(), "SQLite", "sqlite", "", ""},
               {FileTypeGroup1::Excel(), "ms-excel/xlsx", "xlsx", "XLSX", ""},
               {FileTypeGroup1::MyPDF(), "PDF", "pdf", "PDF ", "com.adobe.pdf"}};
  for (const auto& t : types) {
    SCOPED_TRACE(t.name);
    ASSERT_TRUE(t.type);
    EXPECT_EQ(t.type->Name(), t.name);
    EXPECT_EQ(t.type->ExtensionList(), QStringList{t.extension});
    EXPECT_EQ(t.type->MacType(), t.macType);
    EXPECT_EQ(t.type->UTI(), t.uti);
    // None of the three types has a MIME type.
    EXPECT_TRUE(t.type->MIMEType().isEmpty());
    EXPECT_TRUE(t.type->Imported());
    EXPECT_EQ(QString(*t.type), t.name);
    QString suffix;
    // Looking a type up by its name yields a single filter and sets suffix to its extension.
    const QStringList filters = fw::FileType::DialogFilters(t.name, &suffix);
    ASSERT_EQ(filters.size(), 1);
    EXPECT_TRUE(filters[0].contains(QStringLiteral("(*.") + t.extension + ")")) << filters[0].toStdString();
    EXPECT_EQ(suffix, t.extension);
  }
  // Repeated calls give equal values.
  EXPECT_EQ(FileTypeGroup1::SQLite(), FileTypeGroup1::SQLite());
  // The PDF Mac type is four characters because it ends with a space.
  EXPECT_EQ(FileTypeGroup1::MyPDF()->MacType().size(), 4);
}

}  // namespace
}  // namespace vantrel::test
