#pragma once
// The application object: prepares the data folder, the log and the user's name when the program
// opens, and carries the user's name (myName) for the main window and the reports.

#include <QString>

#include "framework/desktop/DesktopApplication.h"

namespace vantrel {

class App : public fw::DesktopApplication {
  Q_OBJECT

 public:
  App();
  ~App() override;

  // The application object; NilObjectException when none exists.
  static App& Instance();

  // The user's name: written by the opening event, the main window's name field and the report
  // commands; printed by the report layout.
  QString myName;

  // The opening work: the data-file step, the check that the data file is a usable log (a failure
  // of either ends the start with a message that names the file), then the settings step (reads the
  // user's name and puts it into the main window's name field, which creates the main window).
  virtual void Event_Opening();
  // Deletes readings older than five years from the table "Readings" and compacts the database.
  // True when the clean-up ran to its end.
  // Nothing in the program calls it: it stays on purpose, one of the application object's own
  // operations, ready for a caller and kept working by its tests. The log's table is "Tracking": on
  // the program's own log it finds no table "Readings", shows a "Database error: " message and
  // returns False.
  virtual bool DeleteOldRecords();

 protected:
  void OnOpening() override { Event_Opening(); }

 private:
  // The application's handler of exceptions nothing caught: a failed start-up file step is shown as
  // its own message (it names the file and the reason); True when it was one.
  bool ShowStartupFailure(const fw::RuntimeException& error);
};

}  // namespace vantrel
