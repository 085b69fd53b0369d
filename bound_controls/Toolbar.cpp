#include "bound_controls/Toolbar.h"

#include "binding/TableConnection.h"

namespace VURov {

Toolbar::Toolbar(QWidget* parent) : fw::DesktopToolbar(parent) {}
Toolbar::~Toolbar() = default;

void Toolbar::Bind(const ConnectionList& connections) {
  if (Connector) return;
  TableConnection* connection = ChooseConnection(connections, Table);
  if (!connection) return;
  Connector = connection;
  connection->BindToolbar(this);
}

}  // namespace VURov
