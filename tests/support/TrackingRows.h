#pragma once
// The entries of a log file as text, to compare a copy with its original row by row.

#include <QString>
#include <QStringList>

#include "framework/db/SQLiteDatabase.h"

namespace testsupport {

// Every row of the table Tracking, all columns joined by "|", in key order; read without changing
// the file.
inline QStringList TrackingRows(const QString& file) {
  fw::SQLiteDatabase db(file);
  db.SetReadOnly(true);
  QStringList rows;
  auto set = db.SelectSQL(QStringLiteral("SELECT * FROM Tracking ORDER BY ID"));
  for (fw::RowSet& row : *set) {
    QStringList cells;
    for (int c = 0; c < row.ColumnCount(); ++c) cells << row.ColumnAt(c).StringValue();
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}

}  // namespace testsupport
