/*
 * Shows a PDF in a multi-page, fit-to-width QPdfView that the control owns, along with its
 * document, as Qt children. LoadFile empties the document before each load and again after a
 * failed one, leaving the reason in error_.
 */
#include "framework/plugins/DesktopWinPreviewControl.h"

#include <QPdfDocument>
#include <QPdfView>

namespace fw {

DesktopWinPreviewControl::DesktopWinPreviewControl(QWidget* parent)
    : DesktopUIControl(parent), document_(new QPdfDocument(this)), view_(new QPdfView(this)) {
  view_->setDocument(document_);
  view_->setPageMode(QPdfView::PageMode::MultiPage);
  view_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
  view_->setAccessibleName(QStringLiteral("PDF preview"));
  SetContentWidget(view_);
}

DesktopWinPreviewControl::~DesktopWinPreviewControl() = default;

void DesktopWinPreviewControl::LoadFile(const FolderItem& file) {
  if (!file) return;
  // Kept even when the load below fails, so File still names it.
  file_ = file;
  error_.clear();
  document_->close();
  const QPdfDocument::Error result = document_->load(file.NativePath());
  if (result != QPdfDocument::Error::None) {
    document_->close();
    error_ = QStringLiteral("The file \"%1\" cannot be shown.").arg(file.NativePath());
  }
}

int DesktopWinPreviewControl::PageCount() const { return document_->pageCount(); }

}  // namespace fw
