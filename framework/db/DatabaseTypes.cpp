/*
 * Maps declared SQL type names to column type codes, reads a declared length, converts Variants to
 * the few kinds a database stores, and quotes identifiers. The type table is built once, on first
 * use, and every lookup shares it.
 */
#include "framework/db/DatabaseTypes.h"

#include <QHash>
#include <QRegularExpression>

#include "framework/core/Exceptions.h"
#include "framework/core/Picture.h"

namespace fw {

namespace {

const QHash<QString, int>& TypeTable() {
  // Keys are upper case with single blanks, matching what ColumnTypeCode produces; TINYINT shares
  // SmallInt's code and REAL shares Double's, while FLOAT has its own.
  static const QHash<QString, int> table = {
      {QStringLiteral("SMALLINT"), ColumnTypes::SmallInt},
      {QStringLiteral("TINYINT"), ColumnTypes::SmallInt},
      {QStringLiteral("INT"), ColumnTypes::Integer},
      {QStringLiteral("INTEGER"), ColumnTypes::Integer},
      {QStringLiteral("MEDIUMINT"), ColumnTypes::Integer},
      {QStringLiteral("BIGINT"), ColumnTypes::Int64},
      {QStringLiteral("UNSIGNED BIG INT"), ColumnTypes::Int64},
      {QStringLiteral("INT8"), ColumnTypes::Int64},
      {QStringLiteral("CHAR"), ColumnTypes::Char},
      {QStringLiteral("CHARACTER"), ColumnTypes::Char},
      {QStringLiteral("NCHAR"), ColumnTypes::Char},
      {QStringLiteral("VARCHAR"), ColumnTypes::VarChar},
      {QStringLiteral("NVARCHAR"), ColumnTypes::VarChar},
      {QStringLiteral("CHARACTER VARYING"), ColumnTypes::VarChar},
      {QStringLiteral("VARYING CHARACTER"), ColumnTypes::VarChar},
      {QStringLiteral("TEXT"), ColumnTypes::String},
      {QStringLiteral("CLOB"), ColumnTypes::String},
      {QStringLiteral("STRING"), ColumnTypes::String},
      {QStringLiteral("FLOAT"), ColumnTypes::Float},
      {QStringLiteral("REAL"), ColumnTypes::Double},
      {QStringLiteral("DOUBLE"), ColumnTypes::Double},
      {QStringLiteral("DOUBLE PRECISION"), ColumnTypes::Double},
      {QStringLiteral("NUMERIC"), ColumnTypes::Decimal},
      {QStringLiteral("DECIMAL"), ColumnTypes::Decimal},
      {QStringLiteral("MONEY"), ColumnTypes::Currency},
      {QStringLiteral("CURRENCY"), ColumnTypes::Currency},
      {QStringLiteral("BOOLEAN"), ColumnTypes::Boolean},
      {QStringLiteral("DATE"), ColumnTypes::Date},
      {QStringLiteral("TIME"), ColumnTypes::Time},
      {QStringLiteral("DATETIME"), ColumnTypes::Timestamp},
      {QStringLiteral("TIMESTAMP"), ColumnTypes::Timestamp},
      {QStringLiteral("BLOB"), ColumnTypes::Blob},
  };
  return table;
}

}  // namespace

int ColumnTypeCode(const QString& declaredType) {
  // The closing parenthesis is optional, so an unclosed "(" removes the rest of the text:
  // "VARCHAR(40" still gives VarChar.
  static const QRegularExpression parens(QStringLiteral("\\([^)]*\\)?"));
  QString name = declaredType;
  name.remove(parens);
  // Removing "(...)" can leave blanks, as "DECIMAL (10, 2)" leaves "DECIMAL "; simplified trims
  // them and collapses inner runs before the lookup.
  name = name.simplified().toUpper();
  return TypeTable().value(name, ColumnTypes::Unknown);
}

int DeclaredTypeLength(const QString& declaredType) {
  // Only the first number after "(" counts: "DECIMAL(10,2)" gives 10 and "VARCHAR( 40 )" gives 40;
  // digits too large for an int read as 0.
  static const QRegularExpression length(QStringLiteral("\\(\\s*(\\d+)"));
  const QRegularExpressionMatch m = length.match(declaredType);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

Variant StorageValue(const Variant& value) {
  switch (value.type()) {
    case Variant::Type::Nil:
    case Variant::Type::Int64:
    case Variant::Type::Double:
    case Variant::Type::String:
    case Variant::Type::Bytes: return value;
    case Variant::Type::Boolean: return Variant(value.BooleanValue() ? 1 : 0);
    case Variant::Type::DateTime: {
      const DateTime d = value.DateTimeValue();
      // An invalid date-time is stored as NULL instead of raising.
      return d.IsValid() ? Variant(d.SQLDateTime()) : Variant();
    }
    case Variant::Type::Picture: {
      // Pictures stored this way are always PNG; DatabaseColumn::SetPictureValue is the way to
      // choose JPEG or a quality.
      const QByteArray data = value.PictureValue()->ToData(Picture::FormatPNG);
      if (data.isEmpty()) throw DatabaseException(QStringLiteral("The picture could not be encoded for the database."));
      return Variant(data);
    }
    case Variant::Type::Dictionary:
    // These two break out of the switch to the throw below; every other Type returns from its
    // case.
    case Variant::Type::Object: break;
  }
  throw DatabaseException(QStringLiteral("A dictionary or an object reference cannot be stored in a database column."));
}

QString QuoteIdentifier(const QString& name) {
  QString quoted = name;
  // Doubling embedded quotes keeps a name such as a"b a single identifier: it becomes "a""b".
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace fw
