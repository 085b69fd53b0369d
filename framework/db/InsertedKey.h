#pragma once
// What the database classes use to tell the key of a new row (Database::LastInsertedKey): whether a
// statement inserts, and the whole number a value writes into an integer key column.

#include <QString>
#include <cmath>
#include <optional>

#include "framework/core/Variant.h"
#include "framework/db/DatabaseTypes.h"

namespace fw::detail {

// Whether the statement is an INSERT or a REPLACE: its first word after white space and comments
// ("--" and "#" to the end of the line, "/* ... */").
inline bool IsInsertStatement(const QString& sql) {
  qsizetype i = 0;
  const qsizetype n = sql.size();
  for (;;) {
    while (i < n && sql[i].isSpace()) ++i;
    if (sql.mid(i, 2) == QLatin1String("/*")) {
      const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
      if (close < 0) return false;
      i = close + 2;
    } else if (sql.mid(i, 2) == QLatin1String("--") || sql.mid(i, 1) == QLatin1String("#")) {
      const qsizetype line = sql.indexOf(QLatin1Char('\n'), i);
      if (line < 0) return false;
      i = line + 1;
    } else {
      break;
    }
  }
  qsizetype j = i;
  while (j < n && sql[j].isLetter()) ++j;
  const QString word = sql.mid(i, j - i);
  return word.compare(QLatin1String("INSERT"), Qt::CaseInsensitive) == 0 ||
         word.compare(QLatin1String("REPLACE"), Qt::CaseInsensitive) == 0;
}

// The whole number a value writes into an integer column; nullopt when it writes none (NULL, a
// fraction, a text that is no number).
inline std::optional<qint64> WholeNumber(const Variant& value) {
  const Variant stored = StorageValue(value);
  switch (stored.type()) {
    case Variant::Type::Int64: return stored.Int64Value();
    case Variant::Type::Double: {
      const double d = stored.DoubleValue();
      if (std::isfinite(d) && std::trunc(d) == d && std::abs(d) < 9.0e18) return static_cast<qint64>(d);
      return std::nullopt;
    }
    case Variant::Type::String: {
      bool ok = false;
      const qint64 number = stored.StringValue().trimmed().toLongLong(&ok);
      if (ok) return number;
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

}  // namespace fw::detail
