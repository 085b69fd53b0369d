#pragma once
// The pictures the kit shows: the program registers a provider at start-up (the kit never includes
// program code). Without a provider, or when the provider cannot read a picture, the kit gets Nil and
// goes on without the icon.

#include <QString>
#include <functional>

#include "framework/core/Picture.h"

namespace VURov {

enum class KitPicture { Edit, Done, Back, Minus, Plus, Undo };

using PictureProvider = std::function<fw::PicturePtr(KitPicture picture)>;

// Registers the provider (an empty function removes it). Returns the previous one.
PictureProvider SetPictureProvider(PictureProvider provider);

// The picture from the provider; Nil without a provider, when it gives none, or when it fails with a
// framework exception (which is not passed on).
fw::PicturePtr KitPictureValue(KitPicture picture);

inline fw::PicturePtr editicon() { return KitPictureValue(KitPicture::Edit); }
inline fw::PicturePtr doneicon() { return KitPictureValue(KitPicture::Done); }
inline fw::PicturePtr backicon() { return KitPictureValue(KitPicture::Back); }
inline fw::PicturePtr minusicon() { return KitPictureValue(KitPicture::Minus); }
inline fw::PicturePtr plusicon() { return KitPictureValue(KitPicture::Plus); }
inline fw::PicturePtr undoicon() { return KitPictureValue(KitPicture::Undo); }

// A new picture holding the picture scaled by one factor to fit the box; Nil when the picture or the
// box has no area.
fw::PicturePtr ScaledToFit(const fw::PicturePtr& picture, int maxWidth, int maxHeight);

}  // namespace VURov
