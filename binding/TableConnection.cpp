// The table connection's lifecycle: construction, the shared connection, the opening pass, the
// owner-window search, the error report, transactions and Close.

#include "binding/TableConnection.h"

#include "binding/Pictures.h"
#include "bound_controls/QueryRowsListBox.h"
#include "bound_controls/SearchField.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"
#include "framework/core/Timer.h"
#include "framework/db/LockWait.h"
#include "framework/desktop/DesktopApplication.h"
#include "framework/desktop/DesktopUIControl.h"
#include "framework/desktop/DesktopWindow.h"

#include <utility>

namespace VURov {

namespace {
constexpr int kOpeningDelayMs = 100;
int openingDelayMs = kOpeningDelayMs;  // tests may shorten it

bool Holds(const fw::DesktopContainer& container, const QObject* target) {
  for (QObject* object : container.Objects()) {
    if (object == target) return true;
    if (auto* inner = dynamic_cast<fw::DesktopContainer*>(object)) {
      if (inner != &container && Holds(*inner, target)) return true;
    }
  }
  return false;
}

// The window a container belongs to: the container itself when it is a window, else the window of
// the control that is the container.
fw::DesktopWindow* WindowOfContainer(fw::DesktopContainer* container) {
  if (auto* window = dynamic_cast<fw::DesktopWindow*>(container)) return window;
  if (auto* control = dynamic_cast<fw::DesktopUIControl*>(container)) return control->Window();
  return nullptr;
}
}  // namespace

int SetOpeningDelayForTests(int milliseconds) { return std::exchange(openingDelayMs, milliseconds); }

TableConnection::TableConnection(QObject* parent) : QObject(parent) {
  EditIconImage = editicon();
  DoneIconImage = doneicon();
  Connection = ExistingDBConnection();
  fw::Timer::CallLater(openingDelayMs, this, [this] { FireOpeningEvent(); });
}

TableConnection::~TableConnection() = default;

fw::DatabasePtr TableConnection::ExistingDBConnection() {
  fw::DesktopApplication* app = fw::DesktopApplication::Instance();
  if (!app) return nullptr;
  // The application's table-connection properties in declaration order: the first one that holds a
  // connection decides, even when that connection has no database.
  for (QObject* property : app->DeclaredTableConnections()) {
    auto* shared = dynamic_cast<TableConnection*>(property);
    if (!shared) continue;
    return shared->Connection;
  }
  return nullptr;
}

void TableConnection::FireOpeningEvent() {
  if (OpeningPassDone) return;
  fw::DesktopWindow* window = ParentWindow();
  // Never before the window's own opening, which hands over the database: while the window is still
  // being built (an event loop run from inside its build) the pass waits.
  if (window && !window->IsOpened() && !window->IsClosing()) {
    fw::Timer::CallLater(openingDelayMs, this, [this] { FireOpeningEvent(); });
    return;
  }
  OpeningPassDone = true;
  if (window) BindAllControls(window);
  if (SearchField* field = SearchFieldControl.data()) {
    field->UpdateHint();
    if (field->ShowAllRowsByDefault) field->Search();
  }
  if (Opening.HasHandler()) Opening.Raise();
}

fw::DesktopWindow* TableConnection::ParentWindow(fw::DesktopContainer* container) {
  if (container) return Holds(*container, this) ? WindowOfContainer(container) : nullptr;
  for (fw::DesktopWindow* window : fw::DesktopWindow::OpenWindows()) {
    if (window && Holds(*window, this)) return window;
  }
  return nullptr;
}

void TableConnection::ReportError(int code, const QString& builtInText) {
  fw::SystemServices& services = fw::SystemServices::Current();
  // A missing mandatory value beeps before the window is asked, so it beeps whether or not a message
  // follows, and only once.
  const bool beepFirst = code == ErrorCode::MandatoryValue;
  if (beepFirst) services.Beep();
  // Without a handler the built-in text; with one, its text ("" shows nothing and sounds nothing).
  const QString text = Error.HasHandler() ? Error.Raise(code) : builtInText;
  if (text.isEmpty()) return;
  if (!beepFirst) services.Beep();
  services.ShowMessageBox(text);
}

void TableConnection::TransactionBegin() {
  // Transactions never nest: while one is open, the work joins it.
  if (TransactionActive) return;
  fw::Checked(Connection, "Connection").BeginTransaction();
  TransactionActive = true;
}

void TableConnection::TransactionEnd(bool commit) {
  if (!TransactionActive) return;
  fw::Database& database = fw::Checked(Connection, "Connection");
  try {
    if (commit)
      database.CommitTransaction();
    else
      database.RollbackTransaction();
  } catch (const fw::DatabaseException&) {
    // A commit or rollback that failed may still have ended the transaction (PostgreSQL ends it when a
    // deferred constraint refuses the COMMIT): the engine tells. A rollback of a transaction the engine
    // has already ended has nothing left to undo.
    TransactionSync();
    if (!commit && !TransactionActive) return;
    throw;
  }
  TransactionActive = false;
}

void TableConnection::TransactionSync() {
  if (!TransactionActive) return;
  // A database that cannot be asked has no transaction open on this connection.
  bool open = false;
  try {
    open = Connection && Connection->InTransaction();
  } catch (const fw::DatabaseException&) {
  }
  TransactionActive = open;
}

void TableConnection::ResumeTransaction() {
  if (TransactionActive) return;
  try {
    TransactionBegin();
  } catch (const fw::DatabaseException&) {
  }
}

void TableConnection::RaiseControlsStateChanged(bool state) {
  if (ControlsStateChanged.HasHandler()) ControlsStateChanged.Raise(state);
}

void TableConnection::RunPendingSearch() {
  if (SearchField* field = SearchFieldControl.data()) field->RunPendingSearch();
}

void TableConnection::LoadHeldFirstRow() {
  if (IsConfirming()) return;
  if (QueryRowsListBox* list = BoundListBoxControl.data()) list->LoadHeldFirstRow();
}

bool TableConnection::IsBusyError(const fw::DatabaseException& error) const {
  return fw::InUseElsewhere(Connection.get(), error);
}

QString TableConnection::DatabaseFailureText(const fw::DatabaseException& error) {
  if (!IsBusyError(error)) return error.Message();
  BusyTold = std::chrono::steady_clock::now();
  return QStringLiteral("The database is in use by another program: ") + error.Message();
}

bool TableConnection::BusyToldSince(std::chrono::steady_clock::time_point since) const {
  return BusyTold && *BusyTold >= since;
}

void TableConnection::Close() {
  if (EditingRow) UndoRowChanges();
}

}  // namespace VURov
