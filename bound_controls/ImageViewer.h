#pragma once
// VURov::ImageViewer: shows the picture of one column; disabled when it opens, when it accepts picture
// drops and JPEG file drops. CurrentImage keeps the picture at full size (as dropped or as read from
// the row); Image is what the viewer shows, a scaled copy after a row was loaded.

#include "bound_controls/BoundDataControl.h"
#include "framework/core/Picture.h"
#include "framework/desktop/DesktopImageViewer.h"

namespace VURov {

class ImageViewer : public BoundDataControl<fw::DesktopImageViewer> {
 public:
  explicit ImageViewer(QWidget* parent = nullptr) : BoundDataControl(parent) {}

  // The picture at full size; Nil when the viewer holds none.
  fw::PicturePtr CurrentImage;

  // The viewer holds a value while it shows a picture, or keeps one it cannot show (a box too small
  // for any scaled copy, stored bytes no reader decodes): a mandatory viewer never refuses a save of
  // a picture it holds.
  bool HasValue() const override { return Image() != nullptr || CurrentImage != nullptr || KeepsUnshownValue(); }
  // A loaded picture is kept in CurrentImage and shown scaled to fit nine tenths of the viewer; no
  // picture clears both.
  void ShowColumnValue(const ShownColumn* shown) override;
  // CurrentImage, Nil when the viewer holds none (a save then clears the column). A viewer that keeps
  // a stored value it cannot show gives nothing: it is neither compared nor written.
  std::optional<fw::Variant> ColumnValue(const ValueRequest& /*request*/) const override {
    if (KeepsUnshownValue()) return std::nullopt;
    return fw::Variant(CurrentImage);
  }
  // True while the row's column holds bytes that are no picture the viewer can read (a PDF, a cut
  // JPEG) and no other picture has taken their place.
  bool KeepsUnshownValue() const { return keepsUnshownValue_ && !CurrentImage; }
  // After a save the viewer keeps the stored bytes only when it gave no value; a picture it wrote (or
  // the NULL of no picture) is what the column holds now.
  void KeepShownAsStored(const ShownColumn* /*stored*/) override { keepsUnshownValue_ = KeepsUnshownValue(); }

 protected:
  void OnOpening() override;
  // A dropped picture (or a dropped file read as one) is shown unscaled and kept in CurrentImage; a
  // drop that yields no picture beeps and keeps the current picture.
  void OnDropObject(fw::DragItem* item, int action) override;

 private:
  bool keepsUnshownValue_ = false;
};

}  // namespace VURov
