#include "bound_controls/SearchClause.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "binding/Binding.h"
#include "framework/core/Decimal.h"
#include "framework/core/Text.h"
#include "framework/db/DatabaseTypes.h"

namespace VURov {

namespace {

const QString kRangeMarker = QStringLiteral("...");

// Bind-type codes per server. MySQL: the client library's field types; ODBC: the SQL data types;
// SQLite: the framework's statement codes; PostgreSQL binds every value as text (code 1). Exact
// digits are bound as a decimal on MySQL only (0: none).
struct ServerCodes {
  int text, smallInt, integer, bigInt, single, dbl, digits;
};

ServerCodes CodesFor(SearchServer server) {
  switch (server) {
    case SearchServer::MySQL: return {254, 2, 3, 8, 4, 5, 246};
    case SearchServer::ODBC: return {1, 5, 4, -5, 6, 8, 0};
    case SearchServer::SQLite: return {3, 1, 1, 101, 2, 2, 0};
    case SearchServer::PostgreSQL: break;
  }
  return {1, 1, 1, 1, 1, 1, 0};
}

int IntegerCode(int typeCode, const ServerCodes& codes) {
  switch (typeCode) {
    case 2: return codes.smallInt;
    case 3: return codes.integer;
    default: return codes.bigInt;
  }
}

// The largest magnitude a PostgreSQL money column holds (its 64-bit count of cents).
const QString kLargestMoney = QStringLiteral("92233720368547758.07");
const QString kSmallestInt64 = QStringLiteral("-9223372036854775808");
const QString kLargestInt64 = QStringLiteral("9223372036854775807");
const QString kLargestUInt64 = QStringLiteral("18446744073709551615");

// Whether the canonical digits lie within [low, high].
bool Within(const QString& digits, const QString& low, const QString& high) {
  return fw::Decimal::Compare(digits, low) >= 0 && fw::Decimal::Compare(digits, high) <= 0;
}

// The shortest text that reads back as the same single-precision number.
QString FloatText(float value) {
  if (value == 0) return QStringLiteral("0");
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return QString::number(static_cast<double>(value), 'g', 9);
  return QString::fromLatin1(buffer, int(end - buffer));
}

// The value bound for a numeric column, converted for the column's type; nullopt when the number
// lies outside the column's range (the column then gets no condition, as for a text that is no
// number). A text beyond every double ("1e400") is no number for any column.
//  - Integer columns: a whole number within the signed 64-bit range is bound exactly as an integer.
//    One beyond it is out of range, except on MariaDB's BIGINT, which may be UNSIGNED: a number
//    above the signed range and within the unsigned one is bound as its digits (a decimal), which
//    the server compares exactly. A number with a fraction is bound as a double ("5.5" never finds
//    5), on MariaDB as its digits, so it is never rounded onto a large whole number.
//  - Floating columns: the number as the column would read it, so "1e-400" compares as 0; a FLOAT
//    (single precision) column of a server is compared at its own precision, and a number beyond
//    that precision's range is out of it. SQLite's REAL is always a double.
//  - Currency and decimal columns are compared as doubles; on PostgreSQL the text is read as a
//    number (money as money, out of range beyond money's 64-bit count of cents).
// PostgreSQL gets text, which its placeholder reads as the column's kind of number
// (NumericPlaceholder).
std::optional<SearchValue> NumericValue(const QString& number, int typeCode, SearchServer server) {
  const QString trimmed = fw::Text::Trim(number);
  const double asDouble = fw::Text::ToDouble(trimmed);
  if (!std::isfinite(asDouble)) return std::nullopt;
  // The typed number's exact digits; none when it has more digits than any column holds (1e-500).
  const std::optional<QString> digits = fw::Decimal::FromNumberText(trimmed);
  const ServerCodes codes = CodesFor(server);
  const bool pg = server == SearchServer::PostgreSQL;

  if (IsIntegerColumnType(typeCode)) {
    if (digits && !Within(*digits, kSmallestInt64, kLargestInt64)) {
      if (codes.digits && typeCode == fw::ColumnTypes::Int64 && Within(*digits, QStringLiteral("0"), kLargestUInt64))
        return SearchValue{fw::Variant(*digits), codes.digits};
      return std::nullopt;
    }
    if (pg) return SearchValue{fw::Variant(trimmed), 1};
    const std::optional<qint64> whole = digits ? fw::Decimal::ToInt64(*digits) : std::nullopt;
    if (whole) return SearchValue{fw::Variant(static_cast<long long>(*whole)), IntegerCode(typeCode, codes)};
    if (codes.digits && digits) return SearchValue{fw::Variant(*digits), codes.digits};
    return SearchValue{fw::Variant(asDouble), codes.dbl};
  }

  if (typeCode == fw::ColumnTypes::Float && server != SearchServer::SQLite && server != SearchServer::ODBC) {
    if (std::fabs(asDouble) > std::numeric_limits<float>::max()) return std::nullopt;
    const float single = static_cast<float>(asDouble);
    if (pg) return SearchValue{fw::Variant(FloatText(single)), 1};
    return SearchValue{fw::Variant(static_cast<double>(single)), codes.single};
  }
  if (typeCode == fw::ColumnTypes::Float || typeCode == fw::ColumnTypes::Double) {
    if (pg) return SearchValue{fw::Variant(fw::Text::DoubleToString(asDouble)), 1};
    return SearchValue{fw::Variant(asDouble), typeCode == fw::ColumnTypes::Float ? codes.single : codes.dbl};
  }

  if (pg) {
    if (typeCode == fw::ColumnTypes::Currency && digits &&
        !Within(*digits, QLatin1Char('-') + kLargestMoney, kLargestMoney))
      return std::nullopt;
    return SearchValue{fw::Variant(trimmed), 1};
  }
  return SearchValue{fw::Variant(asDouble), codes.dbl};
}

// A numeric column's placeholder. PostgreSQL would read an untyped value as the column's type and
// refuse "1.5" for an integer column; the value is read as a number instead (money, which compares
// with no number type, takes the number as money; a single-precision column a float4, which it
// compares with at its own precision rather than as a double), so the column is compared as a number.
QString NumericPlaceholder(const QString& placeholder, int typeCode, SearchServer server) {
  if (server != SearchServer::PostgreSQL) return placeholder;
  switch (typeCode) {
    case fw::ColumnTypes::Currency: return placeholder + QStringLiteral("::numeric::money");
    case fw::ColumnTypes::Float: return placeholder + QStringLiteral("::float4");
    default: return placeholder + QStringLiteral("::numeric");
  }
}

// The pattern of a text search: the typed text and "%". On PostgreSQL and MySQL, whose LIKE reads a
// backslash as its escape by default, the condition names another escape character (kLikeEscape),
// which the text doubles, so a typed backslash matches itself; "%" and "_" stay wildcards. SQLite's
// LIKE has no escape unless one is named: its condition and pattern stay as they are.
const QChar kLikeEscape = QLatin1Char('!');

bool NamesLikeEscape(SearchServer server) {
  return server == SearchServer::PostgreSQL || server == SearchServer::MySQL;
}

QString LikePattern(const QString& text, SearchServer server) {
  QString pattern = text;
  if (NamesLikeEscape(server)) pattern.replace(kLikeEscape, QString(2, kLikeEscape));
  return pattern + QLatin1Char('%');
}

}  // namespace

bool IsSearchTextType(int typeCode) { return typeCode == 4 || typeCode == 5 || typeCode == 18; }

bool IsSearchNumericType(int typeCode) {
  switch (typeCode) {
    case 2:
    case 3:
    case 6:
    case 7:
    case 11:
    case 13:
    case 19: return true;
    default: return false;
  }
}

QStringList SearchColumnList(const QString& columns) {
  QString compact = columns;
  compact.remove(QLatin1Char(' '));
  return compact.split(QLatin1Char(','));
}

QString QuoteSearchIdentifier(const QString& name, SearchServer server) {
  if (server == SearchServer::MySQL) {
    QString inner = name;
    inner.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + inner + QLatin1Char('`');
  }
  // PostgreSQL too: the name is the one its catalog holds (see CatalogTableName in binding/Binding.h),
  // so the quotes keep it exactly as it stands.
  QString inner = name;
  inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString QuoteSearchTable(const QString& table, SearchServer server) {
  const int point = table.indexOf(QLatin1Char('.'));
  if (point < 0) return QuoteSearchIdentifier(table, server);
  return QuoteSearchIdentifier(table.left(point), server) + QLatin1Char('.') +
         QuoteSearchIdentifier(table.mid(point + 1), server);
}

SearchStatement BuildSearchStatement(const QString& table, const QStringList& columns, const QList<int>& types,
                                     const QString& text, SearchServer server, const QString& keyColumn) {
  auto typeAt = [&types](int i) { return i < types.size() ? types.at(i) : 0; };

  bool anyNumeric = false;
  for (int i = 0; i < columns.size(); ++i) anyNumeric = anyNumeric || IsSearchNumericType(typeAt(i));

  // Range form: "a...b" (the marker not at the end). Everything else is a comparison.
  const bool rangeForm = text.contains(kRangeMarker) && !text.endsWith(kRangeMarker);
  const QStringList rangeParts = rangeForm ? text.split(kRangeMarker) : QStringList();
  const bool rangeUsable =
      rangeParts.size() == 2 && fw::Text::IsNumeric(rangeParts.at(0)) && fw::Text::IsNumeric(rangeParts.at(1));

  QString op = QStringLiteral("=");
  QString searchValue = text;
  if (!rangeForm && anyNumeric && (text.startsWith(QLatin1Char('>')) || text.startsWith(QLatin1Char('<')))) {
    op = text.left(1);
    searchValue = text.mid(1);
  }
  // A numeric comparison needs a number; one trailing range marker ("10...") is dropped first.
  QString numberText = searchValue;
  if (numberText.endsWith(kRangeMarker)) numberText.chop(kRangeMarker.size());
  const bool numberUsable = fw::Text::IsNumeric(numberText);

  const ServerCodes codes = CodesFor(server);
  SearchStatement result;
  QStringList conditions;
  auto placeholder = [&]() {
    return server == SearchServer::PostgreSQL ? QStringLiteral("$") + QString::number(result.values.size() + 1)
                                              : QStringLiteral("?");
  };

  for (int i = 0; i < columns.size(); ++i) {
    const int type = typeAt(i);
    const QString column = QuoteSearchIdentifier(columns.at(i), server);
    if (IsSearchTextType(type)) {
      if (server == SearchServer::SQLite)
        conditions << column + QStringLiteral(" LIKE ") + placeholder();
      else
        conditions << QStringLiteral("LOWER(") + column + QStringLiteral(") LIKE LOWER(") + placeholder() +
                          QLatin1Char(')') +
                          (NamesLikeEscape(server) ? QStringLiteral(" ESCAPE '") + kLikeEscape + QLatin1Char('\'')
                                                   : QString());
      result.values.append({fw::Variant(LikePattern(searchValue, server)), codes.text});
    } else if (IsSearchNumericType(type)) {
      if (rangeForm) {
        if (!rangeUsable) continue;
        const std::optional<SearchValue> low = NumericValue(rangeParts.at(0), type, server);
        const std::optional<SearchValue> high = NumericValue(rangeParts.at(1), type, server);
        if (!low || !high) continue;
        QString condition = column + QStringLiteral(" BETWEEN ") + NumericPlaceholder(placeholder(), type, server);
        result.values.append(*low);
        condition += QStringLiteral(" AND ") + NumericPlaceholder(placeholder(), type, server);
        result.values.append(*high);
        conditions << condition;
      } else if (numberUsable) {
        const std::optional<SearchValue> value = NumericValue(numberText, type, server);
        if (!value) continue;
        conditions << column + QLatin1Char(' ') + op + QLatin1Char(' ') +
                          NumericPlaceholder(placeholder(), type, server);
        result.values.append(*value);
      }
    }
  }

  if (conditions.isEmpty()) return {};
  const QString from = QStringLiteral("SELECT * FROM ") + QuoteSearchTable(table, server);
  const QString where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" OR "));
  if (server == SearchServer::SQLite && !keyColumn.isEmpty()) {
    // The keys found first (from the index alone when it covers the condition), then the rows in key
    // order: no sort of whole rows stands before the first row.
    const QString key = QuoteSearchIdentifier(keyColumn, server);
    result.sql = from + QStringLiteral(" WHERE ") + key + QStringLiteral(" IN (SELECT ") + key +
                 QStringLiteral(" FROM ") + QuoteSearchTable(table, server) + where + QStringLiteral(") ORDER BY ") +
                 key;
  } else {
    result.sql = from + where;
  }
  return result;
}

}  // namespace VURov
