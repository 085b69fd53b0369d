/*
 * Picks the connection a Bindable control binds to: with no table given, the first non-null one;
 * otherwise the first whose Table matches, ignoring case.
 */
#include "bound_controls/Bindable.h"

#include "binding/TableConnection.h"

namespace VURov {

TableConnection* ChooseConnection(const ConnectionList& connections, const QString& table) {
  for (TableConnection* connection : connections) {
    // Null entries are skipped even for an empty table, so for {nullptr, a} the result is a.
    if (!connection) continue;
    if (table.isEmpty()) return connection;
    if (QString::compare(connection->Table, table, Qt::CaseInsensitive) == 0) return connection;
  }
  return nullptr;
}

}  // namespace VURov
