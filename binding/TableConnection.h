#pragma once
// VURov::TableConnection: ties one database table to the data-bound controls of one window.
//
// It is a non-visual object placed on a window (DesktopWindow::AddObject); the window owns it. Its
// constructor takes the edit and done icons and a database shared through the application, and
// schedules the opening pass 100 ms later: bind the window's controls again, set the search field's
// hint, run the first search, raise Opening.
//
// Every public operation is virtual and declared in the class's slot order. The work is spread over
// several source files by subject: TableConnection.cpp (lifecycle, error report, transactions,
// Close), TableConnectionBinding.cpp (binding and the registry), TableConnectionActions.cpp (action
// controls and editability), TableConnectionSchema.cpp (primary key and column types),
// TableConnectionValues.cpp (column values into controls), TableConnectionLoading.cpp (loading a
// row), TableConnectionEditing.cpp (change detection, saving, edit cycle, undo, delete).

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "binding/ActionControl.h"
#include "bound_controls/Bindable.h"
#include "framework/core/Event.h"
#include "framework/core/Picture.h"
#include "framework/core/Variant.h"
#include "framework/db/Database.h"
#include "framework/db/DatabaseRow.h"
#include "framework/db/RowSet.h"

namespace fw {
class DatabaseException;
class DesktopWindow;
class DesktopContainer;
class DesktopUIControl;
class DesktopButton;
class DesktopToolbarButton;
class DesktopListBox;
class DesktopSegmentedButton;
class FolderItem;
}  // namespace fw

namespace VURov {

class QueryRowsListBox;
class SearchField;
class Toolbar;
class EditingButton;
class NavigationButton;

class TableConnection : public QObject {
  Q_OBJECT

 public:
  // The server kind of the server form of Connected.
  enum class DatabaseServer : int { MySQL = 0, PostgreSQL = 1 };
  // The target of a navigation move.
  enum class MoveLocations : int { First = 1, Previous = 2, Next = 3, Last = 4 };
  // A confirmation dialog's continue or cancel action.
  using NoParameters = std::function<void()>;
  // Codes passed to the Error event.
  struct ErrorCode {
    static constexpr int ColumnAccess = 0;
    static constexpr int MandatoryValue = 2;
    static constexpr int NoConnection = 3;
    static constexpr int EditFailed = 4;
    static constexpr int RemoveFailed = 5;
  };

  // One registry entry: the control (guarded: Nil once it is gone) and its column (lower case).
  struct BoundEntry {
    QPointer<fw::DesktopUIControl> control;
    QString column;
  };

  // Constructor: icons, shared connection, opening pass scheduled 100 ms later.
  explicit TableConnection(QObject* parent = nullptr);
  ~TableConnection() override;

  // --- public properties (designed or set by the window) ---
  // The database queried and written. The kit never opens a database it is handed.
  fw::DatabasePtr Connection;
  // The bound table; may carry a schema prefix ("schema.table"). Must not be empty when binding.
  QString Table;
  // Read only by the toolbar after its Edit action.
  bool CreateNewRow = false;
  // Texts of the unsaved-changes dialog (its cancel caption serves the delete dialog too).
  QString ConfirmCancel = QStringLiteral("Cancel");
  QString ConfirmContinue = QStringLiteral("Continue");
  QString ConfirmExplanation = QStringLiteral("If you continue, your changes will not be saved.");
  QString ConfirmMessage = QStringLiteral("You have unsaved changes.");
  QString ConfirmTitle = QStringLiteral("Unsaved Changes");
  // Texts of the delete dialog.
  QString DeleteConfirmContinue = QStringLiteral("Delete");
  QString DeleteConfirmExplanation = QStringLiteral("This action cannot be undone.");
  QString DeleteConfirmMessage = QStringLiteral("Are you sure you want to delete this record?");
  QString DeleteConfirmTitle = QStringLiteral("Delete Record");
  // Captions of the edit control outside and inside an edit.
  QString EditButtonDoneCaption = QStringLiteral("Done");
  QString EditButtonEditCaption = QStringLiteral("Edit");

  // Write-only: hands the connection a set of rows to step through (row navigation).
  virtual void SetQueryRows(const fw::RowSetPtr& rows);

  // --- events, in declaration order ---
  // Raised by the opening pass, after binding and the first search.
  fw::Event<void()> Opening;
  // Given CurrentRow; False stops the save. Without a handler the save goes on.
  fw::Event<bool(const fw::RowSetPtr& row)> SavingRow;
  // Given CurrentRow; False stops the load. Without a handler the row loads.
  fw::Event<bool(const fw::RowSetPtr& row)> LoadingRow;
  // False when the controls show a row or none; True when an edit or a new row starts.
  fw::Event<void(bool editing)> ControlsStateChanged;
  // Given an error code; returns the text to show instead of the built-in one ("" shows nothing).
  fw::Event<QString(int code)> Error;

  // --- public operations, in slot order ---
  virtual bool Connected(const fw::FolderItem& databaseFile);
  virtual void BindEntryControl(fw::DesktopUIControl* control, const QString& columnName);
  virtual void BindEditButton(fw::DesktopUIControl* button);
  virtual void CheckForRowChange();
  virtual void BindUndoButton(fw::DesktopUIControl* button);
  virtual void UndoRowChanges();
  virtual void BindListBoxColumn(fw::DesktopListBox* list, int column, const QString& name);
  virtual void LoadSelectedRow();
  virtual void BindListBoxControl(QueryRowsListBox* list);
  virtual void BindDeleteButton(fw::DesktopUIControl* button);
  virtual void RemoveSelectedRow();
  virtual void NewRow();
  virtual void BindNewButton(fw::DesktopButton* button);
  virtual void BindEditButton(fw::DesktopToolbarButton* button);
  virtual void BindUndoButton(fw::DesktopToolbarButton* button);
  virtual void BindDeleteButton(fw::DesktopToolbarButton* button);
  // The primary key column's name, cached; "" when it cannot be determined or the key has more
  // than one column (no usable key: callers then run no SQL for the row).
  virtual QString PrimaryKeyColumn();
  virtual void ConfirmDeleteRow(fw::DesktopWindow* window);
  virtual bool Connected(DatabaseServer server, const QString& host, int port, const QString& databaseName,
                         const QString& userName, const QString& password);
  virtual void EditRow();
  virtual void BindAllControls(fw::DesktopWindow* window);
  virtual void MoveToFirstRow();
  virtual void MoveToPreviousRow();
  virtual void MoveToNextRow();
  virtual void MoveToLastRow();
  virtual bool HasBoundListBox();
  virtual void BindMoveToNextRowButton(fw::DesktopUIControl* button);
  virtual void BindMoveToNextRowButton(fw::DesktopToolbarButton* button);
  virtual void BindMoveToPreviousRowButton(fw::DesktopToolbarButton* button);
  virtual void BindMoveToPreviousRowButton(fw::DesktopUIControl* button);
  virtual void BindMoveToFirstRowButton(fw::DesktopToolbarButton* button);
  virtual void BindMoveToFirstRowButton(fw::DesktopUIControl* button);
  virtual void BindMoveToLastRowButton(fw::DesktopToolbarButton* button);
  virtual void BindMoveToLastRowButton(fw::DesktopUIControl* button);
  virtual void BindNavigationButton(fw::DesktopSegmentedButton* button);
  virtual QueryRowsListBox* BoundQueryRowsListBox();
  virtual void BindSearchField(SearchField* field);
  // The column's type code from the cached column information; 0 for a name that is no column.
  virtual int TableColumnType(const QString& columnName);
  // A table and a column of Table as the database's catalog holds them (CatalogTableName in
  // binding/Binding.h); the table's name is looked up once per search path, the column's comes from
  // the cached column information. Names come back as given on every database but PostgreSQL.
  virtual QString TableNameInCatalog(const QString& table);
  virtual QString ColumnNameInCatalog(const QString& columnName);
  // False after a move whose row could not be shown (told to the user, nothing moved); True after
  // any other move, a cancelled one included.
  bool LastMoveSucceeded() const { return MoveSucceeded; }
  virtual void BindToolbar(Toolbar* toolbar);
  virtual void BindEditingButton(EditingButton* button);
  virtual void Close();

  // The live entries of the control registry, in registration order (entries whose control is gone
  // are skipped).
  std::vector<BoundEntry> LiveBoundControls() const;

  // Whether the form holds changes that leaving it would drop, by the rule the connection applies
  // before it loads another row: an entry is edited or created, change checks are on, and the
  // controls differ from the shown row (a new entry always counts).
  bool HasUnsavedChanges();
  // True while an entry is edited or created (from Edit or New until it is saved or abandoned).
  bool IsEditing() const { return EditingRow; }
  // Whether the table's column information is cached, so column types need no query.
  bool ColumnInfoCached() const { return !TableColumns.empty(); }

  // Whether a failure says that another program keeps the log busy or the table locked (SQLite's busy
  // or locked result, PostgreSQL's SQLSTATE 55P03, MariaDB's error 1205: fw::InUseElsewhere).
  bool IsBusyError(const fw::DatabaseException& error) const;
  // The text a database failure is told with: the database's message, after "The database is in use
  // by another program: " when the log is busy or the table locked. Telling that is remembered
  // (BusyToldSince).
  QString DatabaseFailureText(const fw::DatabaseException& error);
  // Whether the user has been told since the given time that the log is busy.
  bool BusyToldSince(std::chrono::steady_clock::time_point since) const;
  // True while a confirmation dialog of an operation (unsaved changes, delete) is open: nothing loads
  // another row meanwhile.
  bool IsConfirming() const { return ConfirmingChanges || ConfirmingDelete; }

 private:
  friend class TableConnectionProbe;  // tests

  // --- lifecycle (TableConnection.cpp) ---
  // The opening pass: bind the owner window, update the search field, raise Opening.
  void FireOpeningEvent();
  // The database of the first non-Nil table connection held by the application, or Nil.
  fw::DatabasePtr ExistingDBConnection();
  // The window that holds this connection (searching containers too), or nullptr.
  fw::DesktopWindow* ParentWindow(fw::DesktopContainer* container = nullptr);
  // The error report: without a handler beep and the built-in text; with one, its text after a
  // beep ("" shows nothing). MandatoryValue beeps before the handler is asked, once.
  void ReportError(int code, const QString& builtInText);
  void TransactionBegin();
  // Ends the kit's transaction. When the commit or rollback fails, TransactionActive follows what the
  // engine says is open; a failed rollback of a transaction the engine has already ended is no failure.
  void TransactionEnd(bool commit);
  // After a failed statement: the kit's transaction is open only while the engine says a transaction
  // is (an engine may roll the whole transaction back on an error, as SQLite does when the table's
  // row ids are used up).
  void TransactionSync();
  // An edit that goes on after the engine ended its transaction begins another (a failure to begin is
  // left to the next save, which then runs on its own).
  void ResumeTransaction();
  // Raises ControlsStateChanged when it has a handler.
  void RaiseControlsStateChanged(bool state);
  // Runs the search that waits for the list's running fill, if any, without changing the shown row:
  // every operation on the shown row or the form calls it first.
  void RunPendingSearch();
  // Once the last confirmation dialog has closed, the result list loads the first row of a search
  // that came while it was open.
  void LoadHeldFirstRow();

  // --- binding (TableConnectionBinding.cpp) ---
  void SetFocusToFirstControl();

  // --- action controls and editability (TableConnectionActions.cpp) ---
  void SetButtonEnabledState(const ActionControl& control, bool enabled);
  void SetEditButtonCaption(const QString& caption);
  void SetEditButtonIcon(const fw::PicturePtr& icon);
  void SetEntryControlState(fw::DesktopUIControl* control, bool editable);

  // --- schema (TableConnectionSchema.cpp) ---
  void CacheTableColumnInfo();
  // Whether the column holds instants (a PostgreSQL timestamptz: the database's column information
  // marks it "WithTimeZone"); False for a name that is no column, and on every other database without
  // a look-up.
  bool ColumnHoldsInstants(const QString& columnName);
  QString TableNameWithoutSchema() const;
  // The placeholder of the single key value of a row query ("?", or "$1" for PostgreSQL).
  QString KeyPlaceholder() const;
  // Table and a column name as the kit writes them into its statements: quoted identifiers for the
  // server of Connection, a schema prefix ("schema.table") quoted as a part of its own. The table is
  // written as the catalog holds it; the column name given must be the catalog's (the key column is).
  QString SQLTableName();
  QString SQLColumnName(const QString& name) const;
  // "<head> <Table> WHERE <key column> = <placeholder>", names quoted; empty when there is no usable key.
  QString ByKeySQL(const QString& head);
  // "SELECT * FROM <Table> WHERE <key column> = <placeholder>"; empty when there is no usable key.
  QString RowQuerySQL();
  // "DELETE FROM <Table> WHERE <key column> = <placeholder>"; empty when there is no usable key.
  QString DeleteRowSQL();
  // Reads the row of Table whose key equals the value; nullptr (and no SQL run) when there is no
  // usable key column, or when an integer key is a whole number beyond the 64-bit range, which the
  // form cannot hold exactly (told to the user). A failing query raises DatabaseException.
  fw::RowSetPtr SelectRowByKey(const fw::Variant& key);

  // --- column values into controls (TableConnectionValues.cpp) ---
  // Sets the control from the named column of the row, or clears it when the row is Nil.
  void SetControlValue(fw::DesktopUIControl* control, const QString& columnName, const fw::RowSetPtr& row);
  // The picture scaled by one factor to fit the box; Nil when the picture or the box has no area.
  fw::PicturePtr ScaleImageTo(const fw::PicturePtr& picture, int maxWidth, int maxHeight);
  fw::DesktopUIControl* ControlForColumnDesktop(const QString& columnName) const;
  // After a save has stored the row and CurrentRow holds it as read back: every data control takes
  // what it shows as the stored value, so that what it counts as unchanged follows the row as stored.
  void KeepShownValuesAsStored();

  // --- loading a row (TableConnectionLoading.cpp) ---
  void LoadSelectedRowContinue();
  void LoadSelectedRowCancel();
  void LoadRow();
  void NoRowSelected();
  int RowWithPrimaryKey();

  // --- change detection, saving, edit cycle, undo, delete (TableConnectionEditing.cpp) ---
  bool CurrentRowChanged();
  bool ColumnValueChanged(const QString& columnName, const fw::Variant& controlValue);
  bool ArePicturesIdentical(const fw::PicturePtr& first, const fw::PicturePtr& second);
  void SaveRow();
  void SetColumnValue(const fw::Variant& row, const QString& columnName, const fw::Variant& value);
  void NewRowContinue();
  void ConfirmUnsavedChanges(const NoParameters& continueAction, const NoParameters& cancelAction);

  // --- database connections (TableConnectionServers.cpp) ---
  void SetPostgreSQLSchema();

  // --- row navigation (TableConnectionNavigation.cpp) ---
  // Shows the row at the cursor of Rows, read again by its key; False (told to the user, nothing
  // changed) when it cannot be read or no longer exists.
  bool LoadCurrentRow();
  // Stores the move and runs it, after the unsaved-changes confirmation when the row was changed.
  void RequestMove(MoveLocations location);
  // Whether the rows hold the table's key column; False (told to the user) when they do not or the
  // table has no usable key.
  bool HasKeyColumn(fw::RowSet& rows);
  void MoveToRow();
  void SetMoveButtonStates();

  // --- toolbar (TableConnectionBinding.cpp) ---
  // Sets the toolbar's registered buttons (enabled, edit caption) for the row state as it stands.
  void ApplyToolbarStates(Toolbar* toolbar);

  // --- private state ---
  // The control registry: one entry per bound data control, in registration order.
  std::vector<BoundEntry> BoundControls;
  fw::RowSetPtr CurrentRow;
  ActionControl EditButton;
  bool AllowCheckForRowChange = false;
  ActionControl UndoButton;
  QPointer<QueryRowsListBox> BoundListBoxControl;
  ActionControl DeleteButton;
  ActionControl NewButton;
  // The row being entered while a new row is open (the property the NewRow operation shares its
  // name with).
  fw::DatabaseRowPtr NewRowValue;
  fw::Variant PrimaryKeyValue;
  bool EditingRow = false;
  fw::PicturePtr EditIconImage;
  fw::PicturePtr DoneIconImage;
  QPointer<fw::DesktopUIControl> firstVURovDesktopControlInTabOrder;
  fw::RowSetPtr Rows;
  ActionControl MoveToNextRowButton;
  int CurrentRowIndex = 0;
  int LastRowIndex = 0;
  ActionControl MoveToPreviousRowButton;
  ActionControl MoveToFirstRowButton;
  ActionControl MoveToLastRowButton;
  int MoveLocation = 0;
  QPointer<VURov::NavigationButton> NavigationButton;
  QString PrimaryKeyColumnName;
  // True once the key was found to have more than one column: refused once, for good.
  bool PrimaryKeyRefused = false;
  QPointer<SearchField> SearchFieldControl;
  std::vector<fw::DictionaryPtr> TableColumns;
  // Table names as written in the design, with the names the catalog holds for them (PostgreSQL).
  QHash<QString, QString> CatalogTables;
  // The outcome of the last move (LastMoveSucceeded).
  bool MoveSucceeded = true;
  QPointer<Toolbar> ToolbarControl;
  ActionControl BackButton;
  QPointer<EditingButton> EditingButtonControl;
  bool TransactionActive = false;
  // The opening pass has run (it runs once).
  bool OpeningPassDone = false;
  // An unsaved-changes dialog is open: a request for another while it is open is cancelled.
  bool ConfirmingChanges = false;
  // The delete dialog is open.
  bool ConfirmingDelete = false;
  // When the user was last told that the log is busy.
  std::optional<std::chrono::steady_clock::time_point> BusyTold;
};

// For tests: the delay in milliseconds before a connection's opening pass (100 by default), for
// connections made and passes put off from now on; returns the delay it replaces.
int SetOpeningDelayForTests(int milliseconds);

}  // namespace VURov
