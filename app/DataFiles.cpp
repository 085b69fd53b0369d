#include "app/DataFiles.h"

#include <sys/stat.h>
#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "framework/core/ReplacementFile.h"
#include "framework/core/Text.h"
#include "framework/core/TextStreams.h"
#include "framework/db/SQLiteDatabase.h"

namespace vantrel {

namespace {

QString Quoted(const fw::FolderItem& item) { return QStringLiteral("\"%1\"").arg(item.NativePath()); }

bool SameFileOnDisk(const QString& a, const QString& b) {
  struct stat sa {
  }, sb{};
  return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString FolderOf(const QString& path) { return QFileInfo(path).path(); }
QString NameOf(const QString& path) { return QFileInfo(path).fileName(); }

// Whether the folder's file system finds `name` under its name in another case (a case-folding
// file system): asked of a file that exists there.
bool FolderFoldsCase(const QString& folder, const QString& name) {
  QString swapped = name;
  for (QChar& c : swapped) c = c.isUpper() ? c.toLower() : c.toUpper();
  if (swapped == name) return false;
  return SameFileOnDisk(folder + QLatin1Char('/') + name, folder + QLatin1Char('/') + swapped);
}

// One of the program's own files, at the place a save would write to.
struct ReservedFile {
  QString place;    // folder resolved; links at its end followed where the program's files follow them
  QString probe;    // an existing file of the same folder, to learn whether the folder folds case
  QString message;  // what the user is told; %1 is the chosen target
};

// The log, its journal files beside the log's name and beside the file the log's name leads to
// (SQLite keeps them beside the real file), and the settings file at its own name.
std::vector<ReservedFile> ReservedFiles() {
  std::vector<ReservedFile> files;
  const fw::FolderItem dataFile = DataFile();
  if (!dataFile.IsValid()) return files;
  const QString logMessage =
      QStringLiteral("%1 is your Vantrel log and cannot be overwritten. Please choose another file name.");
  // The data folder with its links resolved: the log's own name there.
  const QString resolvedFolder = QFileInfo(DataFolder().NativePath()).canonicalFilePath();
  const QString folder = resolvedFolder.isEmpty() ? DataFolder().NativePath() : resolvedFolder;
  const QString logName = folder + QLatin1Char('/') + kDataFileName;
  const QString log = fw::SaveTargetPath(dataFile);
  files.push_back({log, log, logMessage});
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    const QString name = kDataFileName + QLatin1String(suffix);
    const QString message = QStringLiteral(
                                "%1 is %2, a file of your Vantrel log, and cannot be overwritten. "
                                "Please choose another file name.")
                                .arg(QStringLiteral("%1"), name);
    files.push_back({logName + QLatin1String(suffix), logName, message});
    if (log != logName) files.push_back({log + QLatin1String(suffix), log, message});
  }
  files.push_back({folder + QLatin1Char('/') + kSettingsFileName, logName,
                   QStringLiteral("%1 is %2, your Vantrel settings file, and cannot be overwritten. Please choose "
                                  "another file name.")
                       .arg(QStringLiteral("%1"), kSettingsFileName)});
  return files;
}

bool IsReserved(const QString& target, const QString& chosen, const ReservedFile& file) {
  if (target == file.place) return true;
  if (SameFileOnDisk(chosen, file.place)) return true;
  // The same name in another case is the same file where the file system folds case.
  return FolderOf(target) == FolderOf(file.place) &&
         NameOf(target).compare(NameOf(file.place), Qt::CaseInsensitive) == 0 &&
         FolderFoldsCase(FolderOf(file.probe), NameOf(file.probe));
}

// A file of no bytes holds no log: what an interrupted copy leaves.
bool IsEmptyFile(const fw::FolderItem& item) {
  const QFileInfo info(item.NativePath());
  return info.isFile() && info.size() == 0;
}

// The template copied over an empty data file, in one rename; a file that has received content
// meanwhile is left as it is.
void ReplaceEmptyFile(const fw::FolderItem& templateFile, const fw::FolderItem& dataFile) {
  fw::SaveThroughTemporary(dataFile, [&](const QString& temporary) {
    fw::CopyFileContent(templateFile, temporary);
    if (!IsEmptyFile(dataFile)) {
      throw fw::IOException(QStringLiteral("%1 is no longer empty").arg(Quoted(dataFile)));
    }
  });
}

// What the main window binds of the table "Tracking".
const QString kTrackingTable = QStringLiteral("Tracking");
const QStringList kEntryColumns = {QStringLiteral("DateTime"),    QStringLiteral("Amount"),
                                   QStringLiteral("MeasureType"), QStringLiteral("Activity"),
                                   QStringLiteral("Intensity"),   QStringLiteral("Comment")};

// SQLite's primary result code for a file that is no database.
constexpr qint64 kSQLiteNotADatabase = 26;

// What makes an opened database unusable as the log; empty when nothing does.
QString LogProblem(fw::SQLiteDatabase& db) {
  const fw::RowSetPtr columns =
      db.SelectSQL(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid"), kTrackingTable);
  if (columns->RowCount() == 0) return QStringLiteral("it holds no table \"%1\"").arg(kTrackingTable);
  QStringList names;
  QStringList keyTypes;
  for (fw::RowSet& column : *columns) {
    names << column.Column(QStringLiteral("name")).StringValue();
    if (column.Column(QStringLiteral("pk")).Int64Value() > 0)
      keyTypes << column.Column(QStringLiteral("type")).StringValue();
  }
  QStringList missing;
  for (const QString& wanted : kEntryColumns) {
    if (std::none_of(names.cbegin(), names.cend(), [&](const QString& n) { return fw::Text::SameName(n, wanted); }))
      missing << wanted;
  }
  if (!missing.isEmpty()) {
    return QStringLiteral("its table \"%1\" has no column %2").arg(kTrackingTable, missing.join(QStringLiteral(", ")));
  }
  // The program reads the key of a new entry back as the row id: only an INTEGER PRIMARY KEY of a
  // table with row ids (one without an index of its own for the key) is that.
  const bool rowIdKey =
      keyTypes.size() == 1 && fw::Text::SameName(keyTypes.first(), QStringLiteral("INTEGER")) &&
      db.SelectSQL(QStringLiteral("SELECT count(*) FROM pragma_index_list(?) WHERE origin = 'pk'"), kTrackingTable)
              ->ColumnAt(0)
              .Int64Value() == 0;
  if (!rowIdKey) {
    return QStringLiteral("its table \"%1\" has no key that numbers the entries (one INTEGER PRIMARY KEY column)")
        .arg(kTrackingTable);
  }
  return QString();
}

[[noreturn]] void RefuseDataFile(const fw::FolderItem& dataFile, const QString& problem) {
  throw StartupFailure(QStringLiteral("Vantrel cannot start: %1 is not a usable Vantrel log: %2.\n\nTo start "
                                      "with a new, empty log, move that file out of its folder (or rename it) and "
                                      "start Vantrel again.")
                           .arg(Quoted(dataFile), problem));
}

}  // namespace

fw::FolderItem DataFolder() { return fw::SpecialFolder::Documents().Child(kDataFolderName); }

fw::FolderItem DataFile() { return DataFolder().Child(kDataFileName); }

fw::FolderItem SettingsFile() { return DataFolder().Child(kSettingsFileName); }

fw::FolderItem TemplateFile() { return fw::SpecialFolder::Resources().Child(kDataFileName); }

void PrepareDataFile() {
  const fw::FolderItem documents = fw::SpecialFolder::Documents();
  if (!documents.IsValid()) {
    throw StartupFailure(QStringLiteral("Vantrel cannot start: your Documents folder could not be determined."));
  }
  fw::FolderItem dataFile = DataFile();
  const fw::FolderItem dataFolder = DataFolder();
  const fw::FolderItem templateFile = TemplateFile();
  const bool empty = dataFile.IsValid() && IsEmptyFile(dataFile);
  if (dataFile.IsValid() && dataFile.Exists() && !empty) return;  // a log with content is never touched

  if (!dataFolder.Exists()) {
    try {
      dataFolder.CreateFolder();
    } catch (const fw::IOException& e) {
      throw StartupFailure(QStringLiteral("Vantrel cannot start: the data folder %1 could not be created.\n\n%2")
                               .arg(Quoted(dataFolder), e.Message()),
                           e.ErrorNumber());
    }
    dataFile = DataFile();
  } else if (!dataFolder.IsFolder()) {
    throw StartupFailure(QStringLiteral("Vantrel cannot start: %1 is a file, not a folder. Move it away and "
                                        "start Vantrel again.")
                             .arg(Quoted(dataFolder)));
  }

  if (!templateFile.IsValid() || !templateFile.Exists()) {
    throw StartupFailure(QStringLiteral("Vantrel cannot start: the template database %1 is missing, so the "
                                        "log %2 cannot be created. Reinstall Vantrel.")
                             .arg(Quoted(templateFile), Quoted(dataFile)));
  }
  try {
    // The copy is written beside the target and renamed into place when complete, so an
    // interrupted copy never leaves a partial log under the data file's name.
    if (empty) {
      ReplaceEmptyFile(templateFile, dataFile);
    } else {
      templateFile.CopyTo(dataFile);
    }
  } catch (const fw::IOException& e) {
    throw StartupFailure(QStringLiteral("Vantrel cannot start: the log %1 could not be created from the "
                                        "template %2.\n\n%3")
                             .arg(Quoted(dataFile), Quoted(templateFile), e.Message()),
                         e.ErrorNumber());
  }
}

void CheckDataFile() {
  const fw::FolderItem dataFile = DataFile();
  if (dataFile.IsFolder()) RefuseDataFile(dataFile, QStringLiteral("it is a folder"));
  QString problem;
  try {
    fw::SQLiteDatabase db(dataFile);
    db.Connect();
    problem = LogProblem(db);
  } catch (const fw::DatabaseException& e) {
    // In use by another program is no fault of the file: start as ever (the window waits, then reports).
    if (fw::SQLiteDatabase::IsBusyError(e)) return;
    problem = (e.ErrorNumber() & 0xff) == kSQLiteNotADatabase
                  ? QStringLiteral("it is not an SQLite database")
                  : QStringLiteral("it cannot be read as an SQLite database (%1)").arg(e.Message());
  }
  if (!problem.isEmpty()) RefuseDataFile(dataFile, problem);
}

void RefuseDataFileAsTarget(const fw::FolderItem& target) {
  target.Require();
  const QString place = fw::SaveTargetPath(target);
  for (const ReservedFile& file : ReservedFiles()) {
    if (IsReserved(place, target.NativePath(), file)) throw fw::IOException(file.message.arg(Quoted(target)));
  }
}

std::optional<QString> ReadSettingsText() {
  const fw::FolderItem settings = SettingsFile();
  if (!settings.IsValid()) return std::nullopt;
  // Asked without opening: a FIFO, a device or a folder is no settings file, and opening one could wait.
  struct stat st {};
  if (::stat(QFile::encodeName(settings.NativePath()).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return std::nullopt;
  }
  const fw::TextInputStreamPtr stream = fw::TextInputStream::Open(settings);
  const QString text = stream->Read(kSettingsReadLimit);
  stream->Close();
  return text;
}

QString NameFromSettingsText(const QString& text) {
  const qsizetype tab = text.indexOf(QLatin1Char('\t'));
  return tab < 0 ? text : text.left(tab);
}

void WriteSettingsFile(const QString& name) {
  // The output stream writes a new file beside the old one and renames it into place on Close, so
  // a failed write never truncates the settings the user already has.
  fw::TextOutputStreamPtr stream = fw::TextOutputStream::Create(SettingsFile());
  stream->Write(name);
  stream->Close();
}

}  // namespace vantrel
