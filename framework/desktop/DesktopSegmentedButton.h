#pragma once
// A row of segments that act as buttons. Each click on an enabled segment raises Pressed once with the
// segment's index; a disabled segment, or a disabled control, cannot be pressed.
//
// SelectionStyle: 0 single (the pressed segment becomes the one selected), 1 multiple (a press toggles
// the segment's selection), 2 none (push buttons: no segment stays selected).

#include <QList>
#include <QPointer>

#include "framework/core/Event.h"
#include "framework/desktop/DesktopUIControl.h"
#include "framework/desktop/Segment.h"

namespace fw {

class DesktopSegmentedButton : public DesktopUIControl {
  Q_OBJECT

 public:
  enum SelectionStyles { SelectionSingle = 0, SelectionMultiple = 1, SelectionNone = 2 };

  explicit DesktopSegmentedButton(QWidget* parent = nullptr);
  ~DesktopSegmentedButton() override;

  // Appends a segment; the button takes it over (a segment held by another button moves here).
  void AddSegment(Segment* segment);
  void AddSegmentAt(int index, Segment* segment);
  void RemoveSegmentAt(int index);
  // The same object every time; nullptr for an index outside the segments.
  Segment* SegmentAt(int index) const;
  int SegmentCount() const { return static_cast<int>(segments_.size()); }
  int LastSegmentIndex() const { return SegmentCount() - 1; }
  // Widens or narrows the segments, keeping their proportions, so together they fill the control.
  void ResizeSegmentsToFit();

  int SelectionStyle() const { return selectionStyle_; }
  void SetSelectionStyle(int style);
  int MacButtonStyle() const { return macButtonStyle_; }
  void SetMacButtonStyle(int style) { macButtonStyle_ = style; }
  // The index of the first selected segment (-1 when none).
  int SelectedSegmentIndex() const;

  // Presses a segment as a click would (nothing for a disabled or missing segment).
  void PressSegment(int index);

  // The segment under a point of the control (-1 when none).
  int SegmentIndexAt(int x, int y) const;

  Event<void(int segmentIndex)> Pressed;

 protected:
  virtual void OnPressed(int segmentIndex) { Pressed.Raise(segmentIndex); }

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  friend class Segment;
  friend class SegmentAccessible;
  void SegmentChanged(Segment* segment, bool geometry);
  void SegmentGone(Segment* segment);
  int NaturalWidth(const Segment& s) const;
  QList<QRect> SegmentRects() const;

  QList<QPointer<Segment>> segments_;
  int selectionStyle_ = SelectionSingle;
  int macButtonStyle_ = 0;
  int pressedIndex_ = -1;
};

}  // namespace fw
