#pragma once
// A horizontal separator line centred in its box (vertical when the box is taller than wide).

#include "framework/desktop/DesktopUIControl.h"

namespace fw {

class DesktopSeparator : public DesktopUIControl {
  Q_OBJECT

 public:
  explicit DesktopSeparator(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace fw
