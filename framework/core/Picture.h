#pragma once
// A picture in memory. Opening a file that cannot be read yields nullptr, never a crash.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

#include "framework/core/Color.h"

namespace fw {

class Graphics;
class FolderItem;
class Picture;
using PicturePtr = std::shared_ptr<Picture>;

// Pixel access for comparisons (Picture.RGBSurface.Pixel).
class RGBSurface {
 public:
  explicit RGBSurface(Picture* owner) : owner_(owner) {}
  Color Pixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);

 private:
  Picture* owner_;
};

class Picture : public std::enable_shared_from_this<Picture> {
 public:
  enum Format { FormatPNG = 150, FormatJPEG = 151 };
  static constexpr int QualityDefault = -1;

  Picture(int width, int height);  // transparent ARGB
  explicit Picture(QImage image);

  static PicturePtr Create(int width, int height) { return std::make_shared<Picture>(width, height); }
  static PicturePtr Open(const FolderItem& file);         // nullptr when it cannot be read
  static PicturePtr OpenPath(const QString& nativePath);  // nullptr when it cannot be read
  static PicturePtr FromData(const QByteArray& bytes);    // nullptr when the bytes are no picture

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  // Encodes with the format codes above; quality -1 is the encoder's default. Empty on failure.
  QByteArray ToData(int format, int quality = QualityDefault) const;

  RGBSurface Surface() { return RGBSurface(this); }
  // A Graphics that draws on this picture (defined with Graphics).
  std::shared_ptr<Graphics> NewGraphics();

  const QImage& Image() const { return image_; }
  QImage& MutableImage() { return image_; }

 private:
  QImage image_;
};

}  // namespace fw
