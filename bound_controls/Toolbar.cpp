#include "bound_controls/Toolbar.h"

#include "binding/TableConnection.h"
#include "bound_controls/ToolbarButtons.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"
#include "framework/core/Timer.h"
#include "framework/desktop/DesktopWindow.h"

namespace VURov {

Toolbar::Toolbar(QWidget* parent) : fw::DesktopToolbar(parent) {
  fw::Timer::CallLater(0, this, [this] { AddButtons(); });
}

Toolbar::~Toolbar() = default;

void Toolbar::Bind(const ConnectionList& connections) {
  if (Connector) return;
  TableConnection* connection = ChooseConnection(connections, Table);
  if (!connection) return;
  Connector = connection;
  connection->BindToolbar(this);
}

void Toolbar::AddButtons() {
  auto add = [this](fw::DesktopToolbarButton* button) {
    Localize.Raise(button);
    AddButton(button);
  };
  if (DeleteButton) add(new DeleteToolbarButton());
  if (NewButton) add(new NewToolbarButton());
  if (UndoButton) add(new UndoToolbarButton());
  if (EditButton) add(new EditToolbarButton());
  // Bound before the buttons existed (a binding pass from the window's own opening): register them now.
  if (TableConnection* connection = Connector.data()) connection->BindToolbar(this);
}

void Toolbar::OnPressed(fw::DesktopToolbarItem* item) {
  TableConnection* connection = Connector.data();
  QString failure;
  try {
    if (dynamic_cast<BackToolbarButton*>(item)) {
      if (fw::DesktopWindow* window = Window()) window->Close();
    } else if (auto* remove = dynamic_cast<DeleteToolbarButton*>(item)) {
      failure = remove->ErrorMessage;
      if (connection) connection->ConfirmDeleteRow(Window());
    } else if (auto* undo = dynamic_cast<UndoToolbarButton*>(item)) {
      failure = undo->ErrorMessage;
      if (connection) connection->UndoRowChanges();
    } else if (auto* edit = dynamic_cast<EditToolbarButton*>(item)) {
      failure = edit->ErrorMessage;
      if (connection) connection->EditRow();
    } else if (dynamic_cast<NewToolbarButton*>(item)) {
      // As the New segment of the editing button: a new row to enter.
      if (connection) connection->NewRow();
    }
  } catch (const fw::DatabaseException&) {
    // Told once, without a beep; a button without a failure text (Back, New) shows no empty box.
    if (!failure.isEmpty()) fw::SystemServices::Current().ShowMessageBox(failure);
    return;
  }
  Pressed.Raise(item);
}

void Toolbar::OnClosing() {
  if (TableConnection* connection = Connector.data()) connection->Close();
  Closing.Raise();
}

}  // namespace VURov
