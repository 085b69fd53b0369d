// Operations of the table connection that are not available yet. Whoever builds one removes its
// definition here.

#include "binding/TableConnection.h"
#include "framework/core/Exceptions.h"

namespace VURov {

namespace {
// NotYet is [[noreturn]] and always throws, so the Connected forms, which return bool, may end
// without a return statement: the caller gets the exception instead of a value.
[[noreturn]] void NotYet(const char* name) {
  // The message is the name passed in followed by " is not available yet"; NotYet("MoveToRow"),
  // for example, throws with "MoveToRow is not available yet".
  throw fw::UnsupportedOperationException(QString::fromUtf8(name) + QStringLiteral(" is not available yet"));
}
}  // namespace

// Database connections.
bool TableConnection::Connected(const fw::FolderItem&) { NotYet("Connected"); }
// Every parameter is left unnamed because none is read before the throw.
bool TableConnection::Connected(DatabaseServer, const QString&, int, const QString&, const QString&, const QString&) {
  NotYet("Connected");
}
void TableConnection::SetPostgreSQLSchema() { NotYet("SetPostgreSQLSchema"); }

// Row navigation.
void TableConnection::SetQueryRows(const fw::RowSetPtr&) { NotYet("QueryRows"); }
// Each move throws at once, before any row, position or button state is touched.
void TableConnection::MoveToFirstRow() { NotYet("MoveToFirstRow"); }
void TableConnection::MoveToPreviousRow() { NotYet("MoveToPreviousRow"); }
void TableConnection::MoveToNextRow() { NotYet("MoveToNextRow"); }
void TableConnection::MoveToLastRow() { NotYet("MoveToLastRow"); }
void TableConnection::LoadCurrentRow() { NotYet("LoadCurrentRow"); }
void TableConnection::MoveToRow() { NotYet("MoveToRow"); }
void TableConnection::SetMoveButtonStates() { NotYet("SetMoveButtonStates"); }
// Both overloads of each Bind call throw alike, whichever kind of control is passed, and no button
// member is set.
void TableConnection::BindMoveToNextRowButton(fw::DesktopUIControl*) { NotYet("BindMoveToNextRowButton"); }
void TableConnection::BindMoveToNextRowButton(fw::DesktopToolbarButton*) { NotYet("BindMoveToNextRowButton"); }
void TableConnection::BindMoveToPreviousRowButton(fw::DesktopToolbarButton*) { NotYet("BindMoveToPreviousRowButton"); }
void TableConnection::BindMoveToPreviousRowButton(fw::DesktopUIControl*) { NotYet("BindMoveToPreviousRowButton"); }
void TableConnection::BindMoveToFirstRowButton(fw::DesktopToolbarButton*) { NotYet("BindMoveToFirstRowButton"); }
void TableConnection::BindMoveToFirstRowButton(fw::DesktopUIControl*) { NotYet("BindMoveToFirstRowButton"); }
void TableConnection::BindMoveToLastRowButton(fw::DesktopToolbarButton*) { NotYet("BindMoveToLastRowButton"); }
void TableConnection::BindMoveToLastRowButton(fw::DesktopUIControl*) { NotYet("BindMoveToLastRowButton"); }
void TableConnection::BindNavigationButton(fw::DesktopSegmentedButton*) { NotYet("BindNavigationButton"); }

}  // namespace VURov
