#pragma once
// The preview control: shows a file inside the window. PDF files are shown with QtPdf's view, page
// after page, scrolled by mouse wheel, scroll bars or keyboard; a file it cannot show leaves the
// control empty and says why in ErrorMessage.

#include <QString>

#include "framework/core/FolderItem.h"
#include "framework/desktop/DesktopUIControl.h"

class QPdfDocument;
class QPdfView;

namespace fw {

class DesktopWinPreviewControl : public DesktopUIControl {
  Q_OBJECT

 public:
  explicit DesktopWinPreviewControl(QWidget* parent = nullptr);
  ~DesktopWinPreviewControl() override;

  // The class of the previewer; empty picks one by the file's type. Stored only.
  QString classID() const { return classID_; }
  void SetClassID(const QString& id) { classID_ = id; }

  // Shows the file; a Nil file does nothing. A file that cannot be shown empties the control.
  void LoadFile(const FolderItem& file);
  // The file shown, and its number of pages (0 when none is shown).
  FolderItem File() const { return file_; }
  int PageCount() const;
  QString ErrorMessage() const { return error_; }

  QPdfView* View() const { return view_; }

 private:
  QString classID_;
  FolderItem file_;
  QString error_;
  QPdfDocument* document_ = nullptr;
  QPdfView* view_ = nullptr;
};

}  // namespace fw
