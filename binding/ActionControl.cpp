/*
 * Ties one of three control types to a guarded QObject pointer tagged with its kind. A constructor
 * records the kind only for a non-null argument, so a null one leaves None, and each accessor
 * casts back only while kind() still matches.
 */
#include "binding/ActionControl.h"

#include "framework/desktop/DesktopToolbar.h"
#include "framework/desktop/DesktopUIControl.h"
#include "framework/desktop/Segment.h"

namespace VURov {

ActionControl::ActionControl(fw::DesktopUIControl* control) {
  if (control) {
    kind_ = Kind::UIControl;
    object_ = control;
  }
}

ActionControl::ActionControl(fw::DesktopToolbarButton* button) {
  if (button) {
    kind_ = Kind::ToolbarButton;
    object_ = button;
  }
}

ActionControl::ActionControl(fw::Segment* segment) {
  if (segment) {
    kind_ = Kind::Segment;
    object_ = segment;
  }
}

fw::DesktopUIControl* ActionControl::Control() const {
  // The cast holds because object_ is only ever set from a pointer of the kind checked here.
  return kind() == Kind::UIControl ? static_cast<fw::DesktopUIControl*>(object_.data()) : nullptr;
}

fw::DesktopToolbarButton* ActionControl::ToolbarButton() const {
  return kind() == Kind::ToolbarButton ? static_cast<fw::DesktopToolbarButton*>(object_.data()) : nullptr;
}

fw::Segment* ActionControl::Segment() const {
  return kind() == Kind::Segment ? static_cast<fw::Segment*>(object_.data()) : nullptr;
}

}  // namespace VURov
