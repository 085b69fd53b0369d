#include "binding/Pictures.h"

#include <cmath>

#include "framework/core/Exceptions.h"
#include "framework/core/Graphics.h"

namespace VURov {

namespace {
PictureProvider& Provider() {
  static PictureProvider provider;
  return provider;
}
}  // namespace

PictureProvider SetPictureProvider(PictureProvider provider) {
  PictureProvider previous = std::move(Provider());
  Provider() = std::move(provider);
  return previous;
}

fw::PicturePtr KitPictureValue(KitPicture picture) {
  // Copied, so a provider that replaces itself does not destroy the running function.
  PictureProvider provider = Provider();
  if (!provider) return nullptr;
  try {
    return provider(picture);
  } catch (const fw::RuntimeException&) {
    // A picture that cannot be read leaves the icon Nil; construction goes on.
    return nullptr;
  }
}

fw::PicturePtr ScaledToFit(const fw::PicturePtr& picture, int maxWidth, int maxHeight) {
  // A picture or a box without area has no usable ratio: nothing is shown.
  if (!picture || picture->Width() <= 0 || picture->Height() <= 0 || maxWidth <= 0 || maxHeight <= 0) return nullptr;
  const double widthRatio = static_cast<double>(maxWidth) / picture->Width();
  const double heightRatio = static_cast<double>(maxHeight) / picture->Height();
  const double factor = heightRatio > widthRatio ? widthRatio : heightRatio;
  const int width = static_cast<int>(std::trunc(picture->Width() * factor));
  const int height = static_cast<int>(std::trunc(picture->Height() * factor));
  if (width <= 0 || height <= 0) return nullptr;
  fw::PicturePtr scaled = fw::Picture::Create(width, height);
  scaled->NewGraphics()->DrawPicture(picture, 0, 0, width, height, 0, 0, picture->Width(), picture->Height());
  return scaled;
}

}  // namespace VURov
