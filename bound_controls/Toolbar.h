#pragma once
// VURov::Toolbar: a window toolbar bound to a table connection. One event-loop turn after it is made
// it appends its own row-action buttons (Delete, New, Undo, Edit, as its flags choose), and it turns
// presses on the kit's toolbar buttons into the connection's actions: Back closes the window,
// Delete asks and deletes (closing the window after a confirmed delete), Undo, Edit and New act on
// the row. A database failure shows the pressed button's ErrorMessage. Closing the toolbar ends an
// open edit through the connection. The connection takes the kit's toolbar buttons it holds (by
// class) as its Back, Delete, Edit, New and Undo controls.

#include <QPointer>
#include <QString>

#include "bound_controls/Bindable.h"
#include "framework/core/Event.h"
#include "framework/desktop/DesktopToolbar.h"

namespace VURov {

class TableConnection;

class Toolbar : public fw::DesktopToolbar, public Bindable {
 public:
  // Schedules the toolbar's own buttons for the next turn of the event loop.
  explicit Toolbar(QWidget* parent = nullptr);
  ~Toolbar() override;

  // --- designed properties, in declaration order ---
  // The table whose connection the toolbar binds to; empty means the window's first connection.
  QString Table;
  QPointer<TableConnection> Connector;
  // Which buttons the toolbar makes for itself.
  bool DeleteButton = false;
  bool NewButton = false;
  bool EditButton = false;
  bool UndoButton = false;

  // Raised with the pressed item after its action (not when the action failed).
  fw::Event<void(fw::DesktopToolbarItem* item)> Pressed;
  // Receives each button the toolbar makes, before it is added (to translate its caption).
  fw::Event<void(fw::DesktopToolbarButton* button)> Localize;

  // Bindable: chooses the connection and registers through BindToolbar. A bound toolbar stays.
  void Bind(const ConnectionList& connections) override;

 protected:
  void OnPressed(fw::DesktopToolbarItem* item) override;
  void OnClosing() override;

 private:
  // Appends the chosen buttons; a connection bound already registers them and sets their states.
  void AddButtons();
};

}  // namespace VURov
