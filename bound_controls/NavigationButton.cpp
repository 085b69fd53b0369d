/*
 * Binds this segmented button to one table connection and turns segment presses into row moves.
 * ShownActions derives the segment order from the four flags. OnPressed maps the pressed index
 * through that order to a move. It then raises Pressed only when the move succeeded or the button
 * is unbound.
 */
#include "bound_controls/NavigationButton.h"

#include "binding/TableConnection.h"

namespace VURov {

NavigationButton::NavigationButton(QWidget* parent) : fw::DesktopSegmentedButton(parent) {}
NavigationButton::~NavigationButton() = default;

void NavigationButton::Bind(const ConnectionList& connections) {
  // A bound button keeps its first connection; when no connection matches, it stays unbound.
  if (Connector) return;
  TableConnection* connection = ChooseConnection(connections, Table);
  if (!connection) return;
  Connector = connection;
  connection->BindNavigationButton(this);
}

QStringList NavigationButton::ShownActions() const {
  QStringList actions;
  if (FirstRow) actions << QStringLiteral("First");
  if (PreviousRow) actions << QStringLiteral("Previous");
  if (NextRow) actions << QStringLiteral("Next");
  if (LastRow) actions << QStringLiteral("Last");
  return actions;
}

void NavigationButton::OnPressed(int segmentIndex) {
  const QStringList actions = ShownActions();
  // A move that fails tells the user itself and moves nothing; the press then ends without Pressed,
  // as it does when something the move calls raises.
  if (QPointer<TableConnection> connection = Connector;
      connection && segmentIndex >= 0 && segmentIndex < actions.size()) {
    const QString& action = actions[segmentIndex];
    // The final branch handles Last, the only action left once First, Previous and Next are ruled
    // out.
    if (action == QLatin1String("First"))
      connection->MoveToFirstRow();
    else if (action == QLatin1String("Previous"))
      connection->MoveToPreviousRow();
    else if (action == QLatin1String("Next"))
      connection->MoveToNextRow();
    else
      connection->MoveToLastRow();
    // The guarded pointer becomes null if the move destroyed the connection, and that case still
    // raises Pressed.
    if (connection && !connection->LastMoveSucceeded()) return;
  }
  Pressed.Raise();
}

void NavigationButton::OnOpening() {
  SetSelectionStyle(SelectionNone);
  Opening.Raise();
}

}  // namespace VURov
