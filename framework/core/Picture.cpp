/*
 * Holds a picture as a QImage: it is opened from a file path or from bytes, yielding nullptr
 * whenever reading fails, and encoded back to PNG or JPEG bytes. RGBSurface reads and sets single
 * pixels of the Picture it points to through Image and MutableImage; coordinates outside the image
 * give a default Color on reading and are ignored on writing.
 */
#include "framework/core/Picture.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include "framework/core/FolderItem.h"

namespace fw {

Color RGBSurface::Pixel(int x, int y) const {
  if (!owner_) return Color();
  const QImage& img = owner_->Image();
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return Color();
  return Color::FromQColor(QColor::fromRgba(img.pixel(x, y)));
}

void RGBSurface::SetPixel(int x, int y, const Color& c) {
  if (!owner_) return;
  QImage& img = owner_->MutableImage();
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
  img.setPixelColor(x, y, c.ToQColor());
}

// Negative sizes are clamped to 0, which makes a null image. The fill matters because a new
// QImage's pixels are not initialised.
Picture::Picture(int width, int height) : image_(qMax(width, 0), qMax(height, 0), QImage::Format_ARGB32_Premultiplied) {
  image_.fill(Qt::transparent);
}

Picture::Picture(QImage image) : image_(std::move(image)) {}

PicturePtr Picture::Open(const FolderItem& file) {
  if (!file.IsValid()) return nullptr;
  return OpenPath(file.NativePath());
}

PicturePtr Picture::OpenPath(const QString& nativePath) {
  if (nativePath.isEmpty()) return nullptr;
  QImageReader reader(nativePath);
  // Applies the orientation stored in the file, so photos come out upright.
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull()) return nullptr;
  return std::make_shared<Picture>(std::move(image));
}

PicturePtr Picture::FromData(const QByteArray& bytes) {
  if (bytes.isEmpty()) return nullptr;
  QImage image;
  if (!image.loadFromData(bytes)) return nullptr;
  return std::make_shared<Picture>(std::move(image));
}

// Any format code other than the two gives empty bytes. A quality of 150 is clamped to 100.
QByteArray Picture::ToData(int format, int quality) const {
  const char* name = nullptr;
  if (format == FormatPNG)
    name = "PNG";
  else if (format == FormatJPEG)
    name = "JPEG";
  if (!name || image_.isNull()) return QByteArray();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return QByteArray();
  QImageWriter writer(&buffer, name);
  if (quality >= 0) writer.setQuality(qBound(0, quality, 100));
  // JPEG has no transparency: flatten onto white rather than letting it turn black.
  if (format == FormatJPEG && image_.hasAlphaChannel()) {
    QImage flat(image_.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
      QPainter painter(&flat);
      painter.drawImage(0, 0, image_);
    }
    if (!writer.write(flat)) return QByteArray();
  } else if (!writer.write(image_)) {
    return QByteArray();
  }
  return bytes;
}

}  // namespace fw
