#pragma once
// Where the program keeps its data, and the start-up file steps.
//
// The data folder is "Vantrel" in the user's Documents folder. It holds the log "Vantrel.sqlite"
// (made from the template of the same name in the resources folder when it is missing or empty) and the
// settings file "Vantrel.dta", which holds the user's name as UTF-8 text with nothing else.
// Every location is built afresh from the special folders on each use; nothing caches one.

#include <QString>
#include <optional>

#include "framework/core/Exceptions.h"
#include "framework/core/FolderItem.h"

namespace vantrel {

inline const QString kDataFolderName = QStringLiteral("Vantrel");
inline const QString kDataFileName = QStringLiteral("Vantrel.sqlite");
inline const QString kSettingsFileName = QStringLiteral("Vantrel.dta");

// Documents / "Vantrel"
fw::FolderItem DataFolder();
// Documents / "Vantrel" / "Vantrel.sqlite"
fw::FolderItem DataFile();
// Documents / "Vantrel" / "Vantrel.dta"
fw::FolderItem SettingsFile();
// Resources / "Vantrel.sqlite"
fw::FolderItem TemplateFile();

// The program cannot start: the data folder or the data file cannot be made. The message names the
// file and the system's reason and is shown as it is.
class StartupFailure : public fw::IOException {
 public:
  using fw::IOException::IOException;
  QString ClassName() const override { return QStringLiteral("StartupFailure"); }
};

// The data-file step of start-up. When the data file exists with content nothing is done, whatever
// it holds. Otherwise (missing, or a file of no bytes, such as an interrupted copy leaves) the data
// folder is created (with any missing parents) and the template is copied into place; the copy
// appears under the data file's name only when complete, in one step. Raises StartupFailure when
// the Documents folder cannot be determined, the folder cannot be made, the template is missing or
// the copy fails.
void PrepareDataFile();

// The check after the data-file step: the data file opens as an SQLite database and holds the table
// "Tracking" with the columns the main window binds and a key that numbers its entries (one INTEGER
// PRIMARY KEY column of a table with row ids). Raises StartupFailure naming the file, what is wrong
// and what the user can do. Only reads; a file that is merely busy or locked by another program
// passes (the main window then waits for it and reports). The columns' types are not checked.
void CheckDataFile();

// The program's own files are never the target of a report, an export or a backup. Raises
// fw::IOException with a message for the user, naming the file, when `target` is the data file, its
// journal files ("-journal", "-wal", "-shm", which SQLite uses and removes on its own) or the
// settings file, under any of its names: the same place after links (also a dangling link's), "."
// and ".." are resolved, the same file on disk under another name (a hard link), or the same name
// in another case where the file system does not tell case apart.
void RefuseDataFileAsTarget(const fw::FolderItem& target);

// The most of the settings file that start-up reads: a name is far shorter.
inline constexpr qint64 kSettingsReadLimit = 64 * 1024;

// The settings file's text for start-up: at most its first kSettingsReadLimit bytes, and only when
// it is a regular file (also through a link). Nothing when there is none or when it is anything else
// (a folder, a FIFO, a device): that counts as no name, and nothing waits or grows. Raises
// fw::IOException with the system's message when a regular file cannot be read.
std::optional<QString> ReadSettingsText();

// The settings file's text split at its first TAB: the name is the text before it (or the whole
// text). Nothing is trimmed.
QString NameFromSettingsText(const QString& text);

// Writes the name as the whole content of the settings file, as UTF-8 with no line end. The new
// content replaces the old one only when it has been written completely and safely on disk; on
// failure the old file is left as it was and fw::IOException is raised with the system's message.
// The settings file is the program's own: whatever has its name (a link, a FIFO, a device) is
// replaced there by a regular file, and what a link pointed to is never touched.
void WriteSettingsFile(const QString& name);

}  // namespace vantrel
