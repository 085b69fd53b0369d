/*
 * Keeps value_ as the control's own state and mirrors it on a QCheckBox. Changes by code block the
 * widget's toggled signal, and each side compares with value_ first, so ValueChanged fires only on
 * a real change.
 */
#include "framework/desktop/DesktopCheckBox.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include "framework/desktop/Guard.h"

namespace fw {

DesktopCheckBox::DesktopCheckBox(QWidget* parent) : DesktopUIControl(parent), box_(new QCheckBox(this)) {
  SetContentWidget(box_);
  connect(box_, &QCheckBox::toggled, this, [this](bool on) {
    // A toggle that matches the stored value raises nothing.
    if (on == value_) return;
    value_ = on;
    Guard([this] { OnValueChanged(); });
  });
}

void DesktopCheckBox::SetCaption(const QString& caption) {
  caption_ = caption;
  box_->setText(caption);
}

void DesktopCheckBox::SetValue(bool on) {
  if (on == value_) return;
  value_ = on;
  {
    const QSignalBlocker block(box_);
    box_->setChecked(on);
  }
  OnValueChanged();
}

}  // namespace fw
