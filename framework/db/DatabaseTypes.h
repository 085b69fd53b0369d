#pragma once
// Column type codes and the small value rules every database class shares.
//
// A column's type code comes from its declared type, by one mapping used everywhere a type is
// reported (Database::TableColumns, RowSet::ColumnType and DatabaseColumn::Type).

#include <QString>

#include "framework/core/Variant.h"

namespace fw {

namespace ColumnTypes {
constexpr int Null = 0;  // a column of a new row, which has no type yet
constexpr int SmallInt = 2;
constexpr int Integer = 3;
constexpr int Char = 4;
constexpr int VarChar = 5;
constexpr int Float = 6;
constexpr int Double = 7;
constexpr int Date = 8;
constexpr int Time = 9;
constexpr int Timestamp = 10;
constexpr int Currency = 11;
constexpr int Boolean = 12;
constexpr int Decimal = 13;
constexpr int Blob = 15;
constexpr int String = 18;
constexpr int Int64 = 19;
constexpr int Unknown = 255;
}  // namespace ColumnTypes

// The type code of a declared column type: the whole name, case-insensitive, blanks collapsed and
// any "(...)" removed. "VARCHAR(40)" is 5, "UNSIGNED BIG INT" 19, "TEXT" 18; a name not in the
// table (an empty one included) is 255.
int ColumnTypeCode(const QString& declaredType);

// The declared length of a type: the first number inside its "(...)", 0 when there is none.
int DeclaredTypeLength(const QString& declaredType);

// The value as a database stores it: Nil, Int64, Double, String or bytes. A Boolean becomes 1 or 0,
// a date-time its SQL text ("YYYY-MM-DD HH:MM:SS"; an invalid one Nil), a picture its PNG data.
// A dictionary or an object reference cannot be stored and raises DatabaseException.
Variant StorageValue(const Variant& value);

// An identifier written into SQL: in double quotes, embedded double quotes doubled.
QString QuoteIdentifier(const QString& name);

}  // namespace fw
