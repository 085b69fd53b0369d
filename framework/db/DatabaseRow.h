#pragma once
// A row to insert (Database::AddRow). Its columns are created when first assigned and found
// ignoring case; a second assignment to the same name replaces the value. A column that was never
// assigned reads as Nil; no column of a new row has a type (0).

#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "framework/db/DatabaseColumn.h"

namespace fw {

class DatabaseRow;
using DatabaseRowPtr = std::shared_ptr<DatabaseRow>;

class DatabaseRow {
 public:
  DatabaseRow();
  DatabaseRow(const DatabaseRow&) = delete;
  DatabaseRow& operator=(const DatabaseRow&) = delete;

  static DatabaseRowPtr Create() { return std::make_shared<DatabaseRow>(); }

  // The column of that name; assigning its value creates it.
  DatabaseColumn Column(const QString& name);
  bool HasColumn(const QString& name) const;
  // The assigned columns in the order of their first assignment (0-based).
  int ColumnCount() const;
  int LastColumnIndex() const { return ColumnCount() - 1; }
  DatabaseColumn ColumnAt(int index);  // raises DatabaseException out of range
  // Names and values in assignment order.
  std::vector<std::pair<QString, Variant>> Columns() const;

 private:
  class Store;
  std::shared_ptr<Store> store_;
};

}  // namespace fw
