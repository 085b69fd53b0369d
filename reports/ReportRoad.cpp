#include "reports/ReportRoad.h"

#include <QScopeGuard>

#include "app/App.h"
#include "app/DataFiles.h"
#include "app/Window1.h"
#include "bound_controls/ComboBox.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"
#include "framework/core/Text.h"
#include "framework/db/PreparedStatement.h"
#include "framework/db/SQLiteDatabase.h"
#include "framework/desktop/DesktopComboBox.h"
#include "framework/desktop/DesktopRadioGroup.h"
#include "framework/desktop/DesktopTextField.h"

namespace vantrel {

ReportPeriod PeriodBounds(int selectedIndex, const fw::DateTime& now) {
  static constexpr int kDaysBack[] = {30, 60, 90, 365, 730};
  ReportPeriod period;
  if (selectedIndex < 0 || selectedIndex > 4) return period;
  // Calendar days on today's date: the time of day plays no part.
  const fw::DateTime today(now.Year(), now.Month(), now.Day());
  period.all = false;
  period.startBound = today.SubtractInterval(0, 0, kDaysBack[selectedIndex]).SQLDate() + QStringLiteral(" 00:00");
  period.endBefore = today.AddInterval(0, 0, 1).SQLDate();
  return period;
}

ReportStatement SelectionStatement(const ReportPeriod& period, const std::optional<ReportFilter>& filter) {
  ReportStatement statement;
  QStringList conditions;
  if (filter) {
    conditions << QStringLiteral("Activity = ?") << QStringLiteral("MeasureType = ?");
    statement.values.emplace_back(filter->activity);
    statement.values.emplace_back(filter->measureType);
  }
  if (!period.all) {
    // Every time of the last day sorts before the next day's date text.
    conditions << QStringLiteral("DateTime >= ?") << QStringLiteral("DateTime < ?");
    statement.values.emplace_back(period.startBound);
    statement.values.emplace_back(period.endBefore);
  }
  statement.sql = QStringLiteral("SELECT * FROM Tracking");
  if (!conditions.isEmpty()) statement.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
  statement.sql += QStringLiteral(" ORDER BY DateTime");
  return statement;
}

namespace {

// A pass whose first row was read before it was handed on (so that a failure there is told as the
// selection's): its first NextRow answers from that read, the others read on.
class FirstRowRead : public fw::RowSource {
 public:
  FirstRowRead(fw::RowSourcePtr rows, bool hasRow) : rows_(std::move(rows)), hasRow_(hasRow) {
    for (int c = 0; c < rows_->ColumnCount(); ++c) names_.push_back(rows_->ColumnName(c));
  }
  bool NextRow() override {
    if (!started_) {
      started_ = true;
      return hasRow_;
    }
    return hasRow_ && rows_->NextRow();
  }
  fw::Variant ValueAt(int index) const override { return rows_->ValueAt(index); }
  QString StringAt(int index) const override { return rows_->StringAt(index); }
  void Close() override { rows_->Close(); }

 private:
  fw::RowSourcePtr rows_;
  bool hasRow_;
  bool started_ = false;
};

}  // namespace

ReportRows::ReportRows(std::shared_ptr<fw::PreparedStatement> statement, fw::Database* readsIn)
    : statement_(std::move(statement)), database_(readsIn) {
  Select();
}

ReportRows::~ReportRows() = default;

void ReportRows::Select() {
  pass_.reset();  // the pass before lets go of the statement
  fw::RowSourcePtr rows = fw::SelectRows(statement_);
  const bool hasRow = rows->NextRow();
  empty_ = !hasRow;
  pass_ = std::make_unique<FirstRowRead>(std::move(rows), hasRow);
}

fw::RowSource& ReportRows::NextPass() {
  if (firstGiven_) Select();
  firstGiven_ = true;
  return *pass_;
}

void ReportRows::WithoutReading(const std::function<void()>& step) {
  if (!database_) {  // rows of a statement alone: no read of a database of ours to end
    step();
    if (afterWaiting_) afterWaiting_();
    return;
  }
  if (pass_) pass_->Close();  // the statement lets go of the file
  pass_.reset();
  firstGiven_ = true;  // the next pass selects anew
  database_->CommitTransaction();
  step();
  if (afterWaiting_) afterWaiting_();
  database_->BeginTransaction();
}

fw::PreparedStatementPtr PrepareStatement(fw::Database& database, const ReportStatement& statement) {
  const fw::PreparedStatementPtr prepared = database.Prepare(statement.sql);
  for (size_t i = 0; i < statement.values.size(); ++i) prepared->Bind(static_cast<int>(i), statement.values[i]);
  return prepared;
}

QString DatabaseErrorText(qint64 errorNumber, const QString& message) {
  return QStringLiteral("Database Error: ") + QString::number(errorNumber) + fw::Text::EndOfLine() +
         fw::Text::EndOfLine() + message;
}

QString ErrorText(const QString& message) { return QStringLiteral("Error: ") + message; }

void RunReportRoad(Window1& window, bool filtered, const ReportCommand& command) {
  fw::SystemServices& services = fw::SystemServices::Current();
  window.Busy();
  // The overlay goes again on every way out, whatever fails in between.
  const auto hideOverlay = qScopeGuard([&window] { window.Busy(); });
  // Once a dialog of the command has closed, the window is painted before the entries are read:
  // the event loop does not run again until the command ends, and until then the window would show
  // the closed dialog's image instead of the working overlay.
  const auto paintWindow = [&window] { window.Refresh(/*immediately=*/true); };

  if (window.cmbMeasureType().Enabled()) {
    services.ShowMessageBox(command.editingMessage);
    return;
  }

  fw::SQLiteDatabase database;
  const auto closeDatabase = qScopeGuard([&database] { database.Close(); });
  const ReportPeriod period = PeriodBounds(window.rgDays().SelectedIndex(), fw::DateTime::Now());
  std::optional<ReportFilter> filter;
  if (filtered) filter = ReportFilter{window.cmbActivityFilter().Text(), window.cmbMeasureTypeFilter().Text()};
  const ReportStatement statement = SelectionStatement(period, filter);

  if (command.beforeConnect) {
    if (!command.beforeConnect(statement)) return;
    paintWindow();
  }

  try {
    const fw::FolderItem dataFile = DataFile();
    database.SetDatabaseFile(dataFile);
    if (command.copyUserName) App::Instance().myName = window.txtName().Text();

    // The database never creates a missing file; the test tells the user which it is.
    if (!command.exportMessages && !dataFile.Exists()) {
      services.ShowMessageBox(kDatabaseNotFoundMessage);
      return;
    }
    try {
      database.Connect();
    } catch (const fw::DatabaseException& e) {
      services.ShowMessageBox(command.exportMessages ? kCouldNotConnectMessage
                                                     : DatabaseErrorText(e.ErrorNumber(), e.Message()));
      return;
    }

    // One read transaction for every pass of the output over the entries (it only reads: closing
    // the connection ends it, on every way out). The rows go before the connection.
    std::optional<ReportRows> rows;
    try {
      database.BeginTransaction();
      rows.emplace(PrepareStatement(database, statement), &database);
      rows->SetAfterWaiting(paintWindow);
    } catch (const fw::DatabaseException& e) {
      services.ShowMessageBox(command.exportMessages ? ErrorText(e.Message())
                                                     : DatabaseErrorText(e.ErrorNumber(), e.Message()));
      return;
    }
    if (command.output) command.output(*rows);
  } catch (const fw::RuntimeException& e) {
    services.ShowMessageBox(ErrorText(e.Message()));
  }
}

}  // namespace vantrel
