#pragma once
// Runs the program in the test process as its start-up does, without an event loop of its own:
// early start-up (pictures for the kit, file types, application object, menu bar), the
// application's opening, the default window, and the table connection's deferred opening pass.
// Documents is a private folder, dialogs are scripted.

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <memory>

#include "AppTestSupport.h"
#include "app/App.h"
#include "app/Startup.h"
#include "app/Window1.h"
#include "bound_controls/SearchField.h"
#include "framework/desktop/DesktopWindow.h"

namespace vantrel::test {

class ProgramRun {
 public:
  explicit ProgramRun(PrivateFolders& folders) : folders_(folders) { EarlyStartup(); }
  ~ProgramRun() { End(); }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  App& app() const { return App::Instance(); }
  fw::ScriptedServices& services() const { return *services_; }

  // The application's opening, then the default window; waits for the connection's opening pass
  // (the search field's hint is set by it). False when the pass did not come.
  bool Open() {
    app().Event_Opening();
    LateStartup();
    return WaitForOpeningPass();
  }
  bool WaitForOpeningPass() {
    Window1& w = Window1::Instance();
    return QTest::qWaitFor([&] { return !w.SearchTracking().Hint().isEmpty(); }, 5000);
  }
  // Whether a main window exists now (without creating one).
  static bool MainWindowExists() {
    for (fw::DesktopWindow* w : fw::DesktopWindow::OpenWindows()) {
      if (dynamic_cast<Window1*>(w)) return true;
    }
    return false;
  }
  // Closes the main window (its closing writes the settings file and quits), deletes what is left.
  void End() {
    if (ended_) return;
    ended_ = true;
    for (fw::DesktopWindow* w : fw::DesktopWindow::OpenWindows()) w->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DeleteAppInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private:
  PrivateFolders& folders_;
  fw::ScopedScriptedServices services_;
  bool ended_ = false;
};

}  // namespace vantrel::test

#include "framework/db/SQLiteDatabase.h"
#include "framework/desktop/DesktopSegmentedButton.h"

namespace vantrel::test {

struct Entry {
  QString dateTime;
  qint64 amount;
  QString measureType;
  QString activity;
  QString intensity;
  QString comment;
};

// Adds entries to a log file with bound values.
inline void AddEntries(const QString& dataFile, const std::vector<Entry>& entries) {
  fw::SQLiteDatabase db(dataFile);
  db.BeginTransaction();
  for (const Entry& e : entries) {
    db.ExecuteSQL(QStringLiteral("INSERT INTO Tracking (DateTime, Amount, MeasureType, Activity, Intensity, Comment) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"),
                  e.dateTime, e.amount, e.measureType, e.activity, e.intensity, e.comment);
  }
  db.CommitTransaction();
  db.Close();
}

// The log the window's tests start from: the template, writable, with the given entries.
inline bool MakeLog(const PrivateFolders& folders, const std::vector<Entry>& entries) {
  folders.MakeDataFolder();
  if (!QFile::copy(folders.TemplateFile(), folders.DataFile())) return false;
  QFile::setPermissions(folders.DataFile(), QFile::ReadOwner | QFile::WriteOwner);
  AddEntries(folders.DataFile(), entries);
  return true;
}

inline int CountRows(const QString& dataFile, const QString& where = QString(),
                     const std::vector<fw::Variant>& values = {}) {
  fw::SQLiteDatabase db(dataFile);
  QString sql = QStringLiteral("SELECT COUNT(*) AS n FROM Tracking");
  if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
  const int n = db.SelectSQL(sql, values)->Column(QStringLiteral("n")).IntegerValue();
  db.Close();
  return n;
}

// Clicks the middle of a control with the mouse, on the inner widget that is drawn there.
inline void ClickControl(QWidget& control) {
  const QPoint centre = control.rect().center();
  QWidget* target = control.childAt(centre);
  if (!target) target = &control;
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(&control, centre));
}

// Clicks a segment of a segmented button with the mouse, where it is drawn.
inline bool ClickSegment(fw::DesktopSegmentedButton& button, int index) {
  const int y = button.height() / 2;
  for (int x = 0; x < button.width(); ++x) {
    if (button.SegmentIndexAt(x, y) == index) {
      // The middle of the segment: find its end first.
      int end = x;
      while (end + 1 < button.width() && button.SegmentIndexAt(end + 1, y) == index) ++end;
      QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint((x + end) / 2, y));
      return true;
    }
  }
  return false;
}

}  // namespace vantrel::test
