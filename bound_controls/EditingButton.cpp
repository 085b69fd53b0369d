#include "bound_controls/EditingButton.h"

#include "binding/TableConnection.h"
#include "framework/desktop/Segment.h"

namespace VURov {

EditingButton::EditingButton(QWidget* parent) : fw::DesktopSegmentedButton(parent) {}
EditingButton::~EditingButton() = default;

void EditingButton::Bind(const ConnectionList& connections) {
  if (Connector) return;
  TableConnection* connection = ChooseConnection(connections, Table);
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
    if (QString::compare(actions[i], action, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

void EditingButton::SetEditButtonCaption(const QString& caption) {
  if (fw::Segment* segment = SegmentAt(ButtonIndex(QStringLiteral("Edit")))) segment->SetCaption(caption);
}

}  // namespace VURov
