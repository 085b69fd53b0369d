#include "framework/db/RowSource.h"

#include "framework/core/Exceptions.h"
#include "framework/core/Text.h"
#include "framework/db/RowSet.h"
#include "framework/db/SQLiteDatabase.h"

namespace fw {

namespace {

// A statement of a class that cannot stream: its buffered rows, read forward.
class BufferedRowSource : public RowSource {
 public:
  explicit BufferedRowSource(RowSetPtr rows) : rows_(std::move(rows)) {
    for (int c = 0; c < rows_->ColumnCount(); ++c) names_.push_back(rows_->ColumnAt(c).Name());
  }
  bool NextRow() override {
    if (!rows_) return false;
    if (started_) rows_->MoveToNextRow();
    started_ = true;
    if (!rows_->AfterLastRow()) return true;
    Close();
    return false;
  }
  Variant ValueAt(int index) const override {
    if (!rows_) throw DatabaseException(QStringLiteral("The row source is closed."));
    return rows_->ColumnAt(index).Value();
  }
  void Close() override { rows_.reset(); }

 private:
  RowSetPtr rows_;
  bool started_ = false;
};

}  // namespace

int RowSource::ColumnIndex(const QString& name) const {
  // Asked for once per row and field by a report: the name as the result gives it is found first.
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  for (size_t i = 0; i < names_.size(); ++i)
    if (Text::SameName(names_[i], name)) return static_cast<int>(i);
  throw DatabaseException(QStringLiteral("The row set has no column named \"%1\".").arg(name));
}

RowSourcePtr SelectRows(const PreparedStatementPtr& statement) {
  if (!statement) throw NilObjectException(QStringLiteral("statement"));
  if (auto sqlite = std::dynamic_pointer_cast<SQLitePreparedStatement>(statement))
    return SQLitePreparedStatement::SelectRows(sqlite);
  return RowsOf(statement->SelectSQL());
}

RowSourcePtr RowsOf(const RowSetPtr& rows) {
  Checked(rows, "rows").MoveToFirstRow();
  return std::make_unique<BufferedRowSource>(rows);
}

}  // namespace fw
