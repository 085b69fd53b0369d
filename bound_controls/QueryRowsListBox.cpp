#include "bound_controls/QueryRowsListBox.h"

#include <QElapsedTimer>
#include <QScopedValueRollback>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "binding/TableConnection.h"
#include "bound_controls/PortionedRowSource.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Text.h"
#include "framework/db/DatabaseRow.h"
#include "framework/db/RowSet.h"
#include "framework/db/RowSource.h"
#include "framework/db/SQLiteDatabase.h"
#include "framework/desktop/Guard.h"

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

// A fill in progress: the source, where each tagged list column and the key are found in its rows,
// and the buffers a chunk is built in.
struct QueryRowsListBox::Fill {
  struct TaggedColumn {
    int listColumn;
    std::vector<int> parts;
  };
  std::unique_ptr<fw::RowSource> source;
  std::vector<TaggedColumn> tagged;
  int key = -1;
  QString separator;
  bool blankSeparator = true;
  // Set when the source reads in portions: a portion without a row is no end.
  PortionedRowSource* portioned = nullptr;
  FillEnded ended;
  // The fill has replaced the rows listed (ReplaceRows): a busy log is waited for from its first chunk on.
  bool replacesList = false;
  // Since when the fill waits for a log another program keeps busy.
  std::optional<std::chrono::steady_clock::time_point> busySince;
  // Numbers the fills of the list in the order they start. A fill that replaced an older one during
  // a load may occupy the older one's memory, so only the number tells them apart.
  quint64 serial = 0;
  bool loadingFirstRow = false;
  bool firstRowShown = false;
  // False: the fill selects and loads no row.
  bool loadFirstRow = true;
  // An entry was edited or created when the fill started.
  bool startedWhileEditing = false;
  // A row read ahead (True), or the end found ahead (False), before the fill started listing.
  std::optional<bool> readAhead;
  std::vector<QString> cells;
  std::vector<fw::Variant> tags;
  std::vector<QString> values;
};

QueryRowsListBox::QueryRowsListBox(QWidget* parent) : fw::DesktopListBox(parent) {
  // A zero timer fires once the window system's pending input has been handled, so keys and
  // painting go between the chunks of a fill.
  chunkTimer_.setSingleShot(true);
  chunkTimer_.setInterval(0);
  QObject::connect(&chunkTimer_, &QTimer::timeout, this, [this] { fw::Guard([this] { NextChunk(); }); });
}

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

std::unique_ptr<QueryRowsListBox::Fill> QueryRowsListBox::StartFill(std::unique_ptr<fw::RowSource> source,
                                                                    FillEnded ended) {
  auto fill = std::make_unique<Fill>();
  fill->serial = ++fillSerial_;
  fw::RowSource& rows = fw::Checked(source.get(), "QueryRows");
  // Every column a tag or the key names is looked up once, before any row is added: a name the
  // rows lack raises here and the list stays as it was.
  for (int c = 0; c <= LastColumnIndex(); ++c) {
    const QString tag = ColumnTagAt(c).StringValue();
    if (tag.isEmpty()) continue;
    Fill::TaggedColumn column{c, {}};
    for (const QString& piece : tag.split(QLatin1Char(','))) column.parts.push_back(rows.ColumnIndex(piece));
    fill->tagged.push_back(std::move(column));
  }
  if (TableConnection* connection = Connector.data()) {
    // Fetched once per fill. Without a usable key (already reported by the connection) the rows
    // could be neither tagged nor loaded, so none are listed.
    const QString keyColumn = connection->PrimaryKeyColumn();
    if (keyColumn.isEmpty()) return nullptr;
    fill->key = rows.ColumnIndex(keyColumn);
  }
  fill->portioned = dynamic_cast<PortionedRowSource*>(&rows);
  if (TableConnection* connection = Connector.data()) fill->startedWhileEditing = connection->IsEditing();
  fill->separator = fill->tagged.empty() ? Concatenater : Separator();
  fill->blankSeparator = IsBlank(fill->separator);
  fill->source = std::move(source);
  fill->ended = std::move(ended);
  return fill;
}

bool QueryRowsListBox::ReadChunk(Fill& fill, int maxRows, int milliseconds, bool timedRows) {
  constexpr size_t kBatch = 4096;  // rows built before they are handed to the list
  QElapsedTimer clock;
  clock.start();
  const int columns = ColumnCount();
  fw::RowSource& source = *fill.source;
  auto flush = [&] {
    AddRows(fill.cells, columns, fill.tags);
    fill.cells.clear();
    fill.tags.clear();
  };
  fill.cells.clear();
  fill.tags.clear();
  bool more = true;
  try {
    for (int n = 0; maxRows < 0 || n < maxRows;) {
      if (!NextRow(fill)) {
        // A source read in portions may only have paused: it goes on while the time lasts.
        if (fill.portioned && fill.portioned->Paused()) {
          if (milliseconds >= 0 && clock.elapsed() >= milliseconds) break;
          continue;
        }
        more = false;
        break;
      }
      const size_t first = fill.cells.size();
      fill.cells.resize(first + static_cast<size_t>(columns));
      for (const Fill::TaggedColumn& column : fill.tagged) {
        fill.values.clear();
        for (int part : column.parts) fill.values.push_back(source.StringAt(part));
        fill.cells[first + static_cast<size_t>(column.listColumn)] =
            JoinValues(fill.values, fill.separator, fill.blankSeparator);
      }
      fill.tags.push_back(fill.key >= 0 ? source.ValueAt(fill.key) : fw::Variant());
      ++n;
      if (fill.tags.size() >= kBatch) flush();
      if (timedRows && n % 64 == 0 && clock.elapsed() >= milliseconds) break;
    }
  } catch (...) {
    // The rows read before the failure are listed: the source has gone past them. (A row whose cells
    // were being built when it failed has no tag yet and is dropped.)
    fill.cells.resize(fill.tags.size() * static_cast<size_t>(columns));
    flush();
    throw;
  }
  flush();
  // No read stays open on the database while the window waits for its next portion.
  if (more && fill.portioned) fill.portioned->ReleaseRead();
  return more;
}

bool QueryRowsListBox::NextRow(Fill& fill) {
  if (!fill.readAhead) return fill.source->NextRow();
  const bool row = *fill.readAhead;
  // A source at its end is never stepped again (a statement would start over); a portioned source
  // that paused goes on.
  if (row || (fill.portioned && fill.portioned->Paused())) fill.readAhead.reset();
  return row;
}

void QueryRowsListBox::SetQueryRows(const std::shared_ptr<fw::RowSet>& rows) {
  std::unique_ptr<Fill> fill = StartFill((fw::Checked(rows, "QueryRows"), fw::RowsOf(rows)), {});
  if (!fill) return;
  AppendFirstChunk(*fill, -1, -1);
  // An unbound list only shows the rows: without a connection there is nothing to load.
  if (TableConnection* connection = Connector.data(); connection && RowCount() > 0) SelectFirstRow(*connection);
}

bool QueryRowsListBox::AppendFirstChunk(Fill& fill, int maxRows, int milliseconds) {
  const int before = RowCount();
  try {
    return ReadChunk(fill, maxRows, milliseconds, false);
  } catch (const fw::DatabaseException& e) {
    // A fill that replaced the list waits for a busy log with the rows read so far (a later window of
    // the first chunk may find it busy): the rows listed before are gone already.
    if (!fill.replacesList || !IsBusy(e)) RemoveRowsFrom(before);
    throw;
  } catch (...) {
    // Never leave a half-filled list behind.
    RemoveRowsFrom(before);
    throw;
  }
}

void QueryRowsListBox::RemoveRowsFrom(int first) {
  while (RowCount() > first) RemoveRowAt(RowCount() - 1);
}

fw::Database* QueryRowsListBox::Database() const {
  TableConnection* connection = Connector.data();
  return connection ? connection->Connection.get() : nullptr;
}

void QueryRowsListBox::FillRows(std::unique_ptr<fw::RowSource> rows, FillEnded ended) {
  // A newer fill replaces an older one.
  CancelFill();
  std::unique_ptr<Fill> fill = StartFill(std::move(rows), std::move(ended));
  if (fill) RunFill(std::move(fill));
}

void QueryRowsListBox::ReplaceRows(std::unique_ptr<fw::RowSource> rows, FillEnded ended, bool loadFirstRow) {
  std::unique_ptr<Fill> fill = StartFill(std::move(rows), std::move(ended));
  if (fill) {
    fill->loadFirstRow = loadFirstRow;
    fill->replacesList = true;
    // The first read is the one that waits for a lock held elsewhere, or fails.
    fill->readAhead = fill->source->NextRow();
  }
  {
    // Emptying the list clears its selection; unless the new rows are to load one, the form keeps
    // the row it shows.
    const QScopedValueRollback<bool> keep(formKept_, formKept_ || !loadFirstRow);
    CancelFill();
    RemoveAllRows();
  }
  if (fill) RunFill(std::move(fill));
}

void QueryRowsListBox::RunFill(std::unique_ptr<Fill> fill) {
  bool more = true;
  std::optional<fw::DatabaseException> busy;
  try {
    // Once a search has read its first row, a later window of the first chunk that finds the log busy
    // waits for it as briefly as a later chunk does.
    const fw::SQLiteBusyWait briefly(fill->replacesList ? Database() : nullptr, BusyTryMilliseconds);
    more = AppendFirstChunk(*fill, FirstChunkRows, FirstChunkMilliseconds);
  } catch (const fw::DatabaseException& e) {
    if (!fill->replacesList || !IsBusy(e)) throw;
    busy = e;
  }
  Fill* mine = fill.get();
  fill_ = std::move(fill);
  if (busy) {
    WaitForLog(*busy);
    return;
  }
  if (!ShowFirstRow(*mine)) return;  // a newer search took over meanwhile
  if (more)
    chunkTimer_.start(0);
  else
    EndFill();
}

bool QueryRowsListBox::ShowFirstRow(Fill& fill) {
  if (fill.firstRowShown || RowCount() == 0) return true;
  TableConnection* connection = Connector.data();
  // An edit or a new entry begun after the fill started keeps the form: the rows are listed, none is
  // loaded (a search started during an edit loads its first row, asking first when it was changed).
  if (!connection || !fill.loadFirstRow || (connection->IsEditing() && !fill.startedWhileEditing)) {
    fill.firstRowShown = true;
    if (heldFirstRow_ == fill.serial) heldFirstRow_ = 0;
    return true;
  }
  // Nothing loads another row while a confirmation dialog is open (the operation acts on the row it
  // showed when its dialog opened), nor while the log is busy: the first row waits.
  if (connection->IsConfirming() || fill.busySince) {
    heldFirstRow_ = fill.serial;
    return true;
  }
  fill.firstRowShown = true;
  if (std::exchange(heldFirstRow_, 0) == fill.serial) {
    // Held back: a row the user chose meanwhile, or an edit begun meanwhile, stays.
    if (SelectedRowCount() > 0 || connection->IsEditing()) return true;
  }
  // The fill counts as running while its first row loads (a key typed in a dialog of that load
  // waits), but that load does not wait for the rest.
  fill.loadingFirstRow = true;
  const quint64 serial = fill.serial;
  SelectFirstRow(*connection);
  // The load may have run a newer search (a dialog of the load lets the pending search's timer fire).
  if (!fill_ || fill_->serial != serial) return false;
  fill.loadingFirstRow = false;
  return true;
}

void QueryRowsListBox::LoadHeldFirstRow() {
  if (heldFirstRow_ == 0) return;
  // A newer fill shows its own first row.
  if (heldFirstRow_ != fillSerial_) {
    heldFirstRow_ = 0;
    return;
  }
  if (fill_) {
    if (!fill_->loadingFirstRow) ShowFirstRow(*fill_);
    return;
  }
  // The fill has ended meanwhile.
  heldFirstRow_ = 0;
  TableConnection* connection = Connector.data();
  if (!connection || RowCount() == 0 || SelectedRowCount() > 0 || connection->IsEditing() || connection->IsConfirming())
    return;
  SelectFirstRow(*connection);
}

bool QueryRowsListBox::IsWaitingForLog() const { return fill_ && fill_->busySince; }

bool QueryRowsListBox::IsBusy(const fw::DatabaseException& error) const {
  return Connector && Connector->IsBusyError(error);
}

void QueryRowsListBox::NextChunk() {
  if (!fill_) return;
  bool more = false;
  try {
    // A fill lets go of its read between portions, so another program may take the log's lock
    // meanwhile: one try waits for it only briefly, and the fill waits between turns of the event loop.
    const fw::SQLiteBusyWait briefly(Database(), BusyTryMilliseconds);
    more = ReadChunk(*fill_, -1, ChunkMilliseconds, true);
  } catch (const fw::DatabaseException& e) {
    if (IsBusy(e))
      WaitForLog(e);
    else
      FailFill(e);
    return;
  }
  fill_->busySince.reset();
  // The first rows of a search whose matches lie late in the table come with a later chunk.
  if (!ShowFirstRow(*fill_)) return;
  if (more)
    chunkTimer_.start(0);
  else
    EndFill();
}

void QueryRowsListBox::WaitForLog(const fw::DatabaseException& error) {
  Fill& fill = *fill_;
  const auto now = std::chrono::steady_clock::now();
  if (!fill.busySince) fill.busySince = now;
  // A first row still to be loaded waits for the log: it is loaded with the next chunk that reads.
  if (!fill.firstRowShown && fill.loadFirstRow) heldFirstRow_ = fill.serial;
  if (now - *fill.busySince < std::chrono::milliseconds(LogWaitMilliseconds)) {
    chunkTimer_.start(BusyRetryMilliseconds);
    return;
  }
  // Waited long enough: the fill stops with the rows it has listed and says so, unless the user was
  // told meanwhile (a row chosen or a search typed found the log busy too). Its first row, if it was
  // held back, stays unloaded.
  if (heldFirstRow_ == fill.serial) heldFirstRow_ = 0;
  TableConnection* connection = Connector.data();
  const bool told = connection && connection->BusyToldSince(*fill.busySince);
  EndFill(told ? nullptr : &error);
}

void QueryRowsListBox::FinishFill() {
  if (!fill_ || fill_->loadingFirstRow) return;
  chunkTimer_.stop();
  try {
    ReadChunk(*fill_, -1, -1, false);
  } catch (const fw::DatabaseException& e) {
    if (IsBusy(e))
      WaitForLog(e);
    else
      FailFill(e);
    return;
  }
  fill_->busySince.reset();
  if (!ShowFirstRow(*fill_)) return;
  EndFill();
}

void QueryRowsListBox::CancelFill() {
  // The rows a click asked to sort are no longer coming.
  sortWhenFilled_ = false;
  if (fill_) EndFill();
}

void QueryRowsListBox::EndFill(const fw::DatabaseException* error) {
  std::unique_ptr<Fill> fill = std::move(fill_);
  chunkTimer_.stop();
  if (!fill) return;
  fill->source->Close();
  if (std::exchange(sortWhenFilled_, false)) Sort();
  if (fill->ended) fill->ended(error);
}

void QueryRowsListBox::FailFill(const fw::DatabaseException& error) {
  sortWhenFilled_ = false;
  std::unique_ptr<Fill> fill = std::move(fill_);
  chunkTimer_.stop();
  if (!fill) return;
  fill->source->Close();
  // Never a half-filled list: the rows listed so far go, as after a failed query.
  RemoveAllRows();
  if (fill->ended) fill->ended(&error);
}

void QueryRowsListBox::SelectFirstRow(TableConnection& connection) {
  // Its load comes through the selection handling when the selection really changed; otherwise
  // (row 0 was selected already) it is asked for here, so the row loads once.
  selectionRaised_ = false;
  SetSelectedRowIndex(0);
  if (!selectionRaised_) connection.LoadSelectedRow();
}

bool QueryRowsListBox::OnHeaderPressed(int column) {
  if (fw::DesktopListBox::OnHeaderPressed(column)) return true;
  if (!IsFilling()) return false;
  // The click's column and direction are taken as the list takes them; the sort waits for the rows.
  int direction = ColumnSortDirectionAt(column);
  if (HeadingIndex() == column)
    direction = direction == SortAscending ? SortDescending : SortAscending;
  else if (direction == SortNone)
    direction = SortAscending;
  SetColumnSortDirectionAt(column, direction);
  SetHeadingIndex(column);
  sortWhenFilled_ = true;
  return true;
}

void QueryRowsListBox::OnOpening() {
  if (!Columns.isEmpty()) BindDatabaseColumns(Columns.split(QLatin1Char(',')));
  Opening.Raise();
}

void QueryRowsListBox::OnSelectionChanged() {
  selectionRaised_ = true;
  SelectionChanged.Raise();
  if (formKept_) return;
  if (TableConnection* connection = Connector.data()) connection->LoadSelectedRow();
}

void FinishPendingFill(QueryRowsListBox* list) {
  if (list) list->FinishFill();
}

void FinishPendingFill(TableConnection* connection) {
  if (connection) FinishPendingFill(connection->BoundQueryRowsListBox());
}

}  // namespace VURov
