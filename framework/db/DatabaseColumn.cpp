/*
 * Forwards every read and write of a column handle to its store, together with the column's
 * position and name. The typed readers are built on Value; the date-time and picture readers also
 * decode stored text and bytes.
 */
#include "framework/db/DatabaseColumn.h"

#include "framework/core/Exceptions.h"

namespace fw {

// Every member goes through here, so a handle without a store fails before it touches any row.
detail::ColumnStore& DatabaseColumn::Store() const { return Checked(store_, "The database column"); }

QString DatabaseColumn::Name() const { return Store().ColumnName(index_, name_); }

int DatabaseColumn::Type() const { return Store().ColumnTypeCode(index_, name_); }

Variant DatabaseColumn::Value() const { return Store().ReadValue(index_, name_); }

void DatabaseColumn::SetValue(const Variant& value) { Store().WriteValue(index_, name_, value); }

QString DatabaseColumn::StringValue() const { return Value().StringValue(); }

int DatabaseColumn::IntegerValue() const { return Value().IntegerValue(); }

qint64 DatabaseColumn::Int64Value() const { return Value().Int64Value(); }

double DatabaseColumn::DoubleValue() const { return Value().DoubleValue(); }

bool DatabaseColumn::BooleanValue() const { return Value().BooleanValue(); }

QByteArray DatabaseColumn::BlobValue() const { return Value().BytesValue(); }

DateTime DatabaseColumn::DateTimeValue() const {
  const Variant v = Value();
  // NULL gives an invalid DateTime; any other value is read as SQL date-time text, and text that
  // FromSQL cannot read also gives an invalid one.
  if (v.IsNil()) return DateTime();
  return DateTime::FromSQL(v.StringValue()).value_or(DateTime());
}

PicturePtr DatabaseColumn::PictureValue() const {
  const Variant v = Value();
  if (v.IsNil()) return nullptr;
  // A Variant that holds a picture is returned as it is; anything else is decoded as image bytes,
  // and empty data reads as no picture.
  if (v.IsPicture()) return v.PictureValue();
  const QByteArray data = v.BytesValue();
  return data.isEmpty() ? nullptr : Picture::FromData(data);
}

void DatabaseColumn::SetPictureValue(const PicturePtr& picture, int format, int quality) {
  if (!picture) {
    SetValue(Variant());
    return;
  }
  if (format != Picture::FormatPNG && format != Picture::FormatJPEG)
    throw DatabaseException(QStringLiteral("Unknown picture format code %1.").arg(format));
  const QByteArray data = picture->ToData(format, quality);
  if (data.isEmpty()) throw DatabaseException(QStringLiteral("The picture could not be encoded for the database."));
  SetValue(Variant(data));
}

}  // namespace fw
