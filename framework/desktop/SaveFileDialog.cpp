/*
 * Copies the dialog's settings into a SaveFileRequest, asks the system services for a path and
 * wraps the answer in a FolderItem.
 */
#include "framework/desktop/SaveFileDialog.h"

#include <QFileInfo>

#include "framework/core/Services.h"
#include "framework/desktop/FileType.h"

namespace fw {

FolderItem SaveFileDialog::ShowModal() const {
  SaveFileRequest request;
  request.title = title_;
  request.actionCaption = actionCaption_;
  request.cancelCaption = cancelCaption_;
  request.initialFolder = initialFolder_.IsValid() ? initialFolder_.NativePath() : QString();
  request.suggestedName = suggestedName_;
  // DialogFilters also fills defaultSuffix through the pointer, so the request carries the suffix
  // used below.
  request.filters = FileType::DialogFilters(filter_, &request.defaultSuffix);
  QString path = SystemServices::Current().ShowSaveFileDialog(request);
  // An empty path means the user cancelled, and the result is an invalid FolderItem.
  if (path.isEmpty()) return FolderItem();
  // The suffix is added only when the chosen name has none: "report" with suffix "txt" becomes
  // "report.txt", while "report.csv" stays as it is.
  if (!request.defaultSuffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
    path += QLatin1Char('.') + request.defaultSuffix;
  return FolderItem(path);
}

FolderItem ShowSaveFileDialog(const QString& filter, const QString& suggestedName) {
  SaveFileDialog dialog;
  dialog.SetFilter(filter);
  dialog.SetSuggestedFileName(suggestedName);
  return dialog.ShowModal();
}

}  // namespace fw
