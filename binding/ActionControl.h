#pragma once
// An action control of a table connection (its Edit, New, Delete, Undo, Back and move controls):
// nothing, a control placed on the window, a toolbar button, or one segment of a segmented button.
// The reference is guarded: a control, button or segment that is gone reads as nothing.

#include <QObject>
#include <QPointer>

namespace fw {
class DesktopUIControl;
class DesktopToolbarButton;
class Segment;
}  // namespace fw

namespace VURov {

class ActionControl {
 public:
  enum class Kind { None, UIControl, ToolbarButton, Segment };

  ActionControl() = default;
  ActionControl(fw::DesktopUIControl* control);
  ActionControl(fw::DesktopToolbarButton* button);
  ActionControl(fw::Segment* segment);

  // The kind it was given as; None also once the referenced object is gone.
  Kind kind() const { return object_ ? kind_ : Kind::None; }
  bool IsNil() const { return kind() == Kind::None; }
  explicit operator bool() const { return !IsNil(); }

  // The object as its kind; nullptr for the other kinds and once it is gone.
  fw::DesktopUIControl* Control() const;
  fw::DesktopToolbarButton* ToolbarButton() const;
  fw::Segment* Segment() const;
  QObject* Object() const { return object_.data(); }

  friend bool operator==(const ActionControl& a, const ActionControl& b) {
    return a.kind() == b.kind() && a.object_.data() == b.object_.data();
  }

 private:
  Kind kind_ = Kind::None;
  QPointer<QObject> object_;
};

}  // namespace VURov
