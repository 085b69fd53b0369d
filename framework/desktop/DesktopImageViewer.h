#pragma once
// Shows a picture: centred, scaled down to fit when it is larger than the box (never enlarged); Nil
// shows nothing. It can accept dropped pictures and dropped files of given MIME types (not while
// disabled); a drop raises DropObject with a DragItem describing what was dropped.

#include <QStringList>

#include "framework/core/FolderItem.h"
#include "framework/core/Picture.h"
#include "framework/desktop/DesktopUIControl.h"

class QMimeData;

namespace fw {

// What a drag brings: a picture, a file, or both.
class DragItem {
 public:
  DragItem() = default;
  DragItem(PicturePtr picture, FolderItem file) : picture_(std::move(picture)), file_(std::move(file)) {}

  bool PictureAvailable() const { return static_cast<bool>(picture_); }
  PicturePtr Picture() const { return picture_; }
  bool FolderItemAvailable() const { return file_.IsValid(); }
  fw::FolderItem FolderItem() const { return file_; }

 private:
  PicturePtr picture_;
  fw::FolderItem file_;
};

class DesktopImageViewer : public DesktopUIControl {
  Q_OBJECT

 public:
  explicit DesktopImageViewer(QWidget* parent = nullptr);

  PicturePtr Image() const { return image_; }
  void SetImage(PicturePtr image);

  // Accept pictures dragged from other programs.
  void AcceptPictureDrop();
  // Accept dropped files of this MIME type (e.g. "image/jpeg").
  void AcceptFileDrop(const QString& mimeType);
  bool AcceptsPictures() const { return acceptPictures_; }
  QStringList AcceptedFileTypes() const { return fileTypes_; }

  // The drag item a drop of this data would give (nothing usable: neither picture nor file).
  DragItem ItemFromMimeData(const QMimeData* data) const;
  // Whether the viewer takes a drop of this data now (enabled, and an accepted kind is present).
  bool CanAcceptDrop(const QMimeData* data) const;

  // Raised for an accepted drop: the item and the drop action (1 copy, 2 move, 4 link).
  Event<void(DragItem* item, int action)> DropObject;

 protected:
  virtual void OnDropObject(DragItem* item, int action) { DropObject.Raise(item, action); }

 private:
  friend class ImageSurface;
  PicturePtr image_;
  QWidget* surface_;
  bool acceptPictures_ = false;
  QStringList fileTypes_;
};

}  // namespace fw
