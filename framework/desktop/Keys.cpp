/*
 * Translates a Qt key press into the text a KeyDown handler gets. Navigation and editing keys
 * become one of the Keys codes, printable input becomes the typed text, and a press that is not
 * reported becomes an empty text.
 */
#include "framework/desktop/Keys.h"

#include <QKeyEvent>

namespace fw::Keys {

QString FromKeyEvent(const QKeyEvent* event) {
  if (!event) return {};
  const Qt::KeyboardModifiers mods = event->modifiers();
  // Shortcuts pass untouched; AltGr arrives as Ctrl+Alt on some layouts and does produce text.
  const bool altGr = (mods & Qt::ControlModifier) && (mods & Qt::AltModifier) && !event->text().isEmpty() &&
                     event->text().at(0).isPrint();
  // Ctrl+Alt with printable text counts as AltGr typing and goes on; any other Ctrl or Meta press
  // ends here with an empty result.
  if (((mods & Qt::ControlModifier) || (mods & Qt::MetaModifier)) && !altGr) return {};
  switch (event->key()) {
    case Qt::Key_Home: return Text(Home);
    case Qt::Key_Enter: return Text(Enter);
    case Qt::Key_End: return Text(End);
    case Qt::Key_Backspace: return Text(Backspace);
    case Qt::Key_Tab:
    // Shift+Tab gives the same Tab code, since the shift is not encoded.
    case Qt::Key_Backtab: return Text(Tab);
    case Qt::Key_PageUp: return Text(PageUp);
    case Qt::Key_PageDown: return Text(PageDown);
    case Qt::Key_Return: return Text(Return);
    case Qt::Key_Escape: return Text(Escape);
    case Qt::Key_Left: return Text(Left);
    case Qt::Key_Right: return Text(Right);
    case Qt::Key_Up: return Text(Up);
    case Qt::Key_Down: return Text(Down);
    case Qt::Key_Delete: return Text(Delete);
    default: break;
  }
  const QString text = event->text();
  if (text.isEmpty()) return {};
  // Text holding any non-printing character other than whitespace is dropped whole rather than
  // passed on in part.
  for (const QChar c : text)
    if (!c.isPrint() && !c.isSpace()) return {};
  return text;
}

}  // namespace fw::Keys
