#pragma once
// The rows a query gave, buffered: the row count is known and the cursor moves both ways.
//
// A row set read from one table with its primary key among its columns is editable: EditRow puts
// the current row in edit mode, assignments to its columns are kept, and SaveRow writes the
// assigned columns back with an UPDATE by the row's key. SaveRow raises when the row set is not in
// edit mode or the row no longer exists. After Close every use raises DatabaseException.

#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "framework/core/Variant.h"
#include "framework/db/DatabaseColumn.h"

namespace fw {

class RowSet;
using RowSetPtr = std::shared_ptr<RowSet>;

namespace detail {

// A column of a result, as the database layer describes it.
struct ResultColumn {
  QString name;          // the name the query gives the column
  QString declaredType;  // the declared type of its source column; empty for an expression
  QString schema;        // the source column's schema, table and name; empty for an expression
  QString table;
  QString origin;
};

// The database side through which an edited row is saved.
class RowWriter {
 public:
  virtual ~RowWriter() = default;
  // The primary-key columns of schema.table in key order; empty when the table declares none.
  virtual std::vector<QString> PrimaryKey(const QString& schema, const QString& table) = 0;
  // Sets the assigned columns of the rows whose key columns hold the key values; returns the
  // number of rows changed. With no assignment it counts the rows with that key.
  virtual qint64 UpdateRow(const QString& schema, const QString& table,
                           const std::vector<std::pair<QString, Variant>>& assignments,
                           const std::vector<std::pair<QString, Variant>>& key) = 0;
};

}  // namespace detail

class RowSet {
 public:
  // Columns and their cells, row after row (cells.size() is a multiple of the column count).
  // A writer makes the rows editable.
  RowSet(std::vector<detail::ResultColumn> columns, std::vector<Variant> cells,
         std::shared_ptr<detail::RowWriter> writer = nullptr);
  ~RowSet();
  RowSet(const RowSet&) = delete;
  RowSet& operator=(const RowSet&) = delete;

  // The column of that name in the current row, found ignoring case; an unknown name raises.
  DatabaseColumn Column(const QString& name);
  DatabaseColumn ColumnAt(int index);  // 0-based
  int ColumnType(int index) const;     // 0-based, like ColumnAt
  int ColumnCount() const;
  int LastColumnIndex() const { return ColumnCount() - 1; }

  int RowCount() const;
  int RecordCount() const { return RowCount(); }

  // Moves stop one step beyond either end (AfterLastRow, BeforeFirstRow). Moving drops any
  // assignments of a row in edit mode that were not saved.
  void MoveToFirstRow();
  void MoveToPreviousRow();
  void MoveToNextRow();
  void MoveToLastRow();
  bool AfterLastRow() const;  // also True for a row set without rows
  bool BeforeFirstRow() const;

  // Puts the current row in edit mode; raises on a closed or empty row set, with no current row,
  // or when the rows are not those of one table with its primary key among the columns.
  void EditRow();
  bool IsEditing() const;
  void SaveRow();

  void Close();
  bool IsClosed() const;

  // Iteration visits every row in order and moves the cursor with it:
  //   for (RowSet& row : *rows) row.Column("Amount").IntegerValue();
  class Iterator {
   public:
    Iterator(RowSet* rows, int row) : rows_(rows), row_(row) {}
    RowSet& operator*() const;
    Iterator& operator++() {
      ++row_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return row_ != other.row_; }
    bool operator==(const Iterator& other) const { return row_ == other.row_; }

   private:
    RowSet* rows_;
    int row_;
  };
  Iterator begin();
  Iterator end();

 private:
  class Store;
  std::shared_ptr<Store> store_;
};

}  // namespace fw
