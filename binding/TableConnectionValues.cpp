// Column values into controls: one column of a row shown by one bound control, or the control
// cleared when no row is given; after a save, the row as stored taken as what the controls show.

#include <optional>

#include "binding/Binding.h"
#include "binding/Pictures.h"
#include "binding/TableConnection.h"
#include "bound_controls/Bindable.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"
#include "framework/desktop/DesktopRadioGroup.h"
#include "framework/desktop/DesktopUIControl.h"

namespace VURov {

QString EncodeUTF8(const QString& text) { return text; }

int IndexOf(const fw::DesktopRadioGroup& group, const QString& caption) {
  for (int i = 0; i < group.Count(); ++i) {
    const fw::DesktopRadioButton* button = group.ItemAt(i);
    if (button && QString::compare(button->Caption(), caption, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

void TableConnection::SetControlValue(fw::DesktopUIControl* control, const QString& columnName,
                                      const fw::RowSetPtr& row) {
  if (!control) return;
  try {
    // The text is read first, whatever the control's class: a column that cannot be read is told
    // for every control.
    std::optional<ShownColumn> shown;
    if (row) {
      fw::DatabaseColumn column = row->Column(columnName);
      shown = ShownColumn{column, EncodeUTF8(column.StringValue())};
    }
    // Each data control class shows the value by its own rule (a number field by its own, not by the
    // text field's it derives from); any other control is left untouched.
    if (auto* data = dynamic_cast<BindableWithData*>(control)) data->ShowColumnValue(shown ? &*shown : nullptr);
  } catch (const fw::DatabaseException& error) {
    fw::SystemServices::Current().ShowMessageBox(QStringLiteral("Error: The value of the control ") + control->Name() +
                                                 QStringLiteral(" could not be set. Message: ") + error.Message());
  }
}

void TableConnection::KeepShownValuesAsStored() {
  for (const BoundEntry& entry : LiveBoundControls()) {
    auto* data = dynamic_cast<BindableWithData*>(entry.control.data());
    if (!data) continue;
    std::optional<ShownColumn> stored;
    if (CurrentRow) {
      try {
        fw::DatabaseColumn column = CurrentRow->Column(entry.column);
        stored = ShownColumn{column, EncodeUTF8(column.StringValue())};
      } catch (const fw::DatabaseException&) {
        // A column that cannot be read was told when the row was loaded; the control goes by what it
        // shows alone.
      }
    }
    data->KeepShownAsStored(stored ? &*stored : nullptr);
  }
}

fw::PicturePtr TableConnection::ScaleImageTo(const fw::PicturePtr& picture, int maxWidth, int maxHeight) {
  return ScaledToFit(picture, maxWidth, maxHeight);
}

fw::DesktopUIControl* TableConnection::ControlForColumnDesktop(const QString& columnName) const {
  for (const BoundEntry& entry : LiveBoundControls()) {
    if (QString::compare(entry.column, columnName, Qt::CaseInsensitive) == 0) return entry.control;
  }
  return nullptr;
}

}  // namespace VURov
