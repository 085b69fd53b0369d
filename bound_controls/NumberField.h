#pragma once
// VURov::NumberField: a bound text field for numbers. It shows its number in a display format built
// from the current locale, filters the keys typed, checks a range when it loses the focus, and hands
// its value to the connection as a Double (Number).
//
// A number loaded from the database is written as positional locale text: the locale's decimal
// separator, no grouping, never an exponent; whole numbers as their exact digits (NumberText).
// Number reads the locale's decimal separator back as the decimal point, so loading and reading give
// the stored value again in any locale. NaN and the infinities are shown as "NaN", "Infinity" and
// "-Infinity".
//
// The key filter takes a key only when the text it leaves can begin a number: digits (with decimal
// places, one decimal separator), and a "-" only at the start with no other "-" behind it; nothing is
// typed in front of a leading "-" unless the selection covers it. A text without a digit (a lone "-"
// or separator) holds no value: a mandatory field refuses the save, any other gives what an empty
// field gives.
//
// A field without decimal places gives whole numbers as exact 64-bit integers, and its key filter
// takes no more whole-number digits than its display format has positions. While the field still
// shows the text a stored value was shown as, it gives nothing to compare or write: the stored value
// stands as it is.
//
// Exact numbers: a server's numeric, decimal and money cells, and unsigned integers above the signed
// 64-bit range, come as their digits (a String, framework/core/Decimal.h). The field shows those
// digits, its display format places them without a double in between, and on such a column of a
// server (numeric, decimal, money or integer) it gives what the user typed as its digits too: a whole
// number within 64 bits as an Int64, anything else as the digits' String, which the server reads
// exactly (or refuses with its message). A floating column and every SQLite column take a Double.
//
// Pasted and dropped texts (Ctrl+V and the other paste keys, the Edit menu's Paste, the field's
// context menu, a drop, a middle click: the framework's text field sends each to InsertPastedText)
// lose the white space at either end, then the locale's grouping separators and currency symbol, and
// are then taken only when the key filter would have let a user type what remains, key by key, at
// that place; otherwise the field keeps its text, as for a swallowed key.

#include <QString>
#include <optional>

#include "bound_controls/TextField.h"
#include "framework/core/Event.h"
#include "framework/core/Variant.h"

namespace VURov {

class NumberField : public TextField {
 public:
  enum class NumberTypes : int { Plain = 0, Currency = 1, Percent = 2, Custom = 3 };
  // Codes of the Error event.
  enum ErrorCode { GreaterThanMaximum = 1, LessThanMinimum = 2 };

  explicit NumberField(QWidget* parent = nullptr);

  // --- designed properties, in declaration order ---
  NumberTypes Type = NumberTypes::Plain;
  // Group the whole-number digits with the locale's grouping separator.
  bool ThousandsSeparator = false;
  // Digits after the decimal separator, shown and accepted.
  int DecimalPlaces = 0;
  // The range checked when the field loses the focus; no check while the two are equal.
  double MinimumValue = 0;
  double MaximumValue = 0;

  // Raised with a code above when the range check fails; returns the text to show ("" shows nothing).
  fw::Event<QString(int code)> Error;

  // The field's text read as a number: every character but "-", the digits and the locale's decimal
  // separator is dropped, and that separator is read as the decimal point; 0 when no digit is left.
  virtual double Number() const;
  // The display format for the field's Format, from Type, ThousandsSeparator, DecimalPlaces and the
  // current locale: the pattern, ";\-", the pattern.
  virtual QString NumericTypeFormat() const;

  // The text a stored value is shown as (see the file comment). A percent field shows the value
  // times 100, rounded to 15 significant digits (NULL as 0). Otherwise NULL gives "" and text that is
  // no number stays as it is.
  static QString NumberText(const fw::Variant& stored, bool percent);
  // A double as positional text in the current locale: shortest digits that read back as the same
  // value, the locale's decimal separator, no grouping, no exponent.
  static QString PositionalText(double value);

  // No row shows "0"; a stored value is shown as NumberText gives it.
  void ShowColumnValue(const ShownColumn* shown) override;
  // A percent field shows percent points and gives the fraction; a field without decimal places
  // gives a whole number as an Int64; on a server's numeric, decimal, money or integer column the
  // typed digits exactly (see the file comment); nothing while the field shows a loaded value
  // untouched.
  std::optional<fw::Variant> ColumnValue(const ValueRequest& request) const override;
  // Whether the field holds a value: a digit in its text, or the text a stored value was shown as,
  // untouched and not empty.
  bool HasValue() const override;
  // After a save the text shown stands for the stored value, as a loaded one does.
  void KeepShownAsStored(const ShownColumn* /*stored*/) override { shownText_ = Text(); }

  // A pasted or dropped text, without white space at its ends nor the locale's grouping separators
  // and currency symbol, in place of the selection when the key filter would take each of its
  // characters typed there; otherwise nothing changes.
  void InsertPastedText(const QString& text) override;

  // The field's text read as an exact whole number, as Number reads it (0 when no digit is left);
  // nothing when the text holds the decimal separator or its number is beyond 64 bits.
  std::optional<qint64> WholeNumber() const;
  // The text's digits and minus signs, its decimal separator as ".", everything else left out; empty
  // when the text holds no digit.
  QString NumberCharacters() const;
  // The number Number reads, as exact digits (framework/core/Decimal.h): the plain number the
  // characters Number keeps begin with; "0" when they begin with none.
  QString ExactNumber() const;
  // The digit positions ("#" and "0") before the decimal separator in the first section of a display
  // format; 0 when there are none.
  static int WholeNumberPositions(const QString& format, const QString& separator);

 protected:
  void OnOpening() override;
  bool OnKeyDown(const QString& key) override;
  void OnFocusLost() override;
  // Every paste and drop reaches InsertPastedText.
  bool TakesPastedTextItself() const override { return true; }

 private:
  // The key filter; True swallows the key.
  bool FilterKey(const QString& key) const;
  // The key filter's rules for a key typed into `text` with the selection (or the caret, at length 0)
  // given; True swallows the key.
  bool SwallowsKey(const QString& key, const QString& text, int selectionStart, int selectionLength) const;
  // Whether the column of the request takes exact digits rather than a double (see the file comment).
  bool TakesExactDigits(const ValueRequest& request) const;
  // The deferred part of leaving the field: the range check (skipped while disabled or while the
  // window closes), then the field's own FocusLost.
  void FinishFocusLost();
  void RangeCheck();

  // The text the loaded row's value was shown as; nothing for a new row or no row.
  std::optional<QString> shownText_;
};

}  // namespace VURov
