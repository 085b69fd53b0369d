#include "binding/Pictures.h"

#include "framework/core/Exceptions.h"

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

}  // namespace VURov
