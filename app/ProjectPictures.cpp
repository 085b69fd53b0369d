/*
 * Maps each picture kind to its PNG file name and loads it from the resources folder through a
 * replaceable loader. Each loaded picture is kept in one slot per kind inside a single cache that
 * lives for the whole process. Every free accessor reads through that shared cache.
 * RegisterKitPictures routes the binding kit's picture requests to six of those accessors. A slot
 * stays empty until a load succeeds, so a failed load is tried again on the next call.
 */
#include "app/ProjectPictures.h"

#include "binding/Pictures.h"
#include "framework/core/FolderItem.h"

namespace vantrel {

QString ProjectPictureFileName(ProjectPicture picture) {
  switch (picture) {
    case ProjectPicture::DonatePayPal: return QStringLiteral("DonatePayPal.png");
    case ProjectPicture::backicon: return QStringLiteral("backicon.png");
    case ProjectPicture::doneicon: return QStringLiteral("doneicon.png");
    case ProjectPicture::editicon: return QStringLiteral("editicon.png");
    case ProjectPicture::plusicon: return QStringLiteral("plusicon.png");
    case ProjectPicture::undoicon: return QStringLiteral("undoicon.png");
    case ProjectPicture::minusicon: return QStringLiteral("minusicon.png");
    case ProjectPicture::vantrel200: return QStringLiteral("vantrel200.png");
  }
  // Reached only for a value outside the listed enumerators; the caller then gets an empty file
  // name.
  return QString();
}

fw::PicturePtr OpenFilesFromApp(const QStringList& fileNames) {
  const fw::FolderItem resources = fw::SpecialFolder::Resources();
  for (const QString& name : fileNames) {
    const fw::FolderItem file = resources.Child(name);
    // Names that are invalid or missing are skipped, and the first file that opens wins; with no
    // readable file the result is null.
    if (!file.IsValid() || !file.Exists()) continue;
    if (fw::PicturePtr picture = fw::Picture::Open(file)) return picture;
  }
  return nullptr;
}

fw::PicturePtr PictureCache::Get(ProjectPicture picture) {
  // Indexing by the enumerator's value needs the enumerators to run 0 to 7 in order, with
  // kProjectPictureCount matching their count.
  fw::PicturePtr& slot = slots_[static_cast<size_t>(picture)];
  if (slot) return slot;
  // A null result is stored as well, which leaves the slot empty, so the next Get runs the loader
  // again.
  slot = loader_ ? loader_(QStringList{ProjectPictureFileName(picture)}) : nullptr;
  return slot;
}

PictureCache& SharedPictureCache() {
  static PictureCache cache;
  return cache;
}

fw::PicturePtr DonatePayPal() { return SharedPictureCache().Get(ProjectPicture::DonatePayPal); }
fw::PicturePtr backicon() { return SharedPictureCache().Get(ProjectPicture::backicon); }
fw::PicturePtr doneicon() { return SharedPictureCache().Get(ProjectPicture::doneicon); }
fw::PicturePtr editicon() { return SharedPictureCache().Get(ProjectPicture::editicon); }
fw::PicturePtr plusicon() { return SharedPictureCache().Get(ProjectPicture::plusicon); }
fw::PicturePtr undoicon() { return SharedPictureCache().Get(ProjectPicture::undoicon); }
fw::PicturePtr minusicon() { return SharedPictureCache().Get(ProjectPicture::minusicon); }
fw::PicturePtr vantrel200() { return SharedPictureCache().Get(ProjectPicture::vantrel200); }

void RegisterKitPictures() {
  VURov::SetPictureProvider([](VURov::KitPicture picture) -> fw::PicturePtr {
    switch (picture) {
      case VURov::KitPicture::Edit: return editicon();
      case VURov::KitPicture::Done: return doneicon();
      case VURov::KitPicture::Back: return backicon();
      case VURov::KitPicture::Minus: return minusicon();
      case VURov::KitPicture::Plus: return plusicon();
      case VURov::KitPicture::Undo: return undoicon();
    }
    // Any kit picture outside the six listed gets null.
    return nullptr;
  });
}

}  // namespace vantrel
