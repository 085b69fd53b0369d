/*
 * Binds this segmented button to one table connection and turns segment presses into row actions
 * on it. ShownActions derives the segment order from the four flags each time it is called.
 * ButtonIndex, SetEditButtonCaption, DisableSegment and OnPressed all map between action names and
 * segment positions through that same order. Database failures are caught per press and reported
 * either through the Error event or with a beep and a built-in message.
 */
#include "bound_controls/EditingButton.h"

#include "binding/TableConnection.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"
#include "framework/desktop/MessageDialog.h"
#include "framework/desktop/Segment.h"

namespace VURov {

EditingButton::EditingButton(QWidget* parent) : fw::DesktopSegmentedButton(parent) {}
EditingButton::~EditingButton() = default;

void EditingButton::Bind(const ConnectionList& connections) {
  // A button that is already bound keeps its first connection, and later Bind calls return at
  // once.
  if (Connector) return;
  TableConnection* connection = ChooseConnection(connections, Table);
  // When no connection matches, the button stays unbound, so a later Bind can still bind it.
  if (!connection) return;
  Connector = connection;
  connection->BindEditingButton(this);
}

QStringList EditingButton::ShownActions() const {
  QStringList actions;
  if (DeleteRow) actions << QStringLiteral("Delete");
  if (NewRow) actions << QStringLiteral("New");
  if (UndoRowChanges) actions << QStringLiteral("Undo");
  if (EditRow) actions << QStringLiteral("Edit");
  return actions;
}

int EditingButton::ButtonIndex(const QString& action) const {
  const QStringList actions = ShownActions();
  for (int i = 0; i < actions.size(); ++i) {
    // For example, with only DeleteRow and EditRow set the actions are Delete and Edit, so "edit"
    // gives 1 and "Undo" gives -1.
    if (QString::compare(actions[i], action, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

void EditingButton::SetEditButtonCaption(const QString& caption) {
  if (fw::Segment* segment = SegmentAt(ButtonIndex(QStringLiteral("Edit")))) segment->SetCaption(caption);
}

void EditingButton::OnPressed(int segmentIndex) {
  const QStringList actions = ShownActions();
  TableConnection* connection = Connector.data();
  // If the button is unbound or the index is out of range, no action runs, but Pressed is still
  // raised below.
  if (connection && segmentIndex >= 0 && segmentIndex < actions.size()) {
    const QString action = actions[segmentIndex];
    // The message is assigned just before each call, so the catch shows the text for the action
    // that threw.
    QString failure;
    try {
      if (action == QLatin1String("Delete")) {
        failure = QStringLiteral("An error occurred while attempting delete the row.");
        connection->ConfirmDeleteRow(nullptr);
      } else if (action == QLatin1String("Edit")) {
        failure = QStringLiteral("An error occurred while attempting to edit or save the row.");
        connection->EditRow();
      } else if (action == QLatin1String("New")) {
        failure = QStringLiteral("An error occurred while attempting create a row.");
        connection->NewRow();
      } else if (action == QLatin1String("Undo")) {
        failure = QStringLiteral("An error occurred while attempting undo the changes you made.");
        connection->UndoRowChanges();
      }
    } catch (const fw::DatabaseException&) {
      fw::SystemServices& services = fw::SystemServices::Current();
      if (Error.HasHandler()) {
        const QString text = Error.Raise(action);
        // An empty text from the handler suppresses both the beep and the message.
        if (!text.isEmpty()) {
          services.Beep();
          fw::MessageBox(text);
        }
      } else {
        services.Beep();
        fw::MessageBox(failure);
      }
    }
  }
  Pressed.Raise();
}

void EditingButton::DisableSegment(const QString& action) {
  if (fw::Segment* segment = SegmentAt(ButtonIndex(action))) segment->SetEnabled(false);
}

void EditingButton::OnOpening() {
  SetSelectionStyle(SelectionNone);
  DisableSegment(QStringLiteral("Undo"));
  // No row is shown yet: Delete and Edit wait until the connection loads one.
  DisableSegment(QStringLiteral("Delete"));
  DisableSegment(QStringLiteral("Edit"));
  Opening.Raise();
}

void EditingButton::OnClosing() {
  // Closing goes to the connection only when the button is bound; an unbound button does nothing.
  if (TableConnection* connection = Connector.data()) connection->Close();
}

}  // namespace VURov
