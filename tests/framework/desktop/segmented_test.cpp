// DesktopSegmentedButton: segment identity, one Pressed per click, disabled segments, selection styles.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "framework/core/Variant.h"
#include "framework/desktop/DesktopSegmentedButton.h"
#include "framework/desktop/Segment.h"

namespace {

using fw::DesktopSegmentedButton;
using fw::Segment;

class SegmentedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    button_ = std::make_unique<DesktopSegmentedButton>();
    button_->resize(348, 30);
    for (const char* caption : {"Delete", "New", "Undo", "Edit"}) {
      auto* s = new Segment(caption);
      s->SetWidth(83);
      button_->AddSegment(s);
    }
    // Four segments of 83 come to 332, which ResizeSegmentsToFit stretches to the control's 348;
    // the first test expects 87 for segment 0, that is 348 / 4.
    button_->ResizeSegmentsToFit();
    // Every press is appended, so tests compare the whole sequence of indices, repeats included.
    button_->Pressed = [this](int i) { presses_ << i; };
    button_->show();
    QApplication::processEvents();
  }
  // Adds up the widths of the segments before `index` to find where it starts, then adds half its
  // own width; 15 is half the 30-pixel height. With 87-wide segments, index 2 gives 174 + 43 =
  // 217.
  QPoint Centre(int index) const {
    int x = 0;
    for (int i = 0; i < index; ++i) x += button_->SegmentAt(i)->Width();
    return QPoint(x + button_->SegmentAt(index)->Width() / 2, 15);
  }
  void Click(int index) { QTest::mouseClick(button_.get(), Qt::LeftButton, {}, Centre(index)); }
  // One flag per segment, in index order, so a whole selection state compares as one list.
  QList<bool> Selected() const {
    QList<bool> s;
    for (int i = 0; i < button_->SegmentCount(); ++i) s << button_->SegmentAt(i)->Selected();
    return s;
  }

  std::unique_ptr<DesktopSegmentedButton> button_;
  QList<int> presses_;
};

// SegmentAt hands back the same object on every call and nullptr for an index below 0 or past the
// last segment.
TEST_F(SegmentedTest, segments_are_the_same_objects_and_missing_ones_are_nothing) {
  EXPECT_EQ(button_->SegmentCount(), 4);
  Segment* edit = button_->SegmentAt(3);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(button_->SegmentAt(3), edit);
  EXPECT_EQ(edit->Caption(), "Edit");
  EXPECT_EQ(button_->SegmentAt(-1), nullptr);
  EXPECT_EQ(button_->SegmentAt(4), nullptr);
  // A segment survives a round trip through a Variant as the same pointer.
  EXPECT_EQ(fw::Variant(edit).ObjectAs<Segment>(), edit) << "a segment fits in a Variant";

  int total = 0;
  for (int i = 0; i < 4; ++i) total += button_->SegmentAt(i)->Width();
  EXPECT_EQ(total, 348) << "resized to fit the control";
  EXPECT_EQ(button_->SegmentAt(0)->Width(), 87);
}

TEST_F(SegmentedTest, each_click_presses_once_and_disabled_segments_cannot_be_pressed) {
  // With SelectionNone, nothing is left selected between clicks, so each click is only a press.
  button_->SetSelectionStyle(DesktopSegmentedButton::SelectionNone);
  Click(1);
  Click(3);
  Click(3);
  EXPECT_EQ(presses_, (QList<int>{1, 3, 3}));

  presses_.clear();
  button_->SegmentAt(2)->SetEnabled(false);
  Click(2);
  // A press made by code also stays silent for a disabled segment.
  button_->PressSegment(2);
  EXPECT_TRUE(presses_.isEmpty()) << "a disabled segment";

  // A press that ends over a different segment counts as no click at all.
  QTest::mousePress(button_.get(), Qt::LeftButton, {}, Centre(0));
  QTest::mouseRelease(button_.get(), Qt::LeftButton, {}, Centre(1));
  EXPECT_TRUE(presses_.isEmpty()) << "released over another segment";

  button_->SetEnabled(false);
  Click(0);
  EXPECT_TRUE(presses_.isEmpty()) << "a disabled control";
  button_->SetEnabled(true);
  Click(0);
  EXPECT_EQ(presses_, (QList<int>{0}));
}

// Each case starts from all segments unselected. Single keeps only the last one clicked. Multiple
// toggles, so 0, 2, 0 leaves only 2. None keeps nothing. Presses match the clicks for every style.
TEST_F(SegmentedTest, selection_styles_decide_what_stays_selected) {
  const struct {
    int style;
    QList<int> clicks;
    QList<bool> selected;
  } cases[] = {
      {DesktopSegmentedButton::SelectionSingle, {0, 2}, {false, false, true, false}},
      {DesktopSegmentedButton::SelectionMultiple, {0, 2, 0}, {false, false, true, false}},
      {DesktopSegmentedButton::SelectionMultiple, {1, 3}, {false, true, false, true}},
      {DesktopSegmentedButton::SelectionNone, {0, 2}, {false, false, false, false}},
  };
  for (const auto& c : cases) {
    // The one button serves every case, so the selection from the previous case is cleared first.
    for (int i = 0; i < 4; ++i) button_->SegmentAt(i)->SetSelected(false);
    button_->SetSelectionStyle(c.style);
    presses_.clear();
    for (int i : c.clicks) Click(i);
    EXPECT_EQ(Selected(), c.selected) << "style " << c.style;
    EXPECT_EQ(presses_, c.clicks) << "style " << c.style;
  }
}

}  // namespace
