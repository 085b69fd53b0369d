#pragma once
// VURov::SearchField: a search box that searches its table connection's table as the user types.
// Every change of the text runs one query and the rows found replace the contents of the
// connection's result list. An empty text lists the whole table; any other text is turned into
// conditions over the searched columns (SearchClause.h) with every typed value bound as a parameter.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "bound_controls/Bindable.h"
#include "bound_controls/SearchPlan.h"
#include "framework/core/Event.h"
#include "framework/core/Exceptions.h"
#include "framework/desktop/DesktopSearchField.h"

namespace fw {
class PreparedStatement;
}

namespace VURov {

class TableConnection;
class QueryRowsListBox;

class SearchField : public fw::DesktopSearchField, public Bindable {
 public:
  // Codes of the Error event.
  enum ErrorCode { DatabaseError = 0, ConnectorIsNil = 1, ListBoxIsNil = 2 };

  explicit SearchField(QWidget* parent = nullptr);
  ~SearchField() override;

  // --- designed properties, in declaration order ---
  // The table searched; may carry a schema before a point. Empty at binding: the table of the
  // connection bound to.
  QString Table;
  // The connection the field is bound to; set once by Bind.
  QPointer<TableConnection> Connector;
  // When True, the connection's opening pass runs Search once (the whole table while the text is empty).
  bool ShowAllRowsByDefault = false;
  // Comma-separated names of the columns to search; blanks are ignored. Empty: the result list's Columns.
  QString Columns;
  // Usage text kept with the field; the kit never shows it.
  QString ToolTipMessage = QStringLiteral(
      "Text values are found that begin with the text you enter. For numeric values you can use >, < or to "
      "search for a range, separate the two numbers with three periods. For example, 10...50.");
  // First part of the hint that UpdateHint sets.
  QString HintPrefix = QStringLiteral("Search");
  // Not designed: the bounds by which a search on SQLite chooses how to read its rows.
  SearchPlanLimits PlanLimits;

  // --- events ---
  // The field handles the base's TextChanged and KeyDown itself and raises those same public events
  // afterwards: TextChanged after the live search, KeyDown for every key it does not refuse itself.
  // Raised when a search fails with one of the codes above; the returned text is shown (empty: nothing).
  fw::Event<QString(int code)> Error;

  // --- methods ---
  // Bindable: chooses the connection (first one when Table is empty, else the first with the same
  // table, case ignored) and registers with it. A bound field stays as it is.
  void Bind(const ConnectionList& connections) override;
  // Empties the result list and fills it from a query for the current Text: the first rows at once
  // (the first row loaded), the rest in chunks between turns of the event loop. A running fill of an
  // earlier search is cancelled. On SQLite a broad search reads the table in windows of keys
  // (SearchPlan.h); when its matches lie late in the table, its first rows come with a later chunk.
  virtual void Search();
  // Runs now the search that waits for the running fill, if any, leaving the form as it is: its
  // fill selects and loads no row. An operation on the shown row calls it before it starts, so no
  // search that runs later changes the row it acts on.
  void RunPendingSearch();
  // Hint = HintPrefix + ": " + the searched columns joined by ", ".
  virtual void UpdateHint();
  // The localizable general search error text.
  static QString ErrorMessage(const QString& language = QString());

 protected:
  void OnTextChanged() override;
  bool OnKeyDown(const QString& key) override;

 private:
  static QString CleanUpCommas(const QString& text);
  // The names to search: Columns, or the result list's Columns, blanks removed, split at commas.
  QStringList ColumnsToQuery() const;
  // Builds, prepares and binds the statement for a non-empty text into ps. Returns the statement
  // text; empty when no searched column yields a condition (nothing is prepared then).
  QString SQLQuery(const QString& text);
  // The rows of the search SQLQuery prepared: on SQLite by the road its cost chooses, else ps's.
  fw::RowSourcePtr RowsOfSearch();
  // Search, and RunPendingSearch without loading the first row found.
  void RunSearch(bool loadFirstRow);
  void ReportError(int code, const QString& message);
  // The message of a failed search: the head and the database's message, saying so when another
  // program keeps the database locked (the connection then remembers that the user was told).
  QString FailureText(const QString& head, const fw::DatabaseException& error);
  // Whether the search failed because another program keeps the database locked.
  bool IsBusy(const fw::DatabaseException& error) const;
  // Whether a failed search leaves the list and the form as they were: when the database is busy or
  // its connection is lost, and the next key or a refresh searches again.
  bool KeepsList(const fw::DatabaseException& error) const;
  // Empties the bound result list, when there is one.
  void EmptyList();

  // The statement prepared and bound by the latest search with text.
  std::shared_ptr<fw::PreparedStatement> ps;
  // The condition of the latest search with text on SQLite, for choosing how its rows are read.
  SearchCondition sqliteSearch_;
  // Set by a change of the text while the list was still filling; the search for it runs on the
  // pending timer.
  bool searchPending_ = false;
  QTimer pendingTimer_;
};

}  // namespace VURov
