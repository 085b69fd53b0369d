#pragma once
// What the server database classes share: the statements an edited row is saved with, and matching
// a new row's columns to a table's; and what every database class shares: the rows TableColumns gives.

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "framework/core/Exceptions.h"
#include "framework/core/Text.h"
#include "framework/core/Variant.h"
#include "framework/db/DatabaseRow.h"
#include "framework/db/RowSet.h"

namespace fw::detail {

// The statements that save an edited row: "SELECT count(*) FROM t WHERE k = p" when nothing is
// assigned, else "UPDATE t SET a = p, ... WHERE k = p AND ...", with the values in placeholder order.
struct UpdateStatement {
  QString sql;
  std::vector<Variant> values;
};

inline UpdateStatement BuildUpdate(const QString& target, const std::vector<std::pair<QString, Variant>>& assignments,
                                   const std::vector<std::pair<QString, Variant>>& key,
                                   const std::function<QString(const QString&)>& quote,
                                   const std::function<QString(int)>& placeholder) {
  UpdateStatement out;
  QStringList sets;
  for (const auto& [name, value] : assignments) {
    sets << quote(name) + QStringLiteral(" = ") + placeholder(static_cast<int>(out.values.size()));
    out.values.push_back(value);
  }
  QStringList conditions;
  for (const auto& [name, value] : key) {
    conditions << quote(name) + QStringLiteral(" = ") + placeholder(static_cast<int>(out.values.size()));
    out.values.push_back(value);
  }
  const QString where = conditions.join(QStringLiteral(" AND "));
  out.sql = assignments.empty()
                ? QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(target, where)
                : QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(target, sets.join(QStringLiteral(", ")), where);
  return out;
}

// The INSERT of a new row: its assigned columns matched to the table's (ignoring case) and quoted,
// placeholders in order. A column the table lacks raises.
struct InsertStatement {
  QStringList columns;
  QStringList placeholders;
  std::vector<Variant> values;
};

inline InsertStatement MatchInsert(const QString& table, const QStringList& tableColumns, const DatabaseRow& row,
                                   const std::function<QString(const QString&)>& quote,
                                   const std::function<QString(int)>& placeholder) {
  InsertStatement out;
  for (const auto& [columnName, value] : row.Columns()) {
    QString match;
    for (const QString& tableColumn : tableColumns)
      if (Text::SameName(tableColumn, columnName)) match = tableColumn;
    if (match.isEmpty())
      throw DatabaseException(QStringLiteral("table %1 has no column named %2").arg(table, columnName));
    out.columns << quote(match);
    out.placeholders << placeholder(static_cast<int>(out.values.size()));
    out.values.push_back(value);
  }
  return out;
}

// The rows of TableColumns from their cells: "ColumnName", "FieldType", "IsPrimary", "NotNull" and
// "Length", then the database's own extra column when one is named ("cid" on SQLite, "WithTimeZone" on
// PostgreSQL), row after row.
inline RowSetPtr TableColumnsRows(std::vector<Variant> cells, const char* extraName = nullptr,
                                  const char* extraType = nullptr) {
  auto described = [](const char* name, const char* type) {
    return ResultColumn{QString::fromLatin1(name), QString::fromLatin1(type), {}, {}, {}};
  };
  std::vector<ResultColumn> columns{described("ColumnName", "TEXT"), described("FieldType", "INTEGER"),
                                    described("IsPrimary", "BOOLEAN"), described("NotNull", "BOOLEAN"),
                                    described("Length", "INTEGER")};
  if (extraName) columns.push_back(described(extraName, extraType));
  return std::make_shared<RowSet>(std::move(columns), std::move(cells));
}

}  // namespace fw::detail
