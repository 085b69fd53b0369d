#include "app/DataFiles.h"

#include <QFileInfo>
#include <sys/stat.h>

#include "framework/core/TextStreams.h"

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
  struct stat sa {}, sb {};
  return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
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
  if (dataFile.IsValid() && dataFile.Exists()) return;  // an existing log is never touched

  if (!dataFolder.Exists()) {
    try {
      dataFolder.CreateFolder();
    } catch (const fw::IOException& e) {
      throw StartupFailure(
          QStringLiteral("Vantrel cannot start: the data folder %1 could not be created.\n\n%2")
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
    templateFile.CopyTo(dataFile);
  } catch (const fw::IOException& e) {
    throw StartupFailure(QStringLiteral("Vantrel cannot start: the log %1 could not be created from the "
                                        "template %2.\n\n%3")
                             .arg(Quoted(dataFile), Quoted(templateFile), e.Message()),
                         e.ErrorNumber());
  }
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
