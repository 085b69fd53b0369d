// Binding: the pass over a window, the control registry, the stored list, search field and buttons,
// and the focus target.

#include "binding/Binding.h"
#include "binding/TableConnection.h"
#include "bound_controls/EditingButton.h"
#include "bound_controls/QueryRowsListBox.h"
#include "bound_controls/SearchField.h"
#include "bound_controls/TextArea.h"
#include "bound_controls/TextField.h"
#include "bound_controls/Toolbar.h"
#include "bound_controls/ToolbarButtons.h"
#include "framework/core/Exceptions.h"
#include "framework/core/System.h"
#include "framework/desktop/DesktopButton.h"
#include "framework/desktop/DesktopListBox.h"
#include "framework/desktop/DesktopWindow.h"

namespace VURov {

namespace {
constexpr int kNoTabIndex = 100000;

// A data control that found no connection for its table is a configuration error: it stays unbound,
// and one line on standard error names it and its table (once per control, as binding repeats).
void ReportUnbound(fw::DesktopUIControl* control, const QString& designedTable) {
  static const char* const kReported = "vurovUnboundReported";
  if (control->property(kReported).toBool()) return;
  control->setProperty(kReported, true);
  const QString reason = designedTable.isEmpty() ? QStringLiteral("its window holds no table connection")
                                                 : QStringLiteral("no table connection for the table ") + designedTable;
  fw::System::DebugLog(QStringLiteral("VURov: the control %1 stays unbound: %2.").arg(control->Name(), reason));
}
}  // namespace

// --- the module function ---

void BindControl(fw::DesktopUIControl* control, const ConnectionList& connections) {
  auto* data = dynamic_cast<BindableWithData*>(control);
  if (!data) return;
  // A bound control stays as it is.
  if (data->TableConnectionInstance()) return;
  if (data->ColumnName().isEmpty()) data->AssignColumnName(control->Name());

  // A schema prefix goes from a named table: everything up to and including the first point.
  const QString designedTable = data->TableName();
  const qsizetype point = designedTable.indexOf(QLatin1Char('.'));
  if (point >= 0) data->AssignTableName(designedTable.mid(point + 1));
  const QString table = data->TableName();
  // An empty table takes the first connection (and its table); a named one the first connection of
  // that table, case ignored, compared with the connection's Table as it stands. A name that is
  // empty once its prefix is gone ("main.") names no table.
  TableConnection* connection =
      designedTable.isEmpty() || !table.isEmpty() ? ChooseConnection(connections, table) : nullptr;
  if (!connection) {
    ReportUnbound(control, designedTable);
    return;
  }
  data->AssignTableConnectionInstance(connection);
  if (designedTable.isEmpty()) data->AssignTableName(connection->Table);
  if (QString::compare(data->TableName(), connection->Table, Qt::CaseInsensitive) == 0)
    connection->BindEntryControl(control, data->ColumnName());
}

// --- the binding pass ---

void TableConnection::BindAllControls(fw::DesktopWindow* window) {
  if (Table.isEmpty())
    throw fw::DatabaseException(QStringLiteral("The Table property for an instance of VURov.Connector cannot be nil."));
  fw::DesktopWindow& target = fw::Checked(window, "Window");
  if (Connection && ServerOf(*Connection) == SearchServer::PostgreSQL) SetPostgreSQLSchema();

  ConnectionList connections;
  for (QObject* object : target.Objects()) {
    if (auto* connection = dynamic_cast<TableConnection*>(object)) connections.push_back(connection);
  }

  int lowestTabIndex = kNoTabIndex;
  // Guarded: a Bind may close a control.
  QList<QPointer<fw::DesktopUIControl>> controls;
  for (fw::DesktopUIControl* control : target.Controls()) controls.append(control);
  for (const QPointer<fw::DesktopUIControl>& guarded : controls) {
    fw::DesktopUIControl* control = guarded.data();
    if (!control) continue;
    if (auto* data = dynamic_cast<BindableWithData*>(control)) {
      data->Bind(connections);
      if (!guarded) continue;
      const bool textControl = dynamic_cast<TextField*>(control) || dynamic_cast<TextArea*>(control);
      if (textControl && control->TabIndex() < lowestTabIndex) {
        lowestTabIndex = control->TabIndex();
        firstVURovDesktopControlInTabOrder = control;
      }
    } else if (auto* bindable = dynamic_cast<Bindable*>(control)) {
      bindable->Bind(connections);
    }
  }
}

// --- the registry ---

void TableConnection::BindEntryControl(fw::DesktopUIControl* control, const QString& columnName) {
  fw::DesktopUIControl& bound = fw::Checked(control, "Control");
  BoundControls.push_back({&bound, (columnName.isEmpty() ? bound.Name() : columnName).toLower()});
}

std::vector<TableConnection::BoundEntry> TableConnection::LiveBoundControls() const {
  std::vector<BoundEntry> out;
  out.reserve(BoundControls.size());
  // A control that is gone is skipped.
  for (const BoundEntry& entry : BoundControls) {
    if (entry.control) out.push_back(entry);
  }
  return out;
}

// --- stored objects ---

void TableConnection::BindEditButton(fw::DesktopUIControl* button) { EditButton = ActionControl(button); }
void TableConnection::BindUndoButton(fw::DesktopUIControl* button) { UndoButton = ActionControl(button); }
void TableConnection::BindDeleteButton(fw::DesktopUIControl* button) { DeleteButton = ActionControl(button); }
void TableConnection::BindNewButton(fw::DesktopButton* button) {
  NewButton = ActionControl(static_cast<fw::DesktopUIControl*>(button));
}
void TableConnection::BindEditButton(fw::DesktopToolbarButton* button) { EditButton = ActionControl(button); }
void TableConnection::BindUndoButton(fw::DesktopToolbarButton* button) { UndoButton = ActionControl(button); }
void TableConnection::BindDeleteButton(fw::DesktopToolbarButton* button) { DeleteButton = ActionControl(button); }

void TableConnection::BindListBoxControl(QueryRowsListBox* list) { BoundListBoxControl = list; }
void TableConnection::BindSearchField(SearchField* field) { SearchFieldControl = field; }

bool TableConnection::HasBoundListBox() { return !BoundListBoxControl.isNull(); }
QueryRowsListBox* TableConnection::BoundQueryRowsListBox() { return BoundListBoxControl.data(); }

void TableConnection::BindListBoxColumn(fw::DesktopListBox* list, int column, const QString& name) {
  fw::Checked(list, "ListBox").SetColumnTagAt(column, name.toLower());
}

void TableConnection::BindToolbar(Toolbar* toolbar) {
  ToolbarControl = toolbar;
  if (!toolbar) return;
  // Only the items the toolbar holds now; a later item of a class replaces an earlier one.
  const int count = toolbar->Count();
  for (int i = 0; i < count; ++i) {
    fw::DesktopToolbarItem* item = toolbar->ButtonAt(i);
    if (auto* back = dynamic_cast<BackToolbarButton*>(item))
      BackButton = ActionControl(static_cast<fw::DesktopToolbarButton*>(back));
    else if (auto* remove = dynamic_cast<DeleteToolbarButton*>(item))
      DeleteButton = ActionControl(static_cast<fw::DesktopToolbarButton*>(remove));
    else if (auto* edit = dynamic_cast<EditToolbarButton*>(item))
      EditButton = ActionControl(static_cast<fw::DesktopToolbarButton*>(edit));
    else if (auto* add = dynamic_cast<NewToolbarButton*>(item))
      NewButton = ActionControl(static_cast<fw::DesktopToolbarButton*>(add));
    else if (auto* undo = dynamic_cast<UndoToolbarButton*>(item))
      UndoButton = ActionControl(static_cast<fw::DesktopToolbarButton*>(undo));
  }
  ApplyToolbarStates(toolbar);
}

void TableConnection::ApplyToolbarStates(Toolbar* toolbar) {
  const bool entering = NewRowValue != nullptr;
  const bool shown = CurrentRow != nullptr && !entering;
  auto apply = [&](const ActionControl& control, bool enabled) {
    if (control.ToolbarButton() && control.ToolbarButton()->Toolbar() == toolbar)
      SetButtonEnabledState(control, enabled);
  };
  apply(EditButton, shown || entering);
  apply(DeleteButton, shown);
  apply(NewButton, !entering);
  apply(UndoButton, entering || (EditingRow && AllowCheckForRowChange && CurrentRowChanged()));
  if (EditButton.ToolbarButton() && EditButton.ToolbarButton()->Toolbar() == toolbar)
    EditButton.ToolbarButton()->SetCaption(EditingRow ? EditButtonDoneCaption : EditButtonEditCaption);
}

void TableConnection::BindEditingButton(EditingButton* button) {
  EditingButtonControl = button;
  if (!button) return;
  auto segmentOf = [button](const QString& action) {
    return ActionControl(button->SegmentAt(button->ButtonIndex(action)));
  };
  if (button->DeleteRow) DeleteButton = segmentOf(QStringLiteral("Delete"));
  if (button->NewRow) NewButton = segmentOf(QStringLiteral("New"));
  if (button->UndoRowChanges) UndoButton = segmentOf(QStringLiteral("Undo"));
  if (button->EditRow) EditButton = segmentOf(QStringLiteral("Edit"));
}

// --- focus ---

void TableConnection::SetFocusToFirstControl() {
  // Without a bound text field or text area the focus stays where it is.
  if (fw::DesktopUIControl* target = firstVURovDesktopControlInTabOrder.data()) target->SetFocus();
}

}  // namespace VURov
