// The main window's design: its 48 controls in creation order with their classes, boxes, anchors,
// tab indexes and designed parents; the window's own properties; captions that fit their boxes.
#include <gtest/gtest.h>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>

#include "ProgramFixture.h"
#include "app/ProjectPictures.h"
#include "binding/TableConnection.h"
#include "bound_controls/ComboBox.h"
#include "bound_controls/DateTimePicker.h"
#include "bound_controls/EditingButton.h"
#include "bound_controls/NumberField.h"
#include "bound_controls/QueryRowsListBox.h"
#include "bound_controls/SearchField.h"
#include "bound_controls/TextArea.h"
#include "framework/desktop/DesktopButton.h"
#include "framework/desktop/DesktopCanvas.h"
#include "framework/desktop/DesktopComboBox.h"
#include "framework/desktop/DesktopImageViewer.h"
#include "framework/desktop/DesktopLabel.h"
#include "framework/desktop/DesktopRadioGroup.h"
#include "framework/desktop/DesktopSegmentedButton.h"
#include "framework/desktop/DesktopSeparator.h"
#include "framework/desktop/DesktopTextField.h"
#include "framework/desktop/Segment.h"
#include "framework/plugins/DesktopCustomButton.h"

namespace vantrel::test {
namespace {

// Bit flags for the edges a control is locked to, combined with | in each row; a row with 0 is
// locked to no edge, as the non-visual connection's row is.
enum Lock { L = 1, T = 2, R = 4, B = 8 };

// Builds a class test for a table row: because it goes through dynamic_cast, it passes for C and
// for any class derived from C.
template <typename C>
bool Is(QObject* o) {
  return dynamic_cast<C*>(o) != nullptr;
}

// One designed control; its row in kControls is compared against the live object at the same
// creation index.
struct Design {
  const char* name;
  // Points at an Is<C> instantiation, so each row carries its expected class as a plain function
  // pointer.
  bool (*isClass)(QObject*);
  // The box is in design coordinates, before the window grows; locks is a mask of Lock flags and
  // decides whether the expected box is moved or stretched.
  int left, top, width, height, locks, tabIndex;
  // Name of the control this one was designed inside, or nullptr when it sits on the window
  // itself.
  const char* parent;
};

// Exactly 48 rows in creation order, walked by index against Objects(), so inserting or reordering
// a row shifts every later comparison; rows with a parent carry small tab indexes of their own, so
// indexes are not unique across the table.
const Design kControls[] = {
    {"SearchResults", Is<VURov::QueryRowsListBox>, 9, 34, 373, 567, L | T | R | B, 0, nullptr},
    {"EditingButton1", Is<VURov::EditingButton>, 418, 7, 348, 30, T | R, 1, nullptr},
    {"SearchTracking", Is<VURov::SearchField>, 9, 7, 373, 22, L | T | R, 2, nullptr},
    {"btnRefresh", Is<fw::DesktopBevelButton>, 527, 49, 125, 30, T | R, 3, nullptr},
    {"lblName", Is<fw::DesktopLabel>, 798, 232, 45, 20, T | R, 4, nullptr},
    {"txtName", Is<fw::DesktopTextField>, 855, 232, 327, 22, T | R, 5, nullptr},
    {"btnAbout", Is<fw::DesktopBevelButton>, 1034, 565, 63, 30, R | B, 6, nullptr},
    {"dtpDate", Is<VURov::DateTimePicker>, 418, 114, 348, 191, T | R, 7, nullptr},
    {"imgVantrelIcon", Is<fw::DesktopImageViewer>, 510, 148, 150, 150, T | R, 1, "dtpDate"},
    {"CanvasWorking", Is<fw::DesktopCanvas>, 454, 195, 276, 61, T | R, 0, "dtpDate"},
    {"lblDateTime", Is<fw::DesktopLabel>, 418, 91, 156, 20, T | R, 8, nullptr},
    {"lblRequired3", Is<fw::DesktopLabel>, 589, 91, 63, 20, T | R, 0, "lblDateTime"},
    {"lblAmount", Is<fw::DesktopLabel>, 394, 317, 124, 22, T | R, 9, nullptr},
    {"numAmount", Is<VURov::NumberField>, 527, 317, 164, 22, T | R, 10, nullptr},
    {"lblMeasureType", Is<fw::DesktopLabel>, 394, 351, 125, 30, T | R, 11, nullptr},
    {"lblIntensity", Is<fw::DesktopLabel>, 397, 433, 125, 30, T | R, 13, nullptr},
    {"lblComments", Is<fw::DesktopLabel>, 397, 475, 125, 20, T | R, 15, nullptr},
    {"txtComments", Is<VURov::TextArea>, 397, 501, 384, 100, T | R, 16, nullptr},
    {"lblReporting", Is<fw::DesktopLabel>, 798, 7, 436, 40, T | R, 17, nullptr},
    {"cnvLine", Is<fw::DesktopCanvas>, 793, 10, 3, 592, T | R | B, 18, nullptr},
    {"btnBackupData", Is<fw::DesktopButton>, 812, 565, 99, 30, R | B, 19, nullptr},
    {"btnRestoreDataInstructions", Is<fw::DesktopButton>, 923, 565, 99, 30, R | B, 20, nullptr},
    {"btnReportToPDF", Is<fw::DesktopCustomButton>, 1043, 123, 131, 22, T | R, 23, nullptr},
    {"btnExportToExcel", Is<fw::DesktopCustomButton>, 1042, 157, 131, 22, T | R, 24, nullptr},
    {"sepBackUps", Is<fw::DesktopSeparator>, 808, 548, 365, 20, R | B, 25, nullptr},
    {"btnPrintReport", Is<fw::DesktopCustomButton>, 1042, 91, 131, 22, T | R, 26, nullptr},
    {"gbxReportTime", Is<fw::DesktopCanvas>, 820, 59, 210, 161, T | R, 29, nullptr},
    {"rgDays", Is<fw::DesktopRadioGroup>, 840, 79, 83, 135, T | R, 0, "gbxReportTime"},
    {"TrackingConnection", Is<VURov::TableConnection>, 0, 0, 0, 0, 0, 0, nullptr},
    {"lblActivity", Is<fw::DesktopLabel>, 394, 391, 125, 30, T | R, 30, nullptr},
    {"lblInstructions", Is<fw::DesktopLabel>, 808, 485, 374, 68, R | B, 32, nullptr},
    {"sepBackUps1", Is<fw::DesktopSeparator>, 809, 469, 365, 20, R | B, 33, nullptr},
    {"cmbMeasureType", Is<VURov::ComboBox>, 527, 355, 164, 22, T | R, 34, nullptr},
    {"cmbActivity", Is<VURov::ComboBox>, 527, 395, 164, 22, T | R, 35, nullptr},
    {"cmbIntensity", Is<VURov::ComboBox>, 527, 439, 164, 22, T | R, 36, nullptr},
    {"lblRequired", Is<fw::DesktopLabel>, 703, 317, 63, 20, T | R, 37, nullptr},
    {"lblRequired1", Is<fw::DesktopLabel>, 703, 355, 63, 20, T | R, 38, nullptr},
    {"lblRequired2", Is<fw::DesktopLabel>, 703, 391, 63, 20, T | R, 39, nullptr},
    {"lblMeasureType1", Is<fw::DesktopLabel>, 823, 328, 125, 30, T | R, 40, nullptr},
    {"cmbMeasureTypeFilter", Is<fw::DesktopComboBox>, 956, 332, 164, 22, T | R, 41, nullptr},
    {"lblActivity1", Is<fw::DesktopLabel>, 823, 366, 125, 30, T | R, 42, nullptr},
    {"cmbActivityFilter", Is<fw::DesktopComboBox>, 956, 370, 164, 22, T | R, 43, nullptr},
    {"btnReportToPDFFilter", Is<fw::DesktopCustomButton>, 940, 416, 111, 22, T | R, 44, nullptr},
    {"sepBackUps2", Is<fw::DesktopSeparator>, 808, 264, 365, 20, R | B, 45, nullptr},
    {"btnPrintReportFilter", Is<fw::DesktopCustomButton>, 816, 416, 111, 22, T | R, 46, nullptr},
    {"btnExportToExcelFilter", Is<fw::DesktopCustomButton>, 1063, 416, 111, 22, T | R, 47, nullptr},
    {"Label1", Is<fw::DesktopLabel>, 808, 296, 366, 20, L | T, 48, nullptr},
    {"btnLicense", Is<fw::DesktopBevelButton>, 1111, 565, 63, 30, R | B, 49, nullptr},
};

// Each test opens a fresh program run on its own private folders, so the window always starts from
// the template data.
class Window1Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    // folders_ is declared before run_, so the folders exist when the run is built and are
    // destroyed only after it.
    run_ = std::make_unique<ProgramRun>(folders_);
    // A fatal failure in SetUp keeps gtest from running the test body, so no test touches a window
    // that did not open.
    ASSERT_TRUE(run_->Open());
  }
  // Closes the run explicitly before the folders member goes away.
  void TearDown() override { run_.reset(); }
  // Goes through the singleton accessor on each call instead of caching a reference, so every test
  // sees the instance its own run opened.
  Window1& w() { return Window1::Instance(); }

  PrivateFolders folders_;
  std::unique_ptr<ProgramRun> run_;
};

TEST_F(Window1Layout, FortyEightControlsInCreationOrderAsDesigned) {
  // Holds the non-visual connection as well as the visual controls.
  const QList<QObject*> objects = w().Objects();
  ASSERT_EQ(objects.size(), 48);
  // The window opens at least at its minimum size, larger than the design size; then the user makes
  // it larger still. Anchored controls keep their distances to the edges they are locked to.
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    // Growth over the design size of 1194 by 612; anchored controls are expected to move or
    // stretch by exactly these amounts.
    const int dx = w().Width() - 1194;
    const int dy = w().Height() - 612;
    // The minimum size is 1254 by 646, so even a window opened at its minimum has grown by at
    // least 60 across and 34 down.
    EXPECT_GE(dx, 60);
    EXPECT_GE(dy, 34);
    for (int i = 0; i < 48; ++i) {
      const Design& d = kControls[i];
      SCOPED_TRACE(d.name);
      QObject* o = objects[i];
      // The object at creation index i must be the one the window finds by the row's name, which
      // ties order and name together.
      EXPECT_EQ(o, w().ObjectNamed(d.name));
      EXPECT_TRUE(d.isClass(o));
      auto* c = dynamic_cast<fw::DesktopUIControl*>(o);
      // The connection row has a zero box and no locks; it is checked only for its class and its
      // name lookup.
      if (QString(d.name) == "TrackingConnection") {
        EXPECT_FALSE(c);  // the one non-visual control
        continue;
      }
      ASSERT_TRUE(c);
      EXPECT_EQ(c->Name(), d.name);
      int left = d.left, top = d.top, width = d.width, height = d.height;
      // Locked left and right stretches the width; locked right alone moves the left edge. With dx
      // 60 and dy 34, btnAbout, locked right and bottom at 1034, 565, is expected at 1094, 599
      // with its 63 by 30 size kept, while SearchResults, locked on all four sides, keeps its
      // corner and grows to 433 by 601.
      if (d.locks & R) (d.locks & L) ? width += dx : left += dx;
      // The same rule down: locked top and bottom stretches the height, locked bottom alone moves
      // the top.
      if (d.locks & B) (d.locks & T) ? height += dy : top += dy;
      EXPECT_EQ(c->Left(), left);
      EXPECT_EQ(c->Top(), top);
      EXPECT_EQ(c->Width(), width);
      // Single-line labels get a height range; multiline labels and every other control must match
      // their height exactly.
      if (auto* l = dynamic_cast<fw::DesktopLabel*>(c); l && !l->Multiline()) {
        // A label may grow down to hold its font's line (it never clips its text).
        EXPECT_GE(c->Height(), height);
        // The upper bound is the larger of the designed height and the designed font's line
        // height, so a 20-pixel label whose font line is 23 pixels may be 20 to 23 tall, but no
        // taller.
        EXPECT_LE(c->Height(), std::max(height, QFontMetrics(l->DesignedFont()).height()));
      } else {
        EXPECT_EQ(c->Height(), height);
      }
      // Lock flags are compared as well as positions, so a control that lands in the right place
      // but is anchored differently still fails.
      EXPECT_EQ(c->LockLeft(), bool(d.locks & L));
      EXPECT_EQ(c->LockTop(), bool(d.locks & T));
      EXPECT_EQ(c->LockRight(), bool(d.locks & R));
      EXPECT_EQ(c->LockBottom(), bool(d.locks & B));
      EXPECT_EQ(c->TabIndex(), d.tabIndex);
      // Only the parent's name is compared, so the parent must be a named control found in the
      // window.
      if (d.parent) {
        ASSERT_TRUE(c->DesignedParent());
        EXPECT_EQ(c->DesignedParent()->Name(), d.parent);
      } else {
        EXPECT_FALSE(c->DesignedParent());
      }
    }
  };
  // First pass at whatever size the window opened with, which may already exceed the design size.
  check("opened");
  // Width and height are set separately, then the event loop runs so the resize reaches the
  // anchored controls before the second pass.
  w().SetWidth(1500);
  w().SetHeight(800);
  QCoreApplication::processEvents();
  // Guards the second pass: if the width were clamped, dx would not be the intended growth.
  ASSERT_EQ(w().Width(), 1500);
  check("enlarged");
}

// The window-level design values and the singleton; the background colour is compared as an exact
// value.
TEST_F(Window1Layout, WindowPropertiesAndOneImplicitInstance) {
  EXPECT_EQ(w().Title(), "Vantrel - By: Orlenby Software");
  EXPECT_EQ(w().MinimumWidth(), 1254);
  EXPECT_EQ(w().MinimumHeight(), 646);
  EXPECT_EQ(w().MaximumWidth(), 32000);
  EXPECT_EQ(w().MaximumHeight(), 32000);
  EXPECT_GE(w().Width(), 1254);  // never smaller than the minimum
  EXPECT_GE(w().Height(), 646);
  EXPECT_EQ(w().BackgroundColor(), fw::Color::FromRGB(0xE9E9E9));
  EXPECT_TRUE(w().HasBackgroundColor());
  EXPECT_TRUE(w().Resizeable());
  EXPECT_EQ(w().DefaultLocation(), 2);
  EXPECT_TRUE(w().IsMainWindow());
  // Instance() hands back the same window each time, and a control accessor returns the same
  // object on every call.
  EXPECT_EQ(&Window1::Instance(), &w());
  EXPECT_EQ(&w().txtName(), &w().txtName());
  // Opening the program leaves exactly one window open.
  EXPECT_EQ(fw::DesktopWindow::OpenWindows().size(), 1);
  // Group box look.
  EXPECT_EQ(w().gbxFont, "\"System\"");
  EXPECT_EQ(w().gbxFontSize, 12);
  EXPECT_TRUE(w().gbxFontBold);
}

// State right after opening on the template data, before any user action.
TEST_F(Window1Layout, DesignedStateAfterOpening) {
  EXPECT_FALSE(w().CanvasWorking().Visible());
  EXPECT_TRUE(w().numAmount().Visible());
  // The first of the six time-span choices is selected.
  EXPECT_EQ(w().rgDays().SelectedIndex(), 0);
  EXPECT_EQ(w().rgDays().Count(), 6);
  EXPECT_EQ(w().cmbMeasureTypeFilter().Text(), "Calories Burned");
  EXPECT_EQ(w().cmbActivityFilter().Text(), "Aerobics");
  // Entry combos and filter combos list the same numbers of rows: 18 measure types and 46
  // activities.
  EXPECT_EQ(w().cmbMeasureType().RowCount(), 18);
  EXPECT_EQ(w().cmbActivity().RowCount(), 46);
  EXPECT_EQ(w().cmbIntensity().RowCount(), 4);
  EXPECT_EQ(w().cmbMeasureTypeFilter().RowCount(), 18);
  EXPECT_EQ(w().cmbActivityFilter().RowCount(), 46);
  EXPECT_FALSE(w().cmbMeasureType().Enabled());  // enabled only while an entry is edited
  EXPECT_EQ(w().SearchTracking().Hint(), "Search: DateTime, Reading");
  EXPECT_EQ(w().SearchResults().ColumnCount(), 3);
  EXPECT_EQ(w().SearchResults().HeaderAt(0), "Date Time");
  EXPECT_EQ(w().SearchResults().HeaderAt(1), "Amount");
  EXPECT_EQ(w().SearchResults().HeaderAt(2), "Measurement Type");
  EXPECT_EQ(w().SearchResults().RowCount(), 0);  // the template holds no entries
  // The viewer holds the very picture object the accessor returns, not just an equal image.
  EXPECT_TRUE(w().imgVantrelIcon().Image());
  EXPECT_EQ(w().imgVantrelIcon().Image(), vantrel200());
}

// The editing button's four segments in order, their icons and their combined width.
TEST_F(Window1Layout, EditingButtonSegmentsAndSharedIcons) {
  VURov::EditingButton& b = w().EditingButton1();
  ASSERT_EQ(b.SegmentCount(), 4);
  // Captions and icons below are paired with segments by this index order.
  const char* captions[] = {"Delete", "New", "Undo", "Edit"};
  const fw::PicturePtr icons[] = {minusicon(), plusicon(), backicon(), editicon()};
  int total = 0;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(captions[i]);
    fw::Segment* s = b.SegmentAt(i);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Caption(), captions[i]);
    ASSERT_TRUE(icons[i]);
    // Pointer comparison: the segment must hold the same picture the accessor returns.
    EXPECT_EQ(s->Icon(), icons[i]);  // the one cached picture
    total += s->Width();
  }
  // The segments together must fit the button's designed width of 348.
  EXPECT_LE(total, 348);
  EXPECT_FALSE(b.SegmentAt(2)->Enabled());  // Undo starts disabled
}

// Which controls take focus from the Tab key; every name must resolve, since ControlNamed's result
// is dereferenced directly.
TEST_F(Window1Layout, TabKeyReachesOnlyTheDesignedStops) {
  const char* stops[] = {"SearchTracking", "dtpDate",      "txtComments",          "cmbMeasureType",
                         "cmbActivity",    "cmbIntensity", "cmbMeasureTypeFilter", "cmbActivityFilter"};
  const char* noStops[] = {"SearchResults",
                           "EditingButton1",
                           "txtName",
                           "numAmount",
                           "rgDays",
                           "btnRefresh",
                           "btnAbout",
                           "btnLicense",
                           "btnBackupData",
                           "btnRestoreDataInstructions",
                           "btnReportToPDF",
                           "btnExportToExcel",
                           "btnPrintReport",
                           "btnReportToPDFFilter",
                           "btnPrintReportFilter",
                           "btnExportToExcelFilter"};
  // Each name is streamed into its failure message so the control is identified.
  for (const char* name : stops) EXPECT_TRUE(w().ControlNamed(name)->TabStop()) << name;
  for (const char* name : noStops) EXPECT_FALSE(w().ControlNamed(name)->TabStop()) << name;
}

// Tab walks the enabled stops by tab index and comes back; with the template's empty log no entry
// is shown, so the bound controls are disabled.
TEST_F(Window1Layout, TabOrderFollowsTabIndexOverEnabledStops) {
  // Keyboard focus only moves in an active window, so the test waits for activation before setting
  // focus.
  w().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
  w().SearchTracking().SetFocus();
  QStringList visited;
  // Five presses are more than the enabled stops, so the expected list shows the cycle wrapping
  // back to its start.
  for (int i = 0; i < 5; ++i) {
    fw::DesktopUIControl* focus = w().Focus();
    ASSERT_TRUE(focus) << "no focus after " << visited.join(", ").toStdString();
    // Falls back to the class name when focus lands on an unnamed widget, so an unexpected stop is
    // still identifiable.
    visited << (focus->Name().isEmpty() ? QString::fromUtf8(focus->metaObject()->className()) : focus->Name());
    // The key goes to Qt's own focus widget, which may be an inner widget of the framework
    // control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  // Tab indexes 2, 41 and 43 in ascending order, then back to 2; the five other designed stops,
  // with indexes between 2 and 41, are skipped.
  EXPECT_EQ(visited, QStringList({"SearchTracking", "cmbMeasureTypeFilter", "cmbActivityFilter", "SearchTracking",
                                  "cmbMeasureTypeFilter"}));
}

// Every label and button caption fits its designed box, across and down, in its designed font.
TEST_F(Window1Layout, EveryCaptionFitsItsBox) {
  // One caption to measure, with the control it belongs to.
  struct Caption {
    fw::DesktopUIControl* control;
    QString text;
    int margin;  // room a button's frame takes on each side
  };
  std::vector<Caption> captions;
  // Each control lands in the first branch whose cast succeeds, so it is measured once with that
  // branch's margin; controls of other classes are left out.
  for (fw::DesktopUIControl* c : w().Controls()) {
    if (auto* l = dynamic_cast<fw::DesktopLabel*>(c))
      captions.push_back({c, l->Text(), 0});
    else if (auto* b = dynamic_cast<fw::DesktopBevelButton*>(c))
      captions.push_back({c, b->Caption(), 4});
    else if (auto* p = dynamic_cast<fw::DesktopButton*>(c))
      captions.push_back({c, p->Caption(), 4});
    else if (auto* x = dynamic_cast<fw::DesktopCustomButton*>(c))
      captions.push_back({c, x->Caption(), 4});
  }
  // 16 labels, 3 bevel buttons, 2 push buttons and 6 custom buttons, matching the classes listed
  // in kControls.
  ASSERT_EQ(captions.size(), 16u + 3u + 2u + 6u);
  for (const Caption& c : captions) {
    SCOPED_TRACE(c.control->Name().toStdString() + ": " + c.text.toStdString());
    const QFontMetrics m(c.control->DesignedFont());
    auto* label = dynamic_cast<fw::DesktopLabel*>(c.control);
    // Wrapped text is measured in a rectangle as wide as the label and too tall to limit it, so
    // only the wrapped height is compared with the box.
    if (label && label->Multiline()) {
      const QRect wrapped = m.boundingRect(QRect(0, 0, c.control->Width(), 10000), Qt::TextWordWrap, c.text);
      EXPECT_LE(wrapped.height(), c.control->Height());
      continue;
    }
    // Text width plus the frame on both sides must fit; btnAbout, 63 wide with a margin of 4,
    // leaves its caption at most 55 pixels.
    EXPECT_LE(m.horizontalAdvance(c.text) + 2 * c.margin, c.control->Width());
    if (label) {
      // A label shows its whole line height, even where the designed box is lower than the font.
      EXPECT_GE(label->QtLabel()->height(), m.height());
      EXPECT_GE(label->height(), m.height());
    } else {
      // Buttons keep their designed box, so the font's line must fit inside it.
      EXPECT_LE(m.height(), c.control->Height());
    }
  }
  // The time-span choices and the editing button's segments.
  const QFontMetrics radio(w().rgDays().DesignedFont());
  for (int i = 0; i < w().rgDays().Count(); ++i) {
    EXPECT_LE(radio.horizontalAdvance(w().rgDays().ItemAt(i)->Caption()) + 20, w().rgDays().Width());
  }
  // Each segment's caption plus 16 and 12 pixels must fit that segment's own width.
  const QFontMetrics seg(w().EditingButton1().DesignedFont());
  for (int i = 0; i < 4; ++i) {
    fw::Segment* s = w().EditingButton1().SegmentAt(i);
    EXPECT_LE(seg.horizontalAdvance(s->Caption()) + 16 + 12, s->Width()) << s->Caption().toStdString();
  }
}

}  // namespace
}  // namespace vantrel::test
