#pragma once
// Text helpers with the framework's rules. Positions are 0-based; "not found" is -1.
// Comparisons of names and captions ignore case unless a case-sensitive mode is asked for.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace fw::Text {

enum class CompareMode { CaseInsensitive, CaseSensitive };

// -1, 0 or 1, like the framework's String.Compare.
int Compare(const QString& a, const QString& b, CompareMode mode = CompareMode::CaseInsensitive);
// Equality of names, captions and action names: case ignored.
bool SameName(const QString& a, const QString& b);

// Blanks trimmed, an optional sign, digits with an optional fraction, an optional exponent.
// "1.", ".5", "-3", "+2e5" and " 7 " are numbers; "", "1,5", "0x10", "inf" and "1e" are not.
bool IsNumeric(const QString& text);

// Conversions in the C locale taking the leading number of the text (leading blanks skipped);
// 0 when the text does not start with a number. "12abc" gives 12, "3.7" gives 3.7, "x" gives 0.
double ToDouble(const QString& text);
// As ToDouble, but the given decimal separator is read as the decimal point (e.g. "," in de_DE).
double ToDouble(const QString& text, const QString& decimalSeparator);
// The leading whole number; a fraction is cut off ("3.9" gives 3, "-2.5" gives -2, "1e3" gives 1000);
// values beyond the 64-bit range clamp to it.
qint64 ToInt64(const QString& text);

// The shortest text that reads back as the same double, without a locale: 1 gives "1", 0.5 "0.5",
// 1e21 "1e+21". NaN and infinities give "NaN", "INF" and "-INF".
QString DoubleToString(double value);
QString Int64ToString(qint64 value);

// UTF-8 bytes as the text they hold, every character kept: a leading byte-order mark (U+FEFF) is a
// character of the text, where QString::fromUtf8 would drop it. Stored texts are read this way.
QString FromStoredUtf8(const char* bytes, qsizetype size);

QString Trim(const QString& text);                             // blanks and line ends
QString Trim(const QString& text, const QString& characters);  // any of these characters
QString TrimLeft(const QString& text);
QString TrimRight(const QString& text);
QString Lowercase(const QString& text);
QString Uppercase(const QString& text);
QString Titlecase(const QString& text);

// Splits at every occurrence of the separator (case-sensitive); the pieces are kept unchanged,
// empty pieces included. An empty text gives an empty list; an empty separator gives the characters.
QStringList Split(const QString& text, const QString& separator);
QString Join(const QStringList& parts, const QString& separator);
// Replaces every occurrence; the framework's ReplaceAll ignores case unless asked otherwise.
QString ReplaceAll(const QString& text, const QString& find, const QString& replacement,
                   CompareMode mode = CompareMode::CaseInsensitive);
QString Replace(const QString& text, const QString& find, const QString& replacement,
                CompareMode mode = CompareMode::CaseInsensitive);  // first occurrence only

// Position of find within text at or after start, 0-based; -1 when absent (and for an empty find).
int IndexOf(const QString& text, const QString& find, int start = 0, CompareMode mode = CompareMode::CaseInsensitive);
bool Contains(const QString& text, const QString& find, CompareMode mode = CompareMode::CaseInsensitive);
bool BeginsWith(const QString& text, const QString& find, CompareMode mode = CompareMode::CaseInsensitive);
bool EndsWith(const QString& text, const QString& find, CompareMode mode = CompareMode::CaseInsensitive);

// Substrings; out-of-range counts and positions are clamped, never raise.
QString Left(const QString& text, int count);
QString Right(const QString& text, int count);
QString Middle(const QString& text, int start);              // 0-based, to the end
QString Middle(const QString& text, int start, int length);  // 0-based
int Length(const QString& text);

// Texts are Unicode throughout and cross every boundary as UTF-8; kept for the callers that convert.
inline QString EncodeUTF8(const QString& text) { return text; }
inline QString DefineEncodingUTF8(const QString& text) { return text; }

// The system's line end.
inline QString EndOfLine() { return QStringLiteral("\n"); }

}  // namespace fw::Text
