#pragma once
// The program's eight pictures, shipped as PNG files in the resources folder. Each accessor reads its
// file the first time it is asked and keeps the picture for the rest of the run, so every user gets
// the same picture object and the file is read once. While a picture has not been obtained (missing
// or unreadable file) the accessor returns Nil and tries the file again on the next call.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "framework/core/Picture.h"

namespace vantrel {

enum class ProjectPicture { DonatePayPal, backicon, doneicon, editicon, plusicon, undoicon, minusicon, vantrel200 };
inline constexpr int kProjectPictureCount = 8;

// The file a picture is made from ("editicon.png", ...).
QString ProjectPictureFileName(ProjectPicture picture);

// The loader of pictures that ship with the program: takes bare file names (the program always passes
// exactly one) and returns one picture made from them, or Nil when it cannot be read. Looks in the
// resources folder.
fw::PicturePtr OpenFilesFromApp(const QStringList& fileNames);

// One cache slot per picture, filled through a loader.
class PictureCache {
 public:
  using Loader = std::function<fw::PicturePtr(const QStringList& fileNames)>;
  explicit PictureCache(Loader loader = OpenFilesFromApp) : loader_(std::move(loader)) {}

  // The cached picture, or the loader's result for the picture's file (kept only when it is a
  // picture). An exception of the loader passes to the caller and leaves the slot empty.
  fw::PicturePtr Get(ProjectPicture picture);

 private:
  Loader loader_;
  std::array<fw::PicturePtr, kProjectPictureCount> slots_{};
};

// The program's cache, used by the accessors below.
PictureCache& SharedPictureCache();

fw::PicturePtr DonatePayPal();
fw::PicturePtr backicon();
fw::PicturePtr doneicon();
fw::PicturePtr editicon();
fw::PicturePtr plusicon();
fw::PicturePtr undoicon();
fw::PicturePtr minusicon();
fw::PicturePtr vantrel200();

// Registers the accessors with the binding kit as its picture provider.
void RegisterKitPictures();

}  // namespace vantrel
