#pragma once
// The kit's module functions.

#include <QString>
#include <QStringList>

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

// Table and column names as the database's catalog holds them, for the statements the kit writes
// with every name quoted. PostgreSQL folds unquoted names to lower case: a table made as "Mixed" is
// stored as Mixed, one made as Tracking without quotes as tracking. There the name the catalog holds
// exactly is taken first, else the name folded to lower case (also when the catalog holds neither,
// so the server's own message names what is missing), by the rule the database class applies to
// TableColumns. A table may be written "schema.table"; without a schema the tables the search path
// shows are meant. Other databases match names their own way: names come back as given.
// A failing catalog look-up raises DatabaseException.
QString CatalogTableName(fw::Database& database, const QString& table);
QString CatalogColumnName(fw::Database& database, const QString& table, const QString& column);
// The PostgreSQL rule over the names a catalog holds: the exact name, else the name in lower case.
QString CatalogName(const QStringList& catalogNames, const QString& name);

// Text read from a database reaches controls through this; texts are Unicode throughout, so the text
// comes back unchanged.
QString EncodeUTF8(const QString& text);

}  // namespace VURov
