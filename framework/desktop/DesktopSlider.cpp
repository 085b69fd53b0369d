/*
 * Wraps a QSlider and keeps value_ as the value it reports. User moves arrive through
 * valueChanged; changes by code go through Update with signals blocked. Both paths raise
 * OnValueChanged only when the value really changes.
 */
#include "framework/desktop/DesktopSlider.h"

#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

#include "framework/desktop/Guard.h"

namespace fw {

DesktopSlider::DesktopSlider(QWidget* parent) : DesktopUIControl(parent), slider_(new QSlider(Qt::Horizontal, this)) {
  slider_->setRange(min_, max_);
  slider_->setSingleStep(lineStep_);
  slider_->setPageStep(pageStep_);
  SetContentWidget(slider_);
  connect(slider_, &QSlider::valueChanged, this, [this](int v) {
    if (v == value_) return;
    value_ = v;
    Guard([this] { OnValueChanged(); });
  });
}

void DesktopSlider::Update(int value) {
  // A maximum below the minimum collapses the range onto the minimum: with min 10, max 5 and value
  // 7, the slider shows 10..10 at 10.
  const int clamped = std::clamp(value, min_, std::max(min_, max_));
  {
    const QSignalBlocker block(slider_);
    slider_->setRange(min_, std::max(min_, max_));
    slider_->setValue(clamped);
  }
  if (clamped == value_) return;
  value_ = clamped;
  OnValueChanged();
}

void DesktopSlider::SetValue(int value) { Update(value); }

void DesktopSlider::SetMinimumValue(int value) {
  min_ = value;
  Update(value_);
}

void DesktopSlider::SetMaximumValue(int value) {
  max_ = value;
  Update(value_);
}

void DesktopSlider::SetLineStep(int step) {
  lineStep_ = step;
  slider_->setSingleStep(step);
}

void DesktopSlider::SetPageStep(int step) {
  pageStep_ = step;
  slider_->setPageStep(step);
}

void DesktopSlider::resizeEvent(QResizeEvent* event) {
  DesktopUIControl::resizeEvent(event);
  // The orientation follows the shape: taller than wide gives a vertical slider.
  slider_->setOrientation(height() > width() ? Qt::Vertical : Qt::Horizontal);
}

}  // namespace fw
