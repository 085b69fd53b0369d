#pragma once
// A check box. ValueChanged fires for changes by code and by the user, only on a real change.

#include "framework/desktop/DesktopUIControl.h"

class QCheckBox;

namespace fw {

class DesktopCheckBox : public DesktopUIControl {
  Q_OBJECT

 public:
  explicit DesktopCheckBox(QWidget* parent = nullptr);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  bool Value() const { return value_; }
  void SetValue(bool on);

  Event<void()> ValueChanged;

  QCheckBox* QtCheckBox() const { return box_; }

 protected:
  virtual void OnValueChanged() { ValueChanged.Raise(); }

 private:
  QCheckBox* box_;
  QString caption_;
  bool value_ = false;
};

}  // namespace fw
