/*
 * Turns the executable's display name into the program's name, and hands an external address to
 * the system only after its form and scheme pass a check.
 */
#include "app/ProgramInfo.h"

#include <QUrl>

#include "framework/core/Services.h"
#include "framework/desktop/DesktopApplication.h"

namespace vantrel {

QString ProgramNameFromDisplayName(const QString& displayName) {
  static const QString extension = QStringLiteral(".exe");
  if (displayName.endsWith(extension, Qt::CaseInsensitive)) return displayName.chopped(extension.size());
  return displayName;
}

QString ProgramName() { return ProgramNameFromDisplayName(fw::App().ExecutableDisplayName()); }

bool OpenAddress(const QString& url) {
  const QUrl address(url, QUrl::StrictMode);
  const QString scheme = address.scheme().toLower();
  // Strict parsing rejects malformed text, and "HTTPS:" passes because the scheme is lowercased
  // first; "ftp:", or a text with no scheme, returns false.
  if (!address.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))) return false;
  return fw::SystemServices::Current().ShowURL(url);
}

}  // namespace vantrel
