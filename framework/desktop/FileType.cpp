/*
 * Keeps a process-wide list of FileType snapshots and turns filter text into Qt file-dialog
 * filters. A type joins the list the first time ToString runs on it. Registered looks types up
 * there by name. DialogFilters builds "Name (*.ext)" strings and a default suffix from those
 * lookups, or passes Qt filter strings through unchanged.
 */
#include "framework/desktop/FileType.h"

#include <QList>
#include <QRegularExpression>

#include "framework/core/Text.h"

namespace fw {

namespace {

// A function-local static, so the list is created on first use and shared by every FileType call.
QList<FileTypePtr>& Registry() {
  static QList<FileTypePtr> types;
  return types;
}

}  // namespace

QStringList FileType::ExtensionList() const {
  QStringList out;
  // Example: "*.sqlite; .db,txt" gives sqlite, db and txt. Leading stars, then leading points, are
  // stripped, and parts left empty are dropped.
  for (QString e : extensions_.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
    e = e.trimmed();
    while (e.startsWith(QLatin1Char('*'))) e.remove(0, 1);
    while (e.startsWith(QLatin1Char('.'))) e.remove(0, 1);
    if (!e.isEmpty()) out.append(e);
  }
  return out;
}

QString FileType::FilterText() const {
  QStringList patterns;
  for (const QString& e : ExtensionList()) patterns.append(QStringLiteral("*.") + e);
  // A type with no extensions matches every file, e.g. "Data (*)".
  if (patterns.isEmpty()) patterns.append(QStringLiteral("*"));
  return name_ + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString FileType::ToString() const {
  // Registers a snapshot of the type the first time its text is taken.
  for (const FileTypePtr& t : Registry())
    if (Text::SameName(t->name_, name_)) return name_;
  // The copy is taken now, so later changes to this object never reach the registered entry, and a
  // second type of the same name in any letter case is not added.
  Registry().append(std::make_shared<FileType>(*this));
  return name_;
}

FileTypePtr FileType::Registered(const QString& name) {
  const QString n = name.trimmed();
  for (const FileTypePtr& t : Registry())
    if (Text::SameName(t->name_, n)) return t;
  return nullptr;
}

QStringList FileType::DialogFilters(const QString& filter, QString* defaultSuffix) {
  QStringList out;
  QString suffix;
  // Example: "Images (*.png *.jpg);;All (*)" yields two filters and the suffix png, while
  // "Database;Unknown" keeps only the registered Database and skips the unknown name.
  if (filter.contains(QLatin1String("(*"))) {
    // Qt filter strings already.
    out = filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    static const QRegularExpression firstExt(QStringLiteral("\\(\\*\\.([^ )]+)"));
    const auto m = firstExt.match(filter);
    if (m.hasMatch()) suffix = m.captured(1);
  } else {
    for (const QString& part : filter.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      if (FileTypePtr t = Registered(part)) {
        out.append(t->FilterText());
        if (suffix.isEmpty() && !t->ExtensionList().isEmpty()) suffix = t->ExtensionList().first();
      }
    }
  }
  if (out.isEmpty()) out.append(QStringLiteral("All Files (*)"));
  if (defaultSuffix) *defaultSuffix = suffix;
  return out;
}

void FileType::ClearRegistry() { Registry().clear(); }

}  // namespace fw
