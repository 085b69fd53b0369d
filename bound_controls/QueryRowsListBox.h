#pragma once
// VURov::QueryRowsListBox: the list of rows a search returns. Each list row shows chosen columns of
// one database row in its cells and carries that row's primary key as its row tag; selecting a list
// row makes the bound connection load that row into its data controls.
//
// Column tags name the database column (or columns, separated by commas) each list column shows,
// always in lower case; they come from Columns when the list opens, or from BindDatabaseColumns.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>

#include "bound_controls/Bindable.h"
#include "framework/desktop/DesktopListBox.h"

namespace fw {
class Database;
class DatabaseException;
class RowSet;
class RowSource;
class DatabaseRow;
}  // namespace fw

namespace VURov {

class TableConnection;

class QueryRowsListBox : public fw::DesktopListBox, public Bindable {
 public:
  explicit QueryRowsListBox(QWidget* parent = nullptr);
  ~QueryRowsListBox() override;

  // --- designed properties, in declaration order ---
  // The connection the list is bound to.
  QPointer<TableConnection> Connector;
  // Put between the values of a cell that shows several columns; empty is taken as one blank (the
  // first ColumnValue stores that blank here).
  QString Concatenater;
  // The list's columns: database column names separated by commas, one per list column, in order.
  QString Columns;
  // The table whose connection the list binds to (empty: the first connection).
  QString Table;

  // Write-only QueryRows: appends one list row per row of the result, with the tagged cells filled
  // and the primary key as row tag, then selects and loads the first list row. On a list without a
  // connection only the cells are filled. A tag or key column the rows lack raises DatabaseException
  // and leaves the list as it was before the call.
  void SetQueryRows(const std::shared_ptr<fw::RowSet>& rows);

  // The chunked form of QueryRows, for results of any size: appends the rows of a forward-only
  // source as SetQueryRows does, but reads only a first chunk at once, selects and loads the first
  // list row, and appends the rest in chunks between which the event loop runs. A tag or key column
  // the rows lack, or a failing first chunk, raises DatabaseException with the list as it was.
  // A source read in portions (PortionedRowSource.h) gives the first chunk FirstChunkMilliseconds; when
  // its first rows lie further on, they come with a later chunk, which then selects and loads them.
  // While a confirmation dialog of the connection is open no row is loaded: the first row waits until
  // the dialog has closed (LoadHeldFirstRow).
  //
  // A later chunk that finds the log busy (another program holds its lock; the fill holds no read
  // between chunks) keeps every row listed and the row the form shows: the fill tries again between
  // turns of the event loop, each try waiting at most BusyTryMilliseconds, and goes on after the last
  // row it listed. When the log stays busy for LogWaitMilliseconds the fill stops, keeping its rows.
  //
  // `ended` is called once when the fill ends: with no error when every row is in or the fill was
  // cancelled; with the database's failure when a later chunk failed (the list is then emptied), or
  // when the log stayed busy (the rows stay; no error when the user was told meanwhile that the log is
  // busy).
  using FillEnded = std::function<void(const fw::DatabaseException* error)>;
  void FillRows(std::unique_ptr<fw::RowSource> rows, FillEnded ended = {});
  // FillRows in place of the rows listed: the list and its running fill stay as they are until the
  // first row of the source has been read (a failure to read it raises DatabaseException and changes
  // nothing); then the running fill is cancelled, the list emptied and filled. From then on a busy log
  // is waited for as in a later chunk, in the first chunk too. Unless `loadFirstRow`, the fill selects
  // and loads no row (the form keeps what it shows).
  void ReplaceRows(std::unique_ptr<fw::RowSource> rows, FillEnded ended = {}, bool loadFirstRow = true);
  // True while rows of a fill are still to come.
  bool IsFilling() const { return fill_ != nullptr; }
  // True while the running fill waits for a log another program keeps busy.
  bool IsWaitingForLog() const;
  // Appends every row still to come at once (a failure empties the list, as in a later chunk; a busy
  // log is waited for as there).
  void FinishFill();
  // Drops the rows still to come; the rows already listed stay.
  void CancelFill();
  // Selects and loads the first row of the latest fill when its load was held back (a confirmation
  // dialog was open, or the log was busy) and it was not loaded since: unless a row is selected by
  // now or an entry is being edited or created. The connection calls it when its dialog has closed.
  void LoadHeldFirstRow();

  // Rows read at once before the first row is loaded, and the time one later chunk may take.
  static constexpr int FirstChunkRows = 200;
  static constexpr int ChunkMilliseconds = 15;
  // The time the first chunk may spend on a source that reads in portions (a search reading the
  // table in windows) before it leaves the rest to later chunks, even without a row yet.
  static constexpr int FirstChunkMilliseconds = 50;
  // How long one try of a chunk waits for a busy log, and the pause between two tries.
  static constexpr int BusyTryMilliseconds = 20;
  static constexpr int BusyRetryMilliseconds = 30;
  // Not designed: how long in all a fill waits for a log another program keeps busy before it stops
  // (as long as a save waits).
  int LogWaitMilliseconds = 5000;

  // --- methods ---
  // Bindable: the first connection when Table is empty, else the first with the same table (case
  // ignored); registers through BindListBoxControl. A bound list stays as it is.
  void Bind(const ConnectionList& connections) override;
  // Gives the list one tagged column per name (grows ColumnCount when needed; an empty name keeps
  // the column's tag). A name holding commas makes a column that shows several columns.
  void BindDatabaseColumns(std::initializer_list<QString> names);
  void BindDatabaseColumns(const QStringList& names);
  // The text of a cell for a column tag: the values of the named columns joined by Concatenater.
  QString ColumnValue(const QString& columnList, fw::DatabaseRow& row);
  // The same on the current row of a row set (used to refresh a saved row's cells).
  QString ColumnValue(const QString& columnList, fw::RowSet& rows);

 protected:
  void OnOpening() override;
  void OnSelectionChanged() override;
  // A header click sorts the whole list; during a fill the click is remembered (the column and its
  // direction) and the list sorted once the fill has listed every row.
  bool OnHeaderPressed(int column) override;
  // Emptying the list drops the rows still to come of a running fill.
  void OnRemovingAllRows() override { CancelFill(); }

 private:
  // The separator between the values of a cell: Concatenater, which the first lookup sets to one
  // blank when it is empty.
  const QString& Separator();
  // Selects the first list row and has the connection load it, once.
  void SelectFirstRow(TableConnection& connection);

  struct Fill;
  // The fill of a source: where the tagged columns and the key are in its rows (raises for a name
  // the rows lack). Nullptr when the bound connection has no usable key: nothing is listed then.
  std::unique_ptr<Fill> StartFill(std::unique_ptr<fw::RowSource> source, FillEnded ended);
  // Reads the first rows of a fill; a failure removes the rows it added and raises (a fill that
  // replaced the list keeps them when the log is busy: it waits for the log). False when the source is
  // used up.
  bool AppendFirstChunk(Fill& fill, int maxRows, int milliseconds);
  // Removes the rows from `first` on.
  void RemoveRowsFrom(int first);
  // The connection's database (nullptr while unbound).
  fw::Database* Database() const;
  // Appends up to `maxRows` rows of the fill (all when negative); False when the source is used up.
  // It stops early once `milliseconds` are up (never when negative): when a source read in portions
  // pauses, and every 64 rows when `timedRows`. The rows read before a failure are listed.
  bool ReadChunk(Fill& fill, int maxRows, int milliseconds, bool timedRows);
  // The next row of the fill's source (a row read ahead by ReplaceRows first).
  static bool NextRow(Fill& fill);
  // Starts a fill whose source is ready: the first chunk, the first row shown, the rest later.
  void RunFill(std::unique_ptr<Fill> fill);
  // Selects and loads the first list row once the fill has listed one, once per fill (held back while
  // a confirmation dialog is open or the log is busy). False when a newer fill took over during the
  // load.
  bool ShowFirstRow(Fill& fill);
  void NextChunk();
  // Whether the failure says that another program keeps the log busy.
  bool IsBusy(const fw::DatabaseException& error) const;
  // A chunk found the log busy: the fill tries again after a pause, or stops once it has waited
  // LogWaitMilliseconds; the rows listed stay.
  void WaitForLog(const fw::DatabaseException& error);
  // Ends the fill after a failed chunk: empties the list and tells the fill's owner.
  void FailFill(const fw::DatabaseException& error);
  void EndFill(const fw::DatabaseException* error = nullptr);

  std::unique_ptr<Fill> fill_;
  // The serial of the latest fill started; it only goes up.
  quint64 fillSerial_ = 0;
  QTimer chunkTimer_;

  // Set whenever the selection handling runs, so a refill can tell whether selecting its first row
  // already asked the connection to load it.
  bool selectionRaised_ = false;
  // A header was clicked during the running fill: the list is sorted when the fill ends.
  bool sortWhenFilled_ = false;
  // Set while rows are replaced by a fill that loads no row: a change of the selection then leaves
  // the connection's form as it is.
  bool formKept_ = false;
  // The serial of the fill whose first row waits to be loaded (0: none).
  quint64 heldFirstRow_ = 0;
};

// Finishes the pending fill of the connection's result list, if any: every operation that reads the
// list by key or writes the table calls it first, so it sees the whole list.
void FinishPendingFill(TableConnection* connection);
void FinishPendingFill(QueryRowsListBox* list);

}  // namespace VURov
