/*
 * Holds a buffered query result as one flat, row-major vector of cells, with a cursor naming the
 * current row. Each DatabaseColumn handed out shares the Store, so its reads and writes always act
 * on whatever row the cursor is on. EditRow records the current row and finds the source table's
 * key columns among the result; column assignments change the buffered cells, and SaveRow sends
 * only the assigned columns to the writer, keyed by the values as first read. Moving to another
 * row cancels an unsaved edit and restores the row. Close frees the cells and the writer, after
 * which reading, moving and editing raise.
 */
#include "framework/db/RowSet.h"

#include <QStringList>
#include <algorithm>

#include "framework/core/Exceptions.h"
#include "framework/core/Text.h"
#include "framework/db/DatabaseTypes.h"

namespace fw {

// A shared_ptr shares this store between the RowSet and every DatabaseColumn it gives out, so a
// column object stays tied to the set's cursor.
class RowSet::Store : public detail::ColumnStore {
 public:
  std::vector<detail::ResultColumn> columns;
  // Cell (r, c) sits at r * column count + c; with 3 columns, row 2 column 1 is index 7.
  std::vector<Variant> cells;
  std::shared_ptr<detail::RowWriter> writer;
  int rowCount = 0;
  // The cursor runs from -1 (before the first row) to rowCount (after the last); only 0 to
  // rowCount - 1 is a current row.
  int cursor = 0;
  bool closed = false;

  // Edit mode: the source table, the key columns (result positions), the row as it was read and
  // the positions assigned since EditRow.
  bool editing = false;
  QString editSchema;
  QString editTable;
  std::vector<int> keyColumns;
  std::vector<Variant> original;
  // BeginEdit gives this one flag per column; Save sends only the flagged columns.
  std::vector<bool> assigned;

  int columnCount() const { return static_cast<int>(columns.size()); }

  void CheckOpen() const {
    if (closed) throw DatabaseException(QStringLiteral("The row set is closed."));
  }
  void CheckColumn(int index) const {
    CheckOpen();
    if (index < 0 || index >= columnCount())
      throw DatabaseException(QStringLiteral("The row set has no column at index %1.").arg(index));
  }
  bool HasCurrentRow() const { return cursor >= 0 && cursor < rowCount; }
  void CheckCurrentRow() const {
    CheckOpen();
    if (!HasCurrentRow()) throw DatabaseException(QStringLiteral("The row set has no current row."));
  }
  Variant& Cell(int row, int column) {
    return cells[static_cast<size_t>(row) * columns.size() + static_cast<size_t>(column)];
  }
  const Variant& Cell(int row, int column) const {
    return cells[static_cast<size_t>(row) * columns.size() + static_cast<size_t>(column)];
  }

  // Names are compared with Text::SameName; the first match wins and -1 means none.
  int Find(const QString& name) const {
    for (int i = 0; i < columnCount(); ++i)
      if (Text::SameName(columns[static_cast<size_t>(i)].name, name)) return i;
    return -1;
  }

  // Leaves edit mode, putting back the values read when assignments were not saved.
  void CancelEdit() {
    if (!editing) return;
    if (HasCurrentRow() && !original.empty())
      for (int c = 0; c < columnCount(); ++c) Cell(cursor, c) = original[static_cast<size_t>(c)];
    editing = false;
    original.clear();
    assigned.clear();
  }
  void MoveTo(int row) {
    CheckOpen();
    // The edit is cancelled only when the row changes, so moving to the same row keeps pending
    // assignments.
    if (row != cursor) CancelEdit();
    cursor = row;
  }

  // True for a column read from the table being edited; expression columns have an empty origin
  // and are never writable.
  bool IsSourceColumn(int index) const {
    const detail::ResultColumn& c = columns[static_cast<size_t>(index)];
    return !c.origin.isEmpty() && c.table == editTable && c.schema == editSchema;
  }

  void BeginEdit() {
    CheckOpen();
    if (rowCount == 0) throw DatabaseException(QStringLiteral("The row set has no rows to edit."));
    CheckCurrentRow();
    if (editing) return;
    if (!writer)
      throw DatabaseException(QStringLiteral("These rows cannot be edited: they were not read from a table."));
    QString schema, table;
    // Every column with an origin must come from one table and schema; expression columns are
    // skipped.
    for (const detail::ResultColumn& c : columns) {
      if (c.origin.isEmpty()) continue;
      if (table.isEmpty()) {
        schema = c.schema;
        table = c.table;
      } else if (c.table != table || c.schema != schema) {
        throw DatabaseException(
            QStringLiteral("These rows cannot be edited: their columns come from more than one table."));
      }
    }
    if (table.isEmpty())
      throw DatabaseException(QStringLiteral("These rows cannot be edited: no column comes from a table."));
    editSchema = schema;
    editTable = table;

    std::vector<int> keys;
    QStringList keyNames;
    for (const QString& pk : writer->PrimaryKey(schema, table)) keyNames << pk;
    // A table with no primary key is keyed by a column named rowid, which then must be among the
    // source columns.
    if (keyNames.isEmpty()) keyNames << QStringLiteral("rowid");
    for (const QString& keyName : keyNames) {
      int found = -1;
      for (int i = 0; i < columnCount() && found < 0; ++i)
        if (IsSourceColumn(i) && Text::SameName(columns[static_cast<size_t>(i)].origin, keyName)) found = i;
      if (found < 0)
        throw DatabaseException(
            QStringLiteral("These rows cannot be edited: the key column %1 of table %2 is not among them.")
                .arg(keyName, table));
      keys.push_back(found);
    }
    keyColumns = std::move(keys);
    // Records the current row; for cursor 2 with 3 columns this copies cells 6 to 8.
    original.assign(cells.begin() + static_cast<std::ptrdiff_t>(cursor) * columnCount(),
                    cells.begin() + static_cast<std::ptrdiff_t>(cursor + 1) * columnCount());
    assigned.assign(columns.size(), false);
    editing = true;
  }

  void Save() {
    CheckOpen();
    if (!editing) throw DatabaseException(QStringLiteral("The row set is not in edit mode."));
    CheckCurrentRow();
    std::vector<std::pair<QString, Variant>> assignments;
    for (int c = 0; c < columnCount(); ++c) {
      if (!assigned[static_cast<size_t>(c)]) continue;
      const QString& origin = columns[static_cast<size_t>(c)].origin;
      // Two result columns from the same table column give one assignment, the later column's
      // value overwriting the earlier.
      auto same = std::find_if(assignments.begin(), assignments.end(),
                               [&](const auto& a) { return Text::SameName(a.first, origin); });
      if (same != assignments.end())
        same->second = Cell(cursor, c);
      else
        assignments.emplace_back(origin, Cell(cursor, c));
    }
    std::vector<std::pair<QString, Variant>> key;
    // The key takes the values as first read, so a row whose key column was assigned is still
    // found by its old key.
    for (int k : keyColumns) key.emplace_back(columns[static_cast<size_t>(k)].origin, original[static_cast<size_t>(k)]);
    const qint64 changed = writer->UpdateRow(editSchema, editTable, assignments, key);
    // When no row changes, this raises and edit mode stays on, so the assignments remain for
    // another try or for cancelling by moving.
    if (changed == 0)
      throw DatabaseException(
          QStringLiteral("The row could not be saved: it no longer exists in table %1.").arg(editTable));
    editing = false;
    original.clear();
    assigned.clear();
  }

  // detail::ColumnStore
  Variant ReadValue(int index, const QString&) const override {
    CheckColumn(index);
    CheckCurrentRow();
    return Cell(cursor, index);
  }
  void WriteValue(int index, const QString&, const Variant& value) override {
    CheckColumn(index);
    CheckCurrentRow();
    if (!editing)
      throw DatabaseException(
          QStringLiteral("The row set is not in edit mode: call EditRow before assigning a column."));
    if (!IsSourceColumn(index))
      throw DatabaseException(QStringLiteral("The column %1 cannot be changed: it is not a column of table %2.")
                                  .arg(columns[static_cast<size_t>(index)].name, editTable));
    // The value is stored as StorageValue converts it, and that converted value is what Save
    // sends.
    Cell(cursor, index) = StorageValue(value);
    assigned[static_cast<size_t>(index)] = true;
  }
  QString ColumnName(int index, const QString&) const override {
    CheckColumn(index);
    return columns[static_cast<size_t>(index)].name;
  }
  int ColumnTypeCode(int index, const QString&) const override {
    CheckColumn(index);
    const detail::ResultColumn& c = columns[static_cast<size_t>(index)];
    // A column from a table, or one with a declared type, is typed by that declared type alone.
    if (!c.origin.isEmpty() || !c.declaredType.isEmpty()) return fw::ColumnTypeCode(c.declaredType);
    // An expression has no declared type: its value in the current row (else the first) decides.
    const int row = HasCurrentRow() ? cursor : 0;
    if (row >= rowCount) return fw::ColumnTypeCode(QString());
    switch (Cell(row, index).type()) {
      case Variant::Type::Int64: return fw::ColumnTypeCode(QStringLiteral("BIGINT"));
      case Variant::Type::Double: return fw::ColumnTypeCode(QStringLiteral("DOUBLE"));
      case Variant::Type::String: return fw::ColumnTypeCode(QStringLiteral("TEXT"));
      case Variant::Type::Bytes: return fw::ColumnTypeCode(QStringLiteral("BLOB"));
      default: return fw::ColumnTypeCode(QString());
    }
  }
};

// The cell count must be a multiple of the column count: 6 cells and 3 columns give 2 rows. With
// no columns the cells are dropped and there are 0 rows. The cursor starts at 0, so a non-empty
// set stands on its first row.
RowSet::RowSet(std::vector<detail::ResultColumn> columns, std::vector<Variant> cells,
               std::shared_ptr<detail::RowWriter> writer)
    : store_(std::make_shared<Store>()) {
  store_->columns = std::move(columns);
  store_->cells = std::move(cells);
  store_->writer = std::move(writer);
  if (!store_->columns.empty()) {
    if (store_->cells.size() % store_->columns.size() != 0)
      throw DatabaseException(QStringLiteral("A row set needs the same number of cells in every row."));
    store_->rowCount = static_cast<int>(store_->cells.size() / store_->columns.size());
  } else {
    store_->cells.clear();
  }
}

RowSet::~RowSet() = default;

DatabaseColumn RowSet::Column(const QString& name) {
  store_->CheckOpen();
  const int i = store_->Find(name);
  if (i < 0) throw DatabaseException(QStringLiteral("The row set has no column named \"%1\".").arg(name));
  return DatabaseColumn(store_, i, store_->columns[static_cast<size_t>(i)].name);
}

DatabaseColumn RowSet::ColumnAt(int index) {
  store_->CheckColumn(index);
  return DatabaseColumn(store_, index, store_->columns[static_cast<size_t>(index)].name);
}

int RowSet::ColumnType(int index) const { return store_->ColumnTypeCode(index, QString()); }

int RowSet::ColumnCount() const {
  store_->CheckOpen();
  return store_->columnCount();
}

int RowSet::RowCount() const {
  store_->CheckOpen();
  return store_->rowCount;
}

void RowSet::MoveToFirstRow() { store_->MoveTo(0); }

void RowSet::MoveToPreviousRow() {
  store_->CheckOpen();
  // Clamped at -1, so moving back from before the first row stays there.
  store_->MoveTo(std::max(store_->cursor - 1, -1));
}

void RowSet::MoveToNextRow() {
  store_->CheckOpen();
  // Clamped at rowCount, so moving past the end stays after the last row.
  store_->MoveTo(std::min(store_->cursor + 1, store_->rowCount));
}

void RowSet::MoveToLastRow() {
  store_->CheckOpen();
  // On an empty set this moves to 0, which equals rowCount, so AfterLastRow reports true.
  store_->MoveTo(std::max(store_->rowCount - 1, 0));
}

bool RowSet::AfterLastRow() const {
  store_->CheckOpen();
  // An empty set is always after its last row, whatever the cursor.
  return store_->rowCount == 0 || store_->cursor >= store_->rowCount;
}

bool RowSet::BeforeFirstRow() const {
  store_->CheckOpen();
  return store_->cursor < 0;
}

void RowSet::EditRow() { store_->BeginEdit(); }

bool RowSet::IsEditing() const { return !store_->closed && store_->editing; }

void RowSet::SaveRow() { store_->Save(); }

// A second Close does nothing. Pending assignments are dropped without being restored, since the
// cells are freed.
void RowSet::Close() {
  if (store_->closed) return;
  store_->closed = true;
  store_->editing = false;
  store_->cells.clear();
  store_->cells.shrink_to_fit();
  store_->original.clear();
  store_->rowCount = 0;
  store_->writer.reset();
}

bool RowSet::IsClosed() const { return store_->closed; }

// Dereferencing moves the shared cursor, cancelling an unsaved edit when the row differs, and
// returns the same RowSet for each row.
RowSet& RowSet::Iterator::operator*() const {
  rows_->store_->MoveTo(row_);
  return *rows_;
}

RowSet::Iterator RowSet::begin() {
  store_->CheckOpen();
  return Iterator(this, 0);
}

// The end iterator stands at rowCount, one past the last row.
RowSet::Iterator RowSet::end() {
  store_->CheckOpen();
  return Iterator(this, store_->rowCount);
}

}  // namespace fw
