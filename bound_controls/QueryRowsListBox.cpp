#include "bound_controls/QueryRowsListBox.h"

#include <vector>

#include "binding/TableConnection.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Text.h"
#include "framework/db/DatabaseRow.h"
#include "framework/db/RowSet.h"

namespace VURov {

namespace {

bool IsBlank(const QString& separator) { return fw::Text::Trim(separator).isEmpty(); }

// Joins the values with the separator between them. Under a blank separator (the default) blanks
// at both ends are trimmed as well; any other separator strips nothing, so a value that starts with
// the separator's character (a negative amount under "-") keeps it.
QString JoinValues(const std::vector<QString>& values, const QString& separator, bool blankSeparator) {
  QString text;
  if (values.size() == 1) {
    text = values.front();
  } else {
    qsizetype size = 0;
    for (const QString& v : values) size += v.size() + separator.size();
    text.reserve(size);
    for (size_t i = 0; i < values.size(); ++i) {
      if (i > 0) text += separator;
      text += values[i];
    }
  }
  // (at() reads without detaching the shared text.)
  if (blankSeparator && !text.isEmpty() &&
      (separator.contains(text.at(0)) || separator.contains(text.at(text.size() - 1))))
    text = fw::Text::Trim(text, separator);
  return fw::Text::EncodeUTF8(text);
}

template <typename Row>
QString ValueOfColumns(const QString& columnList, Row& row, const QString& separator) {
  std::vector<QString> values;
  for (const QString& piece : columnList.split(QLatin1Char(','))) values.push_back(row.Column(piece).StringValue());
  return JoinValues(values, separator, IsBlank(separator));
}

}  // namespace

QueryRowsListBox::QueryRowsListBox(QWidget* parent) : fw::DesktopListBox(parent) {}

QueryRowsListBox::~QueryRowsListBox() = default;

void QueryRowsListBox::Bind(const ConnectionList& connections) {
  if (Connector) return;
  TableConnection* connection = ChooseConnection(connections, Table);
  if (!connection) return;
  Connector = connection;
  connection->BindListBoxControl(this);
}

void QueryRowsListBox::BindDatabaseColumns(std::initializer_list<QString> names) {
  BindDatabaseColumns(QStringList(names));
}

void QueryRowsListBox::BindDatabaseColumns(const QStringList& names) {
  if (ColumnCount() < names.size()) SetColumnCount(static_cast<int>(names.size()));
  for (int i = 0; i < names.size(); ++i) {
    const QString& name = names.at(i);
    if (name.isEmpty()) continue;
    SetColumnTagAt(i, fw::Text::Trim(name.toLower()));
  }
}

QString QueryRowsListBox::ColumnValue(const QString& columnList, fw::DatabaseRow& row) {
  return ValueOfColumns(columnList, row, Separator());
}

QString QueryRowsListBox::ColumnValue(const QString& columnList, fw::RowSet& rows) {
  return ValueOfColumns(columnList, rows, Separator());
}

const QString& QueryRowsListBox::Separator() {
  if (Concatenater.isEmpty()) Concatenater = QStringLiteral(" ");
  return Concatenater;
}

void QueryRowsListBox::SetQueryRows(const std::shared_ptr<fw::RowSet>& rowsPtr) {
  fw::RowSet& rows = fw::Checked(rowsPtr, "QueryRows");

  // Every column a tag or the key names is looked up once, before any row is added: a name the
  // rows lack raises here and the list stays as it was.
  struct TaggedColumn {
    int listColumn;
    std::vector<fw::DatabaseColumn> parts;
  };
  std::vector<TaggedColumn> tagged;
  for (int c = 0; c <= LastColumnIndex(); ++c) {
    const QString tag = ColumnTagAt(c).StringValue();
    if (tag.isEmpty()) continue;
    TaggedColumn column{c, {}};
    for (const QString& piece : tag.split(QLatin1Char(','))) column.parts.push_back(rows.Column(piece));
    tagged.push_back(std::move(column));
  }
  fw::DatabaseColumn key;
  TableConnection* connection = Connector.data();
  if (connection) {
    // Fetched once per fill. Without a usable key (already reported by the connection) the rows
    // could be neither tagged nor loaded, so none are listed.
    const QString keyColumn = connection->PrimaryKeyColumn();
    if (keyColumn.isEmpty()) return;
    key = rows.Column(keyColumn);
  }

  const int count = rows.RowCount();
  const int before = RowCount();
  if (count > 0) {
    const QString separator = tagged.empty() ? Concatenater : Separator();
    ReserveRows(before + count);
    try {
      const int columns = ColumnCount();
      const bool blankSeparator = IsBlank(separator);
      // One list of cells serves every row: untagged cells stay empty, tagged ones are replaced.
      QStringList cells;
      cells.reserve(columns);
      for (int c = 0; c < columns; ++c) cells.append(QString());
      std::vector<QString> values;
      rows.MoveToFirstRow();
      for (int r = 0; r < count; ++r, rows.MoveToNextRow()) {
        for (const TaggedColumn& column : tagged) {
          values.clear();
          for (const fw::DatabaseColumn& part : column.parts) values.push_back(part.StringValue());
          cells[column.listColumn] = JoinValues(values, separator, blankSeparator);
        }
        AddRow(cells, connection ? key.Value() : fw::Variant());
      }
    } catch (...) {
      // Never leave a half-filled list behind.
      while (RowCount() > before) RemoveRowAt(RowCount() - 1);
      throw;
    }
  }

  // An unbound list only shows the rows: without a connection there is nothing to load.
  if (!connection || RowCount() == 0) return;
  // Select the first row. Its load comes through the selection handling when the selection really
  // changed; otherwise (row 0 was selected already) it is asked for here, so the row loads once.
  selectionRaised_ = false;
  SetSelectedRowIndex(0);
  if (!selectionRaised_) connection->LoadSelectedRow();
}

void QueryRowsListBox::OnOpening() {
  if (!Columns.isEmpty()) BindDatabaseColumns(Columns.split(QLatin1Char(',')));
  Opening.Raise();
}

void QueryRowsListBox::OnSelectionChanged() {
  selectionRaised_ = true;
  SelectionChanged.Raise();
  if (TableConnection* connection = Connector.data()) connection->LoadSelectedRow();
}

}  // namespace VURov
