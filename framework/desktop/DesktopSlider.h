#pragma once
// A slider. Values outside the range clamp. ValueChanged fires for changes by code and by the user,
// only on a real change (a new range that moves the value counts).

#include "framework/desktop/DesktopUIControl.h"

class QSlider;

namespace fw {

class DesktopSlider : public DesktopUIControl {
  Q_OBJECT

 public:
  explicit DesktopSlider(QWidget* parent = nullptr);

  int Value() const { return value_; }
  void SetValue(int value);
  int MinimumValue() const { return min_; }
  void SetMinimumValue(int value);
  int MaximumValue() const { return max_; }
  void SetMaximumValue(int value);
  int LineStep() const { return lineStep_; }
  void SetLineStep(int step);
  int PageStep() const { return pageStep_; }
  void SetPageStep(int step);

  Event<void()> ValueChanged;

  QSlider* QtSlider() const { return slider_; }

 protected:
  virtual void OnValueChanged() { ValueChanged.Raise(); }
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Update(int value);

  QSlider* slider_;
  int value_ = 0, min_ = 0, max_ = 100, lineStep_ = 1, pageStep_ = 20;
};

}  // namespace fw
