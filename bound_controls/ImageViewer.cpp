/*
 * Displays one column's picture or a dropped picture. CurrentImage and keepsUnshownValue_ are kept
 * in step so the value methods can tell a held picture, no picture, and undecodable stored bytes
 * apart.
 */
#include "bound_controls/ImageViewer.h"

#include <cmath>

#include "binding/Pictures.h"
#include "framework/core/Services.h"

namespace VURov {

void ImageViewer::ShowColumnValue(const ShownColumn* shown) {
  fw::PicturePtr picture = shown ? shown->column.PictureValue() : nullptr;
  // Bytes no reader decodes (a PDF, a cut JPEG) are kept as stored until a picture replaces them.
  keepsUnshownValue_ = shown && !picture && !shown->column.Value().IsNil();
  if (picture) {
    CurrentImage = picture;
    // For example, a 200×155 viewer fits the picture into 180×139, since trunc drops the
    // fractions.
    SetImage(ScaledToFit(picture, static_cast<int>(std::trunc(Width() * 0.9)),
                         static_cast<int>(std::trunc(Height() * 0.9))));
  } else {
    SetImage(nullptr);
    CurrentImage = nullptr;
  }
}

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
  // A dropped picture replaces any undecodable stored bytes, so the viewer gives it as its value.
  keepsUnshownValue_ = false;
  SetImage(picture);
  DropObject.Raise(item, action);
  // Asks the connection to check for a changed row after the drop handlers have run.
  ReportChange();
}

}  // namespace VURov
