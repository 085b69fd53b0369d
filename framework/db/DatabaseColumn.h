#pragma once
// One column of a row: of a row set's current row (RowSet::Column) or of a new row
// (DatabaseRow::Column). A DatabaseColumn is a handle: it reads and writes its row when asked,
// so a value read after an assignment is the value assigned.

#include <QByteArray>
#include <QString>
#include <memory>

#include "framework/core/DateTime.h"
#include "framework/core/Picture.h"
#include "framework/core/Variant.h"

namespace fw {

namespace detail {
// What a DatabaseColumn reads from and writes to. A column is known by its position (row sets)
// or by its name (new rows); each store uses the one it keeps.
class ColumnStore {
 public:
  virtual ~ColumnStore() = default;
  virtual Variant ReadValue(int index, const QString& name) const = 0;
  virtual void WriteValue(int index, const QString& name, const Variant& value) = 0;
  virtual QString ColumnName(int index, const QString& name) const = 0;
  virtual int ColumnTypeCode(int index, const QString& name) const = 0;
};
}  // namespace detail

class DatabaseColumn {
 public:
  // A column of no row: every use raises NilObjectException.
  DatabaseColumn() = default;
  DatabaseColumn(std::shared_ptr<detail::ColumnStore> store, int index, QString name)
      : store_(std::move(store)), index_(index), name_(std::move(name)) {}

  QString Name() const;
  // The column's type code (DatabaseTypes.h); a column of a new row has none (0).
  int Type() const;

  // NULL is Nil; INTEGER gives Int64, REAL Double, TEXT String, BLOB bytes.
  Variant Value() const;
  // Nil writes NULL. The value is kept as the database stores it (see StorageValue).
  void SetValue(const Variant& value);

  // Conversions; NULL reads as "", 0, 0.0 and False. A whole REAL reads as "5", not "5.0".
  QString StringValue() const;
  int IntegerValue() const;
  qint64 Int64Value() const;
  double DoubleValue() const;
  bool BooleanValue() const;  // non-zero is True
  QByteArray BlobValue() const;
  // The stored SQL date-time text; an invalid DateTime when NULL or unreadable.
  DateTime DateTimeValue() const;
  // The stored picture data decoded; nullptr when NULL or not a picture.
  PicturePtr PictureValue() const;
  // Stores the picture encoded with a Picture::Format code (150 PNG, 151 JPEG) and a quality
  // (-1 the encoder's default); a null picture stores NULL.
  void SetPictureValue(const PicturePtr& picture, int format, int quality = Picture::QualityDefault);

 private:
  detail::ColumnStore& Store() const;

  std::shared_ptr<detail::ColumnStore> store_;
  int index_ = -1;
  QString name_;
};

}  // namespace fw
