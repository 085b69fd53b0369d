#include "binding/LocalizedMessage.h"

namespace VURov {

QString LocalizedMessage(const QString& messageTemplate, const QStringList& values) {
  QString text = messageTemplate;
  for (qsizetype i = 0; i < values.size(); ++i) {
    // Left to right and without overlap; a replacement is not searched again for the same number,
    // but a later number does see placeholders that an earlier value brought in.
    const QString placeholder = QStringLiteral("<$%1>").arg(i + 1);
    text.replace(placeholder, values[i], Qt::CaseSensitive);
  }
  return text;
}

}  // namespace VURov
