#pragma once
// VURov::Toolbar: a window toolbar bound to a table connection, which takes the kit's toolbar buttons
// it holds (by class) as its Back, Delete, Edit, New and Undo controls.
// Binding is built here; the toolbar's own buttons, presses and closing come with the toolbar's work.

#include <QPointer>
#include <QString>

#include "bound_controls/Bindable.h"
#include "framework/core/Event.h"
#include "framework/desktop/DesktopToolbar.h"

namespace VURov {

class TableConnection;

class Toolbar : public fw::DesktopToolbar, public Bindable {
 public:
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

  // Receives each button the toolbar makes, before it is added (to translate its caption).
  fw::Event<void(fw::DesktopToolbarButton* button)> Localize;

  // Bindable: chooses the connection and registers through BindToolbar. A bound toolbar stays.
  void Bind(const ConnectionList& connections) override;
};

}  // namespace VURov
