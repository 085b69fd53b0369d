#pragma once
// The log's schema, read from resources/schema.sql (the file the build makes the template from), so
// every test database of the log follows a change of the schema.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace testsupport {

// The statements of resources/schema.sql, ready for sqlite3_exec.
inline const char* TrackingSchema() {
  static const QByteArray sql = [] {
    QFile file(QStringLiteral(VANTREL_SOURCE_DIR "/resources/schema.sql"));
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read the schema %s", qPrintable(file.fileName()));
    return file.readAll();
  }();
  return sql.constData();
}

}  // namespace testsupport
