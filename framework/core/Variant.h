#pragma once
// The framework's Variant and Dictionary.
//
// Equality, used everywhere: Nil equals only Nil; numbers (and Booleans, as 0 and 1) compare by value
// across Int64 and Double; a string equals a number only when the whole string (blanks trimmed) is a
// number of that value; strings compare exactly; date-times by value; pictures, dictionaries and
// object references by identity; bytes exactly.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "framework/core/DateTime.h"

namespace fw {

class Picture;
class Dictionary;
using PicturePtr = std::shared_ptr<Picture>;
using DictionaryPtr = std::shared_ptr<Dictionary>;

class Variant {
 public:
  enum class Type { Nil, Boolean, Int64, Double, String, DateTime, Picture, Bytes, Dictionary, Object };

  Variant() = default;
  Variant(std::nullptr_t) {}
  Variant(bool b) : v_(b) {}
  Variant(int i) : v_(static_cast<qint64>(i)) {}
  Variant(unsigned i) : v_(static_cast<qint64>(i)) {}
  Variant(long i) : v_(static_cast<qint64>(i)) {}
  Variant(long long i) : v_(static_cast<qint64>(i)) {}
  // Unsigned values beyond the Int64 range clamp to its largest value.
  Variant(unsigned long i) : v_(static_cast<qint64>(i > 9223372036854775807ULL ? 9223372036854775807ULL : i)) {}
  Variant(unsigned long long i) : v_(static_cast<qint64>(i > 9223372036854775807ULL ? 9223372036854775807ULL : i)) {}
  Variant(float d) : v_(static_cast<double>(d)) {}
  Variant(double d) : v_(d) {}
  Variant(const QString& s) : v_(s) {}
  Variant(const char* s) : v_(QString::fromUtf8(s)) {}
  Variant(const DateTime& d) : v_(d) {}
  Variant(PicturePtr p) {
    if (p) v_ = std::move(p);
  }
  Variant(const QByteArray& b) : v_(b) {}
  Variant(DictionaryPtr d) {
    if (d) v_ = std::move(d);
  }
  // A reference to an object (a control, a toolbar button, a segment); guarded, so a destroyed
  // object reads as Nil.
  Variant(QObject* o) {
    if (o) v_ = QPointer<QObject>(o);
  }
  // Any other pointer would silently become a Boolean; hold pictures and dictionaries by their
  // shared pointers instead.
  template <typename T>
  requires(!(std::is_base_of_v<QObject, T> && !std::is_const_v<T>)&&!std::is_same_v<std::remove_cv_t<T>, char>)
      Variant(T*)
  = delete;

  Type type() const;
  bool IsNil() const { return type() == Type::Nil; }
  bool IsNumeric() const { return type() == Type::Int64 || type() == Type::Double; }
  bool IsString() const { return type() == Type::String; }
  bool IsPicture() const { return type() == Type::Picture; }
  bool IsObject() const { return type() == Type::Object; }
  bool IsDictionary() const { return type() == Type::Dictionary; }

  // Conversions with the framework's rules: Nil gives "", 0, False; text converts by its leading number.
  QString StringValue() const;
  int IntegerValue() const;
  qint64 Int64Value() const;
  double DoubleValue() const;
  bool BooleanValue() const;
  DateTime DateTimeValue() const;   // invalid DateTime when not convertible
  PicturePtr PictureValue() const;  // nullptr unless the Variant holds a picture
  QByteArray BytesValue() const;    // bytes as stored; a string as UTF-8
  DictionaryPtr DictionaryValue() const;
  QObject* ObjectValue() const;  // nullptr unless it holds a live object
  template <typename T>
  T* ObjectAs() const {
    return dynamic_cast<T*>(ObjectValue());
  }

  friend bool operator==(const Variant& a, const Variant& b) { return a.Equals(b); }
  friend bool operator!=(const Variant& a, const Variant& b) { return !a.Equals(b); }
  bool Equals(const Variant& other) const;

  // The type's name as the framework shows it ("Nil", "Integer", "Double", "String", ...).
  QString TypeName() const;
  // Bridges to Qt's variant for models and settings: Nil is a null QVariant; pictures, dictionaries
  // and object references have no QVariant form and become null.
  QVariant ToQVariant() const;
  static Variant FromQVariant(const QVariant& value);

 private:
  std::variant<std::monostate, bool, qint64, double, QString, DateTime, PicturePtr, QByteArray, DictionaryPtr,
               QPointer<QObject>>
      v_;
};

// Keys are Variants, kept in insertion order; lookups use Variant equality.
class Dictionary {
 public:
  static DictionaryPtr Create() { return std::make_shared<Dictionary>(); }

  Variant Value(const Variant& key) const;  // raises OutOfBoundsException (KeyNotFound) when absent
  void SetValue(const Variant& key, const Variant& value);
  Variant Lookup(const Variant& key, const Variant& defaultValue) const;
  bool HasKey(const Variant& key) const;
  void Remove(const Variant& key);
  int KeyCount() const { return static_cast<int>(entries_.size()); }
  const std::vector<std::pair<Variant, Variant>>& Entries() const { return entries_; }
  std::vector<Variant> Keys() const;    // in insertion order
  std::vector<Variant> Values() const;  // in the order of their keys
  DictionaryPtr Clone() const { return std::make_shared<Dictionary>(*this); }
  void RemoveAll() { entries_.clear(); }

 private:
  int IndexOf(const Variant& key) const;
  std::vector<std::pair<Variant, Variant>> entries_;
};

}  // namespace fw
