/*
 * Keeps a new row's columns as name and value pairs, in the order of first assignment, behind the
 * ColumnStore that all of its DatabaseColumn handles share. Handles ignore the position they carry
 * and find their column by name, so a handle keeps working after other columns are added.
 */
#include "framework/db/DatabaseRow.h"

#include "framework/core/Exceptions.h"
#include "framework/core/Text.h"
#include "framework/db/DatabaseTypes.h"

namespace fw {

class DatabaseRow::Store : public detail::ColumnStore {
 public:
  std::vector<std::pair<QString, Variant>> columns;

  // A linear search using Text::SameName. Assignment adds an entry only when no match exists, so
  // the first match is the only one.
  int Find(const QString& name) const {
    for (size_t i = 0; i < columns.size(); ++i)
      if (Text::SameName(columns[i].first, name)) return static_cast<int>(i);
    return -1;
  }
  Variant ReadValue(int, const QString& name) const override {
    const int i = Find(name);
    return i < 0 ? Variant() : columns[static_cast<size_t>(i)].second;
  }
  void WriteValue(int, const QString& name, const Variant& value) override {
    // This is checked before conversion, so a nameless write leaves the row unchanged; a value
    // that StorageValue refuses likewise adds no column.
    if (name.isEmpty()) throw DatabaseException(QStringLiteral("A column of a row needs a name."));
    Variant stored = StorageValue(value);
    const int i = Find(name);
    if (i < 0)
      columns.emplace_back(name, std::move(stored));
    else
      columns[static_cast<size_t>(i)].second = std::move(stored);
  }
  QString ColumnName(int, const QString& name) const override {
    const int i = Find(name);
    // Returns the spelling of the first assignment, so a handle asked for under another spelling
    // reports the stored one; an unassigned name is returned as asked.
    return i < 0 ? name : columns[static_cast<size_t>(i)].first;
  }
  int ColumnTypeCode(int, const QString&) const override { return ColumnTypes::Null; }
};

DatabaseRow::DatabaseRow() : store_(std::make_shared<Store>()) {}

DatabaseColumn DatabaseRow::Column(const QString& name) { return DatabaseColumn(store_, -1, name); }

bool DatabaseRow::HasColumn(const QString& name) const { return store_->Find(name) >= 0; }

int DatabaseRow::ColumnCount() const { return static_cast<int>(store_->columns.size()); }

DatabaseColumn DatabaseRow::ColumnAt(int index) {
  if (index < 0 || index >= ColumnCount())
    throw DatabaseException(QStringLiteral("The row has no column at index %1.").arg(index));
  return DatabaseColumn(store_, index, store_->columns[static_cast<size_t>(index)].first);
}

std::vector<std::pair<QString, Variant>> DatabaseRow::Columns() const { return store_->columns; }

}  // namespace fw
