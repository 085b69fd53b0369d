/*
 * Draws the viewer's picture and handles drops onto it through an inner surface widget, which
 * reads the viewer's private state as a friend. Each drag enter, drag move and drop asks
 * CanAcceptDrop. That builds the DragItem the data would give, using ItemFromMimeData, and accepts
 * only when the item holds a picture or a file. A drop then builds the item again and passes it to
 * OnDropObject inside Guard. AcceptPictureDrop and AcceptFileDrop decide what ItemFromMimeData
 * looks for.
 */
#include "framework/desktop/DesktopImageViewer.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPainter>
#include <QUrl>

#include "framework/desktop/Guard.h"

namespace fw {

class ImageSurface : public QWidget {
 public:
  explicit ImageSurface(DesktopImageViewer* owner) : QWidget(owner), owner_(owner) {
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const PicturePtr pic = owner_->image_;
    if (!pic || pic->Image().isNull()) return;
    const QImage& img = pic->Image();
    QSize size = img.size();
    // Only an image larger than the surface in either direction is scaled, keeping its shape. For
    // example, 800x400 in a 200x200 surface becomes 200x100, centred; a 100x50 image keeps its
    // size.
    if (size.width() > width() || size.height() > height()) size.scale(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(rect().center());
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, img);
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (owner_->CanAcceptDrop(e->mimeData()))
      e->acceptProposedAction();
    else
      e->ignore();
  }
  void dragMoveEvent(QDragMoveEvent* e) override {
    if (owner_->CanAcceptDrop(e->mimeData()))
      e->acceptProposedAction();
    else
      e->ignore();
  }
  void dropEvent(QDropEvent* e) override {
    if (!owner_->CanAcceptDrop(e->mimeData())) {
      e->ignore();
      return;
    }
    e->acceptProposedAction();
    // The item is built anew from the same data, since the check above did not keep the one it
    // built.
    DragItem item = owner_->ItemFromMimeData(e->mimeData());
    const int action = static_cast<int>(e->dropAction());
    Guard([&] { owner_->OnDropObject(&item, action); });
  }

 private:
  DesktopImageViewer* owner_;
};

DesktopImageViewer::DesktopImageViewer(QWidget* parent) : DesktopUIControl(parent), surface_(new ImageSurface(this)) {
  SetContentWidget(surface_);
  SetTransparent(true);
}

void DesktopImageViewer::SetImage(PicturePtr image) {
  image_ = std::move(image);
  surface_->update();
}

void DesktopImageViewer::AcceptPictureDrop() { acceptPictures_ = true; }

void DesktopImageViewer::AcceptFileDrop(const QString& mimeType) {
  // A type already present in any letter case is not added again.
  if (!fileTypes_.contains(mimeType, Qt::CaseInsensitive)) fileTypes_.append(mimeType);
}

namespace {

bool FileOfType(const QString& path, const QStringList& types) {
  // With no accepted types the MIME database is never consulted, so no file matches.
  if (types.isEmpty()) return false;
  static const QMimeDatabase db;
  const QMimeType byName = db.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
  // A file matches when its type by extension or by content inherits a listed type, so either
  // reading alone is enough.
  const QMimeType byContent = db.mimeTypeForFile(path, QMimeDatabase::MatchContent);
  for (const QString& t : types) {
    if (byName.inherits(t) || byContent.inherits(t)) return true;
  }
  return false;
}

}  // namespace

DragItem DesktopImageViewer::ItemFromMimeData(const QMimeData* data) const {
  if (!data) return {};
  PicturePtr picture;
  FolderItem file;
  // Pictures are looked for only after AcceptPictureDrop; image data that converts to a null image
  // gives no picture.
  if (acceptPictures_ && data->hasImage()) {
    const QImage img = qvariant_cast<QImage>(data->imageData());
    if (!img.isNull()) picture = std::make_shared<fw::Picture>(img);
  }
  if (data->hasUrls()) {
    // Only the first local regular file of an accepted type is kept; remote URLs and folders are
    // skipped.
    for (const QUrl& url : data->urls()) {
      if (!url.isLocalFile()) continue;
      const QString path = url.toLocalFile();
      if (QFileInfo(path).isFile() && FileOfType(path, fileTypes_)) {
        file = FolderItem(path);
        break;
      }
    }
  }
  return DragItem(picture, file);
}

bool DesktopImageViewer::CanAcceptDrop(const QMimeData* data) const {
  // A disabled viewer refuses every drop, whatever the data holds.
  if (!Enabled() || !data) return false;
  const DragItem item = ItemFromMimeData(data);
  return item.PictureAvailable() || item.FolderItemAvailable();
}

}  // namespace fw
