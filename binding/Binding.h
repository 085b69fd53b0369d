#pragma once
// The kit's module functions.

#include <QString>

#include "bound_controls/Bindable.h"
#include "bound_controls/SearchClause.h"
#include "framework/db/DatabaseTypes.h"

namespace fw {
class Database;
class DesktopUIControl;
class DesktopRadioGroup;
class RowSet;
}  // namespace fw

namespace VURov {

// Binds one data control to the connection of its table among the list and registers it there.
// A control that is bound already stays as it is. A control whose table matches no connection (or
// any control when the list is empty) stays unbound and unregistered; a line on standard error names
// it and its table.
void BindControl(fw::DesktopUIControl* control, const ConnectionList& connections);

// The index of the row set's column of that name (case ignored); -1 when there is none, or when the
// column names cannot be read (then a message box says which name).
int IndexOf(fw::RowSet& rows, const QString& name);

// The index of the group's first radio button whose caption equals the caption (case ignored); -1.
int IndexOf(const fw::DesktopRadioGroup& group, const QString& caption);

// The sets of column type codes by which loading, saving and change detection treat a column. The
// search groups text and numbers its own way (bound_controls/SearchClause.h) but binds integer
// columns by this same set. Pictures are the blob kinds, codes 14 to 17, of which the framework
// names only Blob (15).
inline bool IsIntegerColumnType(int code) {
  return code == fw::ColumnTypes::SmallInt || code == fw::ColumnTypes::Integer || code == fw::ColumnTypes::Int64;
}
inline bool IsTextColumnType(int code) { return code == fw::ColumnTypes::Char || code == fw::ColumnTypes::String; }
inline bool IsPictureColumnType(int code) {
  constexpr int kFirstBlobKind = 14;
  constexpr int kLastBlobKind = 17;
  return code >= kFirstBlobKind && code <= kLastBlobKind;
}

// The kind of server a database is, for the identifiers and placeholders of the statements the kit
// writes (the search, the row by key, the delete): SQLite and MySQL by class, PostgreSQL by its
// numbered placeholders, any other server as ODBC (standard double quotes).
SearchServer ServerOf(const fw::Database& database);

// Text read from a database reaches controls through this; texts are Unicode throughout, so the text
// comes back unchanged.
QString EncodeUTF8(const QString& text);

}  // namespace VURov
