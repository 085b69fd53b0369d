// Column values into controls: one column of a row shown by one bound control, or the control
// cleared when no row is given.

#include <cmath>

#include "binding/Binding.h"
#include "binding/TableConnection.h"
#include "bound_controls/CheckBox.h"
#include "bound_controls/ComboBox.h"
#include "bound_controls/DateTimePicker.h"
#include "bound_controls/ImageViewer.h"
#include "bound_controls/Label.h"
#include "bound_controls/NumberField.h"
#include "bound_controls/RadioGroup.h"
#include "bound_controls/Slider.h"
#include "bound_controls/TextArea.h"
#include "bound_controls/TextField.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Graphics.h"
#include "framework/core/Services.h"
#include "framework/desktop/DesktopRadioGroup.h"

namespace VURov {

namespace {
// The stored date of a column: its date-time value, or its text read in the SQL forms
// ("YYYY-MM-DD HH:MM:SS", with a "T", a date alone, fractional seconds). Invalid when there is none.
fw::DateTime StoredDate(const fw::Variant& value) {
  if (value.type() == fw::Variant::Type::DateTime) return value.DateTimeValue();
  if (value.IsNil()) return fw::DateTime();
  return fw::DateTime::FromSQL(value.StringValue().trimmed()).value_or(fw::DateTime());
}
}  // namespace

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
    QString text;
    if (row) text = EncodeUTF8(row->Column(columnName).StringValue());

    // Classes in this order: the number field before the text field it derives from.
    if (auto* box = dynamic_cast<CheckBox*>(control)) {
      box->SetValue(row ? row->Column(columnName).IntegerValue() == 1 : false);
    } else if (auto* combo = dynamic_cast<ComboBox*>(control)) {
      combo->SetText(row ? text : QString());
    } else if (auto* picker = dynamic_cast<DateTimePicker*>(control)) {
      if (!row) {
        picker->SetSelectedDate(fw::DateTime::Now());
        picker->SetNotLoaded(false);
      } else {
        const fw::DateTime stored = StoredDate(row->Column(columnName).Value());
        if (stored.IsValid()) {
          picker->SetSelectedDate(stored);
          picker->SetNotLoaded(false);
        } else {
          // Shown as now, but marked: the stored value is not to be replaced by this time.
          picker->SetSelectedDate(fw::DateTime::Now());
          picker->SetNotLoaded(true);
        }
      }
    } else if (auto* viewer = dynamic_cast<ImageViewer*>(control)) {
      fw::PicturePtr picture = row ? row->Column(columnName).PictureValue() : nullptr;
      if (picture) {
        viewer->CurrentImage = picture;
        viewer->SetImage(ScaleImageTo(picture, static_cast<int>(std::trunc(viewer->Width() * 0.9)),
                                      static_cast<int>(std::trunc(viewer->Height() * 0.9))));
      } else {
        viewer->SetImage(nullptr);
        viewer->CurrentImage = nullptr;
      }
    } else if (auto* label = dynamic_cast<Label*>(control)) {
      label->SetText(row ? text : QString());
    } else if (auto* number = dynamic_cast<NumberField*>(control)) {
      if (!row) {
        number->SetText(QStringLiteral("0"));
      } else {
        const bool percent = number->Type == NumberField::NumberTypes::Percent;
        number->SetText(NumberField::NumberText(row->Column(columnName).Value(), percent));
      }
    } else if (auto* popup = dynamic_cast<PopupMenu*>(control)) {
      if (!row || text.isEmpty())
        popup->SetSelectedRowIndex(-1);
      else
        popup->SelectRowWithText(text);
    } else if (auto* group = dynamic_cast<RadioGroup*>(control)) {
      if (!row) {
        group->SetSelectedIndex(-1);
      } else {
        fw::DatabaseColumn column = row->Column(columnName);
        const int type = column.Type();
        if (IsIntegerColumnType(type)) {
          // An index outside the buttons selects nothing.
          const int index = column.IntegerValue();
          group->SetSelectedIndex(index >= 0 && index < group->Count() ? index : -1);
        } else if (IsTextColumnType(type)) {
          group->SetSelectedIndex(IndexOf(*group, text));
        }
      }
    } else if (auto* slider = dynamic_cast<Slider*>(control)) {
      slider->SetValue(row ? row->Column(columnName).IntegerValue() : slider->MinimumValue());
    } else if (auto* area = dynamic_cast<TextArea*>(control)) {
      area->SetText(row ? text : QString());
    } else if (auto* field = dynamic_cast<TextField*>(control)) {
      field->SetText(row ? text : QString());
    }
  } catch (const fw::DatabaseException& error) {
    fw::SystemServices::Current().ShowMessageBox(QStringLiteral("Error: The value of the control ") + control->Name() +
                                                 QStringLiteral(" could not be set. Message: ") + error.Message());
  }
}

fw::PicturePtr TableConnection::ScaleImageTo(const fw::PicturePtr& picture, int maxWidth, int maxHeight) {
  // A picture or a box without area has no usable ratio: nothing is shown.
  if (!picture || picture->Width() <= 0 || picture->Height() <= 0 || maxWidth <= 0 || maxHeight <= 0) return nullptr;
  const double widthRatio = static_cast<double>(maxWidth) / picture->Width();
  const double heightRatio = static_cast<double>(maxHeight) / picture->Height();
  const double factor = heightRatio > widthRatio ? widthRatio : heightRatio;
  const int width = static_cast<int>(std::trunc(picture->Width() * factor));
  const int height = static_cast<int>(std::trunc(picture->Height() * factor));
  if (width <= 0 || height <= 0) return nullptr;
  fw::PicturePtr scaled = fw::Picture::Create(width, height);
  scaled->NewGraphics()->DrawPicture(picture, 0, 0, width, height, 0, 0, picture->Width(), picture->Height());
  return scaled;
}

fw::DesktopUIControl* TableConnection::ControlForColumnDesktop(const QString& columnName) const {
  for (const BoundEntry& entry : LiveBoundControls()) {
    if (QString::compare(entry.column, columnName, Qt::CaseInsensitive) == 0) return entry.control;
  }
  return nullptr;
}

}  // namespace VURov
