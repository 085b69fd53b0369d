/*
 * Conversions and comparison for Variant, whose alternatives are read by index: 0 empty, 1 bool, 2
 * qint64, 3 double, 4 QString, 5 DateTime, 6 PicturePtr, 7 QByteArray, 8 DictionaryPtr, 9
 * QPointer<QObject>. type() folds a null picture, a null dictionary and a destroyed object into
 * Nil, and the accessors switch on type(), so those values convert and compare as Nil. Equals
 * routes booleans and numbers through Number so that integers compare exactly. Dictionary keeps
 * its entries in insertion order and finds keys by a linear scan with Variant's ==.
 */
#include "framework/core/Variant.h"

#include <cmath>
#include <limits>

#include "framework/core/Exceptions.h"
#include "framework/core/Text.h"

namespace fw {

namespace {

// A number taken from a Variant for comparisons: exact for Int64, Double otherwise.
struct Number {
  bool isInt = false;
  qint64 i = 0;
  double d = 0;
};

// Int64 3 equals Double 3.0 and not 3.5. Int64 9223372036854775807 does not equal the double
// 9223372036854775808.0 it would round to, since that double lies outside the 64-bit range;
// comparing both through double would call them equal.
bool NumbersEqual(const Number& a, const Number& b) {
  if (a.isInt && b.isInt) return a.i == b.i;
  if (!a.isInt && !b.isInt) return a.d == b.d;
  const qint64 i = a.isInt ? a.i : b.i;
  const double d = a.isInt ? b.d : a.d;
  // Whole doubles within the 64-bit range compare exactly; anything else cannot equal an Int64.
  if (!std::isfinite(d) || d != std::trunc(d)) return false;
  // -2^63 is a valid qint64 and 2^63 is not, which keeps the cast below defined.
  if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) return false;
  return static_cast<qint64>(d) == i;
}

// The number a text holds as a whole, trimmed; nothing when it is no number.
std::optional<Number> NumberOfText(const QString& s) {
  if (!Text::IsNumeric(s)) return std::nullopt;
  const QString t = s.trimmed();
  Number n;
  bool whole = true;
  for (QChar c : t) {
    if (c == QLatin1Char('.') || c == QLatin1Char('e') || c == QLatin1Char('E')) whole = false;
  }
  // A text without '.', 'e' or 'E' is tried as a qint64: "42" gives Int64 42, while "1.0" and a
  // whole number too large for qint64 fall through to a Double.
  if (whole) {
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (ok) {
      n.isInt = true;
      n.i = v;
      return n;
    }
  }
  n.d = Text::ToDouble(t);
  return n;
}

}  // namespace

Variant::Type Variant::type() const {
  switch (v_.index()) {
    case 0: return Type::Nil;
    case 1: return Type::Boolean;
    case 2: return Type::Int64;
    case 3: return Type::Double;
    case 4: return Type::String;
    case 5: return Type::DateTime;
    // A null picture pointer counts as Nil, as do a null dictionary and a destroyed object below.
    case 6: return std::get<PicturePtr>(v_) ? Type::Picture : Type::Nil;
    case 7: return Type::Bytes;
    case 8: return std::get<DictionaryPtr>(v_) ? Type::Dictionary : Type::Nil;
    case 9: return std::get<QPointer<QObject>>(v_).isNull() ? Type::Nil : Type::Object;
  }
  return Type::Nil;
}

QString Variant::StringValue() const {
  // Booleans read "True" and "False"; an invalid DateTime and the Picture, Dictionary and Object
  // kinds give an empty text.
  switch (type()) {
    case Type::Nil: return QString();
    case Type::Boolean: return std::get<bool>(v_) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Int64: return QString::number(std::get<qint64>(v_));
    case Type::Double: return Text::DoubleToString(std::get<double>(v_));
    case Type::String: return std::get<QString>(v_);
    case Type::DateTime: {
      const DateTime& d = std::get<DateTime>(v_);
      return d.IsValid() ? d.SQLDateTime() : QString();
    }
    case Type::Bytes: return QString::fromUtf8(std::get<QByteArray>(v_));
    case Type::Picture:
    case Type::Dictionary:
    case Type::Object: return QString();
  }
  return QString();
}

qint64 Variant::Int64Value() const {
  switch (type()) {
    case Type::Boolean: return std::get<bool>(v_) ? 1 : 0;
    case Type::Int64: return std::get<qint64>(v_);
    case Type::Double: {
      const double d = std::get<double>(v_);
      if (std::isnan(d)) return 0;
      // The literal rounds to 2^63, so every double at or above it clamps to the maximum; the
      // others truncate toward zero, -2.7 giving -2.
      if (d >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
      if (d <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
      return static_cast<qint64>(d);
    }
    // Texts take their leading number: "12abc" gives 12, "x" gives 0.
    case Type::String: return Text::ToInt64(std::get<QString>(v_));
    case Type::Bytes: return Text::ToInt64(QString::fromUtf8(std::get<QByteArray>(v_)));
    default: return 0;
  }
}

int Variant::IntegerValue() const {
  const qint64 v = Int64Value();
  // 3000000000 clamps to 2147483647.
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

double Variant::DoubleValue() const {
  switch (type()) {
    case Type::Boolean: return std::get<bool>(v_) ? 1.0 : 0.0;
    case Type::Int64: return static_cast<double>(std::get<qint64>(v_));
    case Type::Double: return std::get<double>(v_);
    case Type::String: return Text::ToDouble(std::get<QString>(v_));
    case Type::Bytes: return Text::ToDouble(QString::fromUtf8(std::get<QByteArray>(v_)));
    default: return 0.0;
  }
}

bool Variant::BooleanValue() const {
  switch (type()) {
    case Type::Boolean: return std::get<bool>(v_);
    case Type::Int64: return std::get<qint64>(v_) != 0;
    case Type::Double: return std::get<double>(v_) != 0.0;
    case Type::String:
    case Type::Bytes: {
      // Text is true when, after trimming, it reads "true" in any case or is a nonzero number: "
      // TRUE " and "2.5" are true, "0" and "yes" are false. Bytes are decoded as UTF-8 first.
      const QString s = StringValue().trimmed();
      if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
      if (Text::IsNumeric(s)) return Text::ToDouble(s) != 0.0;
      return false;
    }
    default: return false;
  }
}

DateTime Variant::DateTimeValue() const {
  switch (type()) {
    case Type::DateTime: return std::get<DateTime>(v_);
    case Type::String:
    // Text that is no SQL date-time gives the default DateTime.
    case Type::Bytes: return DateTime::FromSQL(StringValue()).value_or(DateTime());
    default: return DateTime();
  }
}

PicturePtr Variant::PictureValue() const {
  if (type() == Type::Picture) return std::get<PicturePtr>(v_);
  return nullptr;
}

QByteArray Variant::BytesValue() const {
  switch (type()) {
    case Type::Bytes: return std::get<QByteArray>(v_);
    case Type::Nil:
    case Type::Picture:
    case Type::Dictionary:
    case Type::Object: return QByteArray();
    // Booleans, numbers, texts and date-times become the UTF-8 of their StringValue: Int64 42
    // gives the bytes "42".
    default: return StringValue().toUtf8();
  }
}

DictionaryPtr Variant::DictionaryValue() const {
  if (type() == Type::Dictionary) return std::get<DictionaryPtr>(v_);
  return nullptr;
}

QObject* Variant::ObjectValue() const {
  // Tests the index rather than type(), but the QPointer gives null once the object is gone, so
  // the result matches type().
  if (v_.index() == 9) return std::get<QPointer<QObject>>(v_).data();
  return nullptr;
}

bool Variant::Equals(const Variant& other) const {
  const Type a = type();
  const Type b = other.type();
  // Nil equals only Nil, which includes a null picture or dictionary and a destroyed object.
  if (a == Type::Nil || b == Type::Nil) return a == b;

  // Booleans count as the integers 1 and 0, so True equals Int64 1 and Double 1.0.
  auto numberOf = [](const Variant& v) -> std::optional<Number> {
    Number n;
    switch (v.type()) {
      case Type::Boolean:
        n.isInt = true;
        n.i = std::get<bool>(v.v_) ? 1 : 0;
        return n;
      case Type::Int64:
        n.isInt = true;
        n.i = std::get<qint64>(v.v_);
        return n;
      case Type::Double: n.d = std::get<double>(v.v_); return n;
      default: return std::nullopt;
    }
  };

  const auto na = numberOf(*this);
  const auto nb = numberOf(other);
  if (na && nb) return NumbersEqual(*na, *nb);

  // A string against a number: equal only when the whole text is a number of that value.
  if ((a == Type::String && nb) || (b == Type::String && na)) {
    const QString& s = a == Type::String ? std::get<QString>(v_) : std::get<QString>(other.v_);
    const Number& n = a == Type::String ? *nb : *na;
    const Type numberType = a == Type::String ? b : a;
    // Against a Boolean the words "true" and "false" also count, in any case; other text falls
    // back to its number, so "1" equals True.
    if (numberType == Type::Boolean) {
      const QString t = s.trimmed();
      if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return n.i == 1;
      if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return n.i == 0;
    }
    const auto sn = NumberOfText(s);
    return sn && NumbersEqual(*sn, n);
  }

  // Other mixed kinds never match, so Bytes and a String holding the same text differ.
  if (a != b) {
    // A date-time against its SQL text.
    if ((a == Type::DateTime && b == Type::String) || (a == Type::String && b == Type::DateTime)) {
      const DateTime& d = a == Type::DateTime ? std::get<DateTime>(v_) : std::get<DateTime>(other.v_);
      const QString& s = a == Type::String ? std::get<QString>(v_) : std::get<QString>(other.v_);
      const auto parsed = DateTime::FromSQL(s);
      // Both sides must be valid: an invalid DateTime equals no text.
      return parsed && d.IsValid() && *parsed == d;
    }
    return false;
  }

  switch (a) {
    // Strings compare case-sensitively; pictures and dictionaries compare by pointer, so two
    // dictionaries with the same entries differ unless they are the same one.
    case Type::String: return std::get<QString>(v_) == std::get<QString>(other.v_);
    case Type::DateTime: return std::get<DateTime>(v_) == std::get<DateTime>(other.v_);
    case Type::Picture: return std::get<PicturePtr>(v_) == std::get<PicturePtr>(other.v_);
    case Type::Bytes: return std::get<QByteArray>(v_) == std::get<QByteArray>(other.v_);
    case Type::Dictionary: return std::get<DictionaryPtr>(v_) == std::get<DictionaryPtr>(other.v_);
    case Type::Object: return ObjectValue() == other.ObjectValue();
    default: return false;
  }
}

QString Variant::TypeName() const {
  switch (type()) {
    case Type::Nil: return QStringLiteral("Nil");
    case Type::Boolean: return QStringLiteral("Boolean");
    // Int64 is named "Integer" and Bytes "MemoryBlock".
    case Type::Int64: return QStringLiteral("Integer");
    case Type::Double: return QStringLiteral("Double");
    case Type::String: return QStringLiteral("String");
    case Type::DateTime: return QStringLiteral("DateTime");
    case Type::Picture: return QStringLiteral("Picture");
    case Type::Bytes: return QStringLiteral("MemoryBlock");
    case Type::Dictionary: return QStringLiteral("Dictionary");
    case Type::Object: return QStringLiteral("Object");
  }
  return QString();
}

QVariant Variant::ToQVariant() const {
  switch (type()) {
    case Type::Boolean: return QVariant(std::get<bool>(v_));
    case Type::Int64: return QVariant(std::get<qint64>(v_));
    case Type::Double: return QVariant(std::get<double>(v_));
    case Type::String: return QVariant(std::get<QString>(v_));
    case Type::DateTime: return QVariant(std::get<DateTime>(v_).ToQDateTime());
    case Type::Bytes: return QVariant(std::get<QByteArray>(v_));
    // Picture, Dictionary and Object give an invalid QVariant, which FromQVariant reads back as
    // Nil.
    default: return QVariant();
  }
}

Variant Variant::FromQVariant(const QVariant& value) {
  // An invalid or null QVariant gives Nil.
  if (!value.isValid() || value.isNull()) return Variant();
  switch (value.typeId()) {
    case QMetaType::Bool: return Variant(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return Variant(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: return Variant(static_cast<unsigned long long>(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float: return Variant(value.toDouble());
    case QMetaType::QString: return Variant(value.toString());
    case QMetaType::QByteArray: return Variant(value.toByteArray());
    case QMetaType::QDateTime: return Variant(DateTime::FromQDateTime(value.toDateTime()));
    // A bare date becomes that date at midnight.
    case QMetaType::QDate: return Variant(DateTime(value.toDate(), QTime(0, 0, 0)));
    // Any other type becomes its text when QVariant can convert it to QString, and Nil otherwise.
    default: return value.canConvert<QString>() ? Variant(value.toString()) : Variant();
  }
}

// ---------------------------------------------------------------------------------------------

std::vector<Variant> Dictionary::Keys() const {
  // Keys and Values both list the entries in insertion order, so their positions correspond.
  std::vector<Variant> keys;
  keys.reserve(entries_.size());
  for (const auto& e : entries_) keys.push_back(e.first);
  return keys;
}

std::vector<Variant> Dictionary::Values() const {
  std::vector<Variant> values;
  values.reserve(entries_.size());
  for (const auto& e : entries_) values.push_back(e.second);
  return values;
}

// Linear scan returning the first match, so each lookup takes time proportional to the number of
// entries.
int Dictionary::IndexOf(const Variant& key) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].first == key) return static_cast<int>(i);
  }
  return -1;
}

Variant Dictionary::Value(const Variant& key) const {
  const int i = IndexOf(key);
  // A missing key raises OutOfBoundsException with the key's StringValue in the message; Lookup
  // returns a default instead.
  if (i < 0)
    throw OutOfBoundsException(QStringLiteral("KeyNotFound: the dictionary has no key \"%1\"").arg(key.StringValue()));
  return entries_[static_cast<size_t>(i)].second;
}

// An existing key keeps its position and takes the new value; a new key is appended at the end.
void Dictionary::SetValue(const Variant& key, const Variant& value) {
  const int i = IndexOf(key);
  if (i >= 0) {
    entries_[static_cast<size_t>(i)].second = value;
  } else {
    entries_.emplace_back(key, value);
  }
}

Variant Dictionary::Lookup(const Variant& key, const Variant& defaultValue) const {
  const int i = IndexOf(key);
  return i < 0 ? defaultValue : entries_[static_cast<size_t>(i)].second;
}

bool Dictionary::HasKey(const Variant& key) const { return IndexOf(key) >= 0; }

void Dictionary::Remove(const Variant& key) {
  const int i = IndexOf(key);
  // Erasing keeps the order of later entries; a missing key changes nothing.
  if (i >= 0) entries_.erase(entries_.begin() + i);
}

}  // namespace fw
