// Action controls and editability: the helpers through which the connection drives plain buttons,
// toolbar buttons and editing-button segments alike, and switches bound controls between browse and
// edit state. A control that is gone is passed over.

#include "binding/TableConnection.h"
#include "bound_controls/EditingButton.h"
#include "bound_controls/ToolbarButtons.h"
#include "framework/desktop/DesktopButton.h"
#include "framework/desktop/DesktopTextArea.h"
#include "framework/desktop/DesktopTextField.h"
#include "framework/desktop/DesktopToolbar.h"
#include "framework/desktop/Segment.h"

namespace VURov {

void TableConnection::SetButtonEnabledState(const ActionControl& control, bool enabled) {
  switch (control.kind()) {
    case ActionControl::Kind::None: return;
    case ActionControl::Kind::UIControl: control.Control()->SetEnabled(enabled); return;
    case ActionControl::Kind::ToolbarButton: control.ToolbarButton()->SetEnabled(enabled); return;
    case ActionControl::Kind::Segment: control.Segment()->SetEnabled(enabled); return;
  }
}

void TableConnection::SetEditButtonCaption(const QString& caption) {
  if (auto* button = dynamic_cast<fw::DesktopButton*>(EditButton.Control())) {
    button->SetCaption(caption);
  } else if (auto* toolbarButton = dynamic_cast<EditToolbarButton*>(EditButton.ToolbarButton())) {
    toolbarButton->SetCaption(caption);
  } else if (EditingButton* editing = EditingButtonControl.data()) {
    editing->SetEditButtonCaption(caption);
  }
}

void TableConnection::SetEditButtonIcon(const fw::PicturePtr& icon) {
  if (!icon) return;
  if (fw::DesktopToolbarButton* button = EditButton.ToolbarButton()) button->SetIcon(icon);
}

void TableConnection::SetEntryControlState(fw::DesktopUIControl* control, bool editable) {
  if (!control) return;
  if (auto* field = dynamic_cast<fw::DesktopTextField*>(control)) {
    field->SetReadOnly(!editable);
    field->SetEnabled(true);
  } else if (auto* area = dynamic_cast<fw::DesktopTextArea*>(control)) {
    area->SetReadOnly(!editable);
    area->SetEnabled(true);
  } else {
    control->SetEnabled(editable);
  }
}

}  // namespace VURov
