#pragma once
// A forward-only source of the rows a prepared statement gives: one row at a time, in order, with no
// copy of the result kept beside whoever reads it. Where a result can be large and is read once in
// order (filling a list), it stands in for the buffered RowSet.
//
// The source holds the statement (and its bound values) until it is closed or destroyed. On SQLite the
// rows are stepped from the engine as they are asked for; a statement of another class is run at once
// into a RowSet that the source then reads. Every failure raises DatabaseException.

#include <QString>
#include <memory>
#include <vector>

#include "framework/core/Variant.h"
#include "framework/db/PreparedStatement.h"

namespace fw {

class RowSource {
 public:
  virtual ~RowSource() = default;
  RowSource(const RowSource&) = delete;
  RowSource& operator=(const RowSource&) = delete;

  int ColumnCount() const { return static_cast<int>(names_.size()); }
  QString ColumnName(int index) const { return names_.at(static_cast<size_t>(index)); }
  // The position of the column of that name, found ignoring case; an unknown name raises.
  int ColumnIndex(const QString& name) const;

  // Moves to the next row: False once the rows are used up (the source is then closed).
  virtual bool NextRow() = 0;
  // The current row's value in a column, as DatabaseColumn::Value gives it.
  virtual Variant ValueAt(int index) const = 0;
  // The same as text, as DatabaseColumn::StringValue gives it (NULL is "").
  virtual QString StringAt(int index) const { return ValueAt(index).StringValue(); }
  // Lets go of the statement (on SQLite: its read lock) before the rows are used up.
  virtual void Close() = 0;

 protected:
  RowSource() = default;
  std::vector<QString> names_;
};

using RowSourcePtr = std::unique_ptr<RowSource>;

// The rows of a statement with the values bound to it before: the streaming form of SelectSQL.
// Every placeholder must have a value.
RowSourcePtr SelectRows(const PreparedStatementPtr& statement);
// The rows of a buffered RowSet from its first row on, as a source (the RowSet's cursor moves).
RowSourcePtr RowsOf(const RowSetPtr& rows);

}  // namespace fw
