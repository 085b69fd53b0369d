#pragma once
// The framework's one-character key codes, as KeyDown handlers receive them.
// Printable keys arrive as their own text; Ctrl (and Meta) shortcuts and pastes are not reported.

#include <QChar>
#include <QString>

class QKeyEvent;

namespace fw::Keys {

inline constexpr char16_t Home = 1;
inline constexpr char16_t Enter = 3;  // the keypad's Enter key
inline constexpr char16_t End = 4;
inline constexpr char16_t Backspace = 8;
inline constexpr char16_t Tab = 9;
inline constexpr char16_t PageUp = 11;
inline constexpr char16_t PageDown = 12;
inline constexpr char16_t Return = 13;
inline constexpr char16_t Escape = 27;
inline constexpr char16_t Left = 28;
inline constexpr char16_t Right = 29;
inline constexpr char16_t Up = 30;
inline constexpr char16_t Down = 31;
inline constexpr char16_t Delete = 127;

// The key code text of one code above.
inline QString Text(char16_t code) { return QString(QChar(code)); }

// The text a KeyDown handler receives for a key press, or an empty text when the press is not
// reported at all (modifier keys alone, function keys, Ctrl/Meta shortcuts).
QString FromKeyEvent(const QKeyEvent* event);

}  // namespace fw::Keys
