#include "app/DataFiles.h"

#include <sys/stat.h>
#include <QFileInfo>
#include <algorithm>

#include "framework/core/Text.h"
#include "framework/core/TextStreams.h"
#include "framework/db/SQLiteDatabase.h"

namespace vantrel {

namespace {

QString Quoted(const fw::FolderItem& item) { return QStringLiteral("\"%1\"").arg(item.NativePath()); }

// The path with every link and "." or ".." resolved; for a missing file, its resolved folder and
// its name. Empty when not even the folder exists.
QString ResolvedPath(const QString& path) {
  const QFileInfo info(path);
  if (info.exists()) return info.canonicalFilePath();
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + info.fileName();
}

bool SameFileOnDisk(const QString& a, const QString& b) {
  struct stat sa {
  }, sb{};
  return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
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
    QFile::remove(temporary);  // QFile::copy writes only to a name that is free
    QFile source(templateFile.NativePath());
    if (!source.copy(temporary)) {
      throw fw::IOException(QStringLiteral("Could not copy %1 to %2: %3")
                                .arg(Quoted(templateFile), Quoted(dataFile), source.errorString()),
                            source.error());
    }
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

// SQLite's primary result codes for a file in use by another connection, and for one that is no
// database.
constexpr qint64 kSQLiteBusy = 5;
constexpr qint64 kSQLiteLocked = 6;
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
    const qint64 code = e.ErrorNumber() & 0xff;
    // In use by another program is no fault of the file: start as ever (the window waits, then reports).
    if (code == kSQLiteBusy || code == kSQLiteLocked) return;
    problem = code == kSQLiteNotADatabase
                  ? QStringLiteral("it is not an SQLite database")
                  : QStringLiteral("it cannot be read as an SQLite database (%1)").arg(e.Message());
  }
  if (!problem.isEmpty()) RefuseDataFile(dataFile, problem);
}

void RefuseDataFileAsTarget(const fw::FolderItem& target) {
  target.Require();
  const fw::FolderItem dataFile = DataFile();
  if (!dataFile.IsValid()) return;
  const QString resolvedTarget = ResolvedPath(target.NativePath());
  const QString resolvedData = ResolvedPath(dataFile.NativePath());
  const bool same = (!resolvedTarget.isEmpty() && resolvedTarget == resolvedData) ||
                    SameFileOnDisk(target.NativePath(), dataFile.NativePath());
  if (same) {
    throw fw::IOException(
        QStringLiteral("%1 is your Vantrel log and cannot be overwritten. Please choose another file name.")
            .arg(Quoted(target)));
  }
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
