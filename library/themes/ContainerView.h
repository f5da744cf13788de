#pragma once

#include "library/core/Export.h"
#include "platform/graphics/Image.h"

// The Music app's current artwork. The Music app's hooks set it; it lives
// here because TLContainerView answers it.
extern "C" TESSALINE_EXPORT platform::Ref<platform::Image> musicCurrentArtwork;

// "TLContainerView", a "UIView": the outer view of the Music app's themed
// cover. Its one addition, "image", answers musicCurrentArtwork whatever the
// container shows, so the host can ask its content view for an image.
