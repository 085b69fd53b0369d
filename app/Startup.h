#pragma once
// The program's start-up, in its fixed order:
//   RunMain: lets a write past the file-size limit fail instead of ending the process, makes the Qt
//   application, runs EarlyStartup, then the application's Run, which raises
//   App's Opening (data folder, log, user's name) and calls LateStartup, then the event loop until
//   the main window's closing quits.
//   EarlyStartup: the kit's pictures, the file types, the application object with its version data
//   and menu bar, the application's menu handlers (none).

namespace vantrel {

// The program's main routine; returns the process's exit code (non-zero when start-up failed).
int RunMain(int argc, char** argv);

// The steps before the application's opening.
void EarlyStartup();
// Defines the program's file types.
void InitFileTypes();
// Creates the application object, sets its version data and installs the menu bar.
void NewAppInstance();
// Registers the application's menu handlers: the program has none.
void ApplicationAddMenuHandlers();
// Called back after the opening event: makes the default window.
void LateStartup();
// References the main window's implicit instance, which creates it unless the opening event did.
void MakeDefaultView();

// Deletes the application object made by NewAppInstance (after the event loop has ended).
void DeleteAppInstance();

}  // namespace vantrel
