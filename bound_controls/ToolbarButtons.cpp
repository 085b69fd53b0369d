/*
 * Gives each kit toolbar button its caption from its DefaultCaption and its icon from the kit's
 * pictures; New and Undo start disabled.
 */
#include "bound_controls/ToolbarButtons.h"

#include "binding/Pictures.h"

namespace VURov {

BackToolbarButton::BackToolbarButton() {
  // DefaultCaption is already set here, since member initializers run before the constructor body.
  SetCaption(DefaultCaption);
  SetIcon(backicon());
}

DeleteToolbarButton::DeleteToolbarButton() {
  SetCaption(DefaultCaption);
  SetIcon(minusicon());
}

EditToolbarButton::EditToolbarButton() {
  SetCaption(DefaultCaption);
  SetIcon(editicon());
}

NewToolbarButton::NewToolbarButton() {
  SetCaption(DefaultCaption);
  SetIcon(plusicon());
  SetEnabled(false);
}

UndoToolbarButton::UndoToolbarButton() {
  SetCaption(DefaultCaption);
  SetIcon(undoicon());
  SetEnabled(false);
}

}  // namespace VURov
