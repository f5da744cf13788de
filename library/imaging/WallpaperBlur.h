#pragma once

#include "library/core/Export.h"
#include "platform/graphics/Image.h"

// The wallpaper view that SBblurredImage last made, kept until the next call.
extern "C" TESSALINE_EXPORT platform::Id _wallpaperView;

namespace tessaline::imaging {

// UIImage(ImageEffects) SBblurredImage: the lock-screen host's own wallpaper
// blur (style 4) of the receiver, made by the host's classes, reached by
// name. Nil wherever those classes are absent.
//   +[SBWallpaperController sharedInstance]                         Id(Id)
//   -_newWallpaperViewForProcedural:orImage:                        Id(Id, Id procedural, Id image)
//   -_newWallpaperViewForProcedural:orImage:forVariant:             Id(Id, Id procedural, Id image, long variant)
//   -removeFromSuperview                                            void(Id)
//   +[_SBFakeBlurView _imageForStyle:withSource:]                   Id(Id, long* style, Id source)
platform::Ref<platform::Image> SBblurredImage(const platform::Ref<platform::Image>&);

}
