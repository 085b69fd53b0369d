#include "bound_controls/ImageViewer.h"

#include "framework/core/Services.h"

namespace VURov {

void ImageViewer::OnOpening() {
  SetEnabled(false);
  AcceptPictureDrop();
  AcceptFileDrop(QStringLiteral("image/jpeg"));
  Opening.Raise();
}

void ImageViewer::OnDropObject(fw::DragItem* item, int action) {
  fw::PicturePtr picture;
  if (item && item->PictureAvailable())
    picture = item->Picture();
  else if (item && item->FolderItemAvailable())
    picture = fw::Picture::Open(item->FolderItem());
  if (!picture) {
    fw::SystemServices::Current().Beep();
    return;
  }
  CurrentImage = picture;
  SetImage(picture);
  DropObject.Raise(item, action);
  ReportChange();
}

}  // namespace VURov
