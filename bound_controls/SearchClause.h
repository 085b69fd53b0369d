#pragma once
// The search field's statement builder: turns the typed text into "SELECT * FROM <table> WHERE ..."
// with one condition per searched column, chosen by the column's type code, and the values to bind.
// It is a pure function: no database, no widgets. Everything the user typed ends up in the bound
// values, never in the statement text; table and column names are written as quoted identifiers.

#include <QList>
#include <QString>
#include <QStringList>

#include "framework/core/Variant.h"

namespace VURov {

// The kind of database server the statement is for. It decides the placeholder style ("?" for
// MySQL, ODBC and SQLite, "$1", "$2" ... for PostgreSQL), the identifier quotes and the bind-type
// codes handed to the prepared statement.
enum class SearchServer { MySQL, ODBC, PostgreSQL, SQLite };

// One value to bind, at its 0-based position in the statement, with the server's bind-type code.
struct SearchValue {
  fw::Variant value;
  int bindType = 0;
};

struct SearchStatement {
  // The statement text; empty when no searched column yields a condition for the text, in which
  // case nothing is to be run at all (the search then finds no rows).
  QString sql;
  QList<SearchValue> values;

  bool IsEmpty() const { return sql.isEmpty(); }
};

// Column type codes as the search groups them.
bool IsSearchTextType(int typeCode);     // 4, 5, 18
bool IsSearchNumericType(int typeCode);  // 2, 3, 6, 7, 11, 13, 19

// The searched names of a configured column list: every blank removed, split at each comma.
// Order and empty entries are kept ("a, b," gives "a", "b", "").
QStringList SearchColumnList(const QString& columns);

// A name written as an identifier for the server, always quoted (backquotes for MySQL, double
// quotes for the others). A table name "schema.table" is written as two quoted parts. On PostgreSQL,
// which folds unquoted names to lower case, the names given must be the ones its catalog holds
// (CatalogTableName, CatalogColumnName in binding/Binding.h); the quotes keep them as they stand.
QString QuoteSearchIdentifier(const QString& name, SearchServer server);
QString QuoteSearchTable(const QString& table, SearchServer server);

// Builds the search statement for typed text that is not empty.
// `columns` and `types` run in parallel: types[i] is the type code of columns[i] (0 for a name that
// is not a column of the table; missing entries count as 0).
// On SQLite a text column is matched with a plain "column LIKE ?": SQLite's LIKE folds ASCII letters
// as LOWER does, so the rows are the same, no lower() runs per row, and an index with NOCASE
// collation on the column can answer a prefix as a range. With a `keyColumn` the conditions pick the
// keys ("key IN (SELECT key ... WHERE ...)") and the rows come ORDER BY the key, as a scan of the table
// gives them, not in index order; the first row needs no sort of whole rows.
// The other servers keep "LOWER(column) LIKE LOWER(?)" and no ORDER BY; PostgreSQL and MySQL, whose
// LIKE takes a backslash as its escape by default, get "ESCAPE '!'" with every "!" of the text doubled,
// so a typed backslash matches itself there as on SQLite ("%" and "_" stay wildcards).
// A typed number is compared as a number on every server (on PostgreSQL its placeholder reads the text
// as numeric, as money for a money column, as float4 for a single-precision one); a text beyond
// every double ("1e400") is no number and gives a numeric column no condition, and so does a number
// outside a column's range (an integer column's 64 bits, money's count of cents, a single-precision
// column's range). A whole number is bound exactly; one above the signed 64-bit range on a MariaDB
// BIGINT (which may be UNSIGNED) is bound as its digits. A floating column compares with the number
// as it reads it ("1e-400" as 0), a single-precision column of a server at its own precision.
SearchStatement BuildSearchStatement(const QString& table, const QStringList& columns, const QList<int>& types,
                                     const QString& text, SearchServer server, const QString& keyColumn = QString());

}  // namespace VURov
