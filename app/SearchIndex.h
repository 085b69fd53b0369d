#pragma once
// The index that lets a typed prefix of the date find its entries without reading the whole log.
// A log made before the index existed gets it once, after the main window has opened and filled its
// list: in a transaction of its own, without waiting for a lock. A locked or read-only file, or any
// other failure, leaves the log as it is; the next start tries again.

#include <QString>

namespace fw {
class SQLiteDatabase;
}

namespace VURov {
class TableConnection;
}

namespace vantrel {

// The index's name and its statement, as the template database has it.
extern const char* const kSearchIndexName;
extern const char* const kSearchIndexSql;

// Adds the index to the connection's database if it lacks it; True when the index is there after.
// Never raises for a database failure.
bool AddSearchIndex(fw::SQLiteDatabase& database);

// Waits until the connection's result list is filled (checked on the event loop), then adds the index
// once. Does nothing for a database that is not an SQLite file.
void AddSearchIndexWhenListed(VURov::TableConnection& connection);

}  // namespace vantrel
