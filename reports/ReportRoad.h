#pragma once
// The road every report and export command runs: the working overlay, the editing guard, the time
// span and its date bounds, the command's own connection to the data file, the selection of the
// matching entries, the closing of the connection and the way out. Each command supplies only its
// output steps (and, for the exports, a step before connecting).
//
// The entries are read forward, one at a time, as the output uses them, so no copy of the selection
// is held however large the log. The road reads them in one read transaction: an output that reads
// them twice (printing lays the whole report out before it prints) reads the same entries each time.
//
// Every way out is handled here: the overlay shown at the start is hidden again and the connection
// closed, whatever fails in between; every failure is told in a message box.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "framework/core/DateTime.h"
#include "framework/core/Variant.h"
#include "framework/db/Database.h"
#include "framework/db/PreparedStatement.h"
#include "framework/db/RowSource.h"

namespace fw {
class Database;
class PreparedStatement;
}  // namespace fw

namespace vantrel {

class Window1;

// The date bounds of a time span on a given day. For "All" there are none.
struct ReportPeriod {
  bool all = true;
  QString startBound;  // "YYYY-MM-DD 00:00" of the first day
  QString endBefore;   // "YYYY-MM-DD" of the day after today: every time of today sorts before it
};

// The bounds of the rgDays index (0..5) on the day of `now`; the start day counts calendar days
// back from today (30, 60, 90, 365 or 730). An index outside 0..5 means "All".
ReportPeriod PeriodBounds(int selectedIndex, const fw::DateTime& now);

// The filter of the filter commands: exact texts, an empty text included.
struct ReportFilter {
  QString activity;
  QString measureType;
};

// A statement with its values, every value bound, never written into the text.
struct ReportStatement {
  QString sql;
  std::vector<fw::Variant> values;
};

// All columns of the matching entries of "Tracking", ordered by DateTime.
ReportStatement SelectionStatement(const ReportPeriod& period, const std::optional<ReportFilter>& filter);
// The statement prepared on `database` with its values bound; raises DatabaseException.
fw::PreparedStatementPtr PrepareStatement(fw::Database& database, const ReportStatement& statement);

// The messages of the road.
inline const QString kReportEditingMessage =
    QStringLiteral("A report can not be done while editing or creating a reading");
inline const QString kExportEditingMessage =
    QStringLiteral("An export can not be done while editing or creating a reading");
inline const QString kDatabaseNotFoundMessage = QStringLiteral("Database not found.");
inline const QString kCouldNotConnectMessage = QStringLiteral("Could not connect to database");

// "Database Error: " + number + two line ends + message.
QString DatabaseErrorText(qint64 errorNumber, const QString& message);
// "Error: " + message.
QString ErrorText(const QString& message);

// The selected entries as the output steps read them: in passes, each from the first entry to the
// last, forward only.
class ReportRows {
 public:
  // Runs the statement (its values bound) and reads its first row; raises DatabaseException.
  // `readsIn` is the database whose read transaction the passes share, when there is one.
  explicit ReportRows(std::shared_ptr<fw::PreparedStatement> statement, fw::Database* readsIn = nullptr);
  ~ReportRows();
  ReportRows(const ReportRows&) = delete;
  ReportRows& operator=(const ReportRows&) = delete;

  // True when the pass begun last holds no entries: until NextPass begins another, the pass the
  // road started.
  bool Empty() const { return empty_; }
  // A pass over the entries from the first: the first call gives the pass the road started, every
  // later call a new one (the pass before it ends), whose first row it reads. A pass raises
  // DatabaseException when a row cannot be read.
  fw::RowSource& NextPass();
  // Runs a step that waits on the user (a save or printer dialog) with no read open on the log, so
  // that nothing writing to it meanwhile has to wait; the passes after it read in a new transaction,
  // the entries as they are then. Rows made without a database just run the step. After the step,
  // before anything is read again, runs what SetAfterWaiting gave.
  void WithoutReading(const std::function<void()>& step);
  // What follows each step that waited on the user (the road paints the window there).
  void SetAfterWaiting(std::function<void()> afterWaiting) { afterWaiting_ = std::move(afterWaiting); }

 private:
  // Runs the statement for a new pass and reads its first row.
  void Select();

  std::shared_ptr<fw::PreparedStatement> statement_;
  fw::Database* database_ = nullptr;
  std::function<void()> afterWaiting_;
  fw::RowSourcePtr pass_;
  bool empty_ = false;
  bool firstGiven_ = false;
};

// What one command adds to the road.
struct ReportCommand {
  // Shown, and nothing else done, while an entry is being edited or created.
  QString editingMessage = kReportEditingMessage;
  // The PDF and print commands copy the name field into App.myName for the report layout.
  bool copyUserName = true;
  // The PDF and print commands: a missing data file is "Database not found.", a failed connection
  // or selection "Database Error: " with number and message. The exports: no existence test, a
  // failed connection "Could not connect to database", a failed selection "Error: " + message.
  bool exportMessages = false;
  // Runs with the selection once the bounds are known and before the connection is made (the
  // export's count and save dialog); False ends the command quietly.
  std::function<bool(const ReportStatement& selection)> beforeConnect;
  // The command's output steps with the selected rows. Any exception they raise is shown as
  // "Error: " + its message.
  std::function<void(ReportRows& rows)> output;
};

// Runs the road for one press of a command's button; `filtered` adds the activity and measurement
// type of the window's filter boxes.
void RunReportRoad(Window1& window, bool filtered, const ReportCommand& command);

}  // namespace vantrel
