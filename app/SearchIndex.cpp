/*
 * Adds a case-insensitive index on the tracking table's date column to an SQLite log that lacks
 * one, once the bound result list has finished filling. A single-shot timer owned by the
 * connection checks the list after one second, then every 200 ms while it is still filling. After
 * that it runs the index step once and removes itself.
 */
#include "app/SearchIndex.h"

#include <QPointer>
#include <QTimer>

#include "binding/TableConnection.h"
#include "bound_controls/QueryRowsListBox.h"
#include "framework/core/Exceptions.h"
#include "framework/db/SQLiteDatabase.h"
#include "framework/desktop/Guard.h"

namespace vantrel {

const char* const kSearchIndexName = "TrackingDateTimeNoCase";
const char* const kSearchIndexSql =
    "CREATE INDEX IF NOT EXISTS TrackingDateTimeNoCase ON Tracking(DateTime COLLATE NOCASE)";

namespace {
// The list's first fill starts with the connection's opening pass; the index waits until it is done.
constexpr int kFirstLookMs = 1000;
constexpr int kLookAgainMs = 200;
}  // namespace

bool AddSearchIndex(fw::SQLiteDatabase& database) {
  try {
    const fw::RowSetPtr found =
        database.SelectSQL(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                           QString::fromLatin1(kSearchIndexName));
    // A count above zero means an index with this name already exists, whatever its definition, so
    // nothing is created.
    if (found->ColumnAt(0).IntegerValue() > 0) return true;
    // An edit's transaction is open on this connection: its BEGIN fails, and the edit is left alone.
    database.ExecuteSQLWithoutWaiting(QStringLiteral("BEGIN IMMEDIATE"));
    try {
      database.ExecuteSQLWithoutWaiting(QString::fromLatin1(kSearchIndexSql));
      database.ExecuteSQLWithoutWaiting(QStringLiteral("COMMIT"));
    } catch (const fw::DatabaseException&) {
      try {
        // This closes the transaction this function opened; a failure here is ignored because
        // false is returned either way.
        database.ExecuteSQLWithoutWaiting(QStringLiteral("ROLLBACK"));
      } catch (const fw::DatabaseException&) {
      }
      return false;
    }
    return true;
  } catch (const fw::DatabaseException&) {
    return false;
  }
}

void AddSearchIndexWhenListed(VURov::TableConnection& connection) {
  auto* timer = new QTimer(&connection);
  timer->setSingleShot(true);
  timer->setInterval(kFirstLookMs);
  // The QPointer makes every check below see a destroyed connection as null.
  QObject::connect(timer, &QTimer::timeout, timer, [timer, c = QPointer<VURov::TableConnection>(&connection)] {
    fw::Guard([&] {
      VURov::QueryRowsListBox* list = c ? c->BoundQueryRowsListBox() : nullptr;
      if (list && list->IsFilling()) {
        timer->start(kLookAgainMs);
        return;
      }
      // deleteLater is used rather than delete because the timer is still inside its own timeout
      // signal.
      timer->deleteLater();
      if (auto* sqlite = c ? dynamic_cast<fw::SQLiteDatabase*>(c->Connection.get()) : nullptr) AddSearchIndex(*sqlite);
    });
  });
  timer->start();
}

}  // namespace vantrel
