#pragma once

#include "library/core/PreferenceSchema.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

// What the lock screen's artwork steps share: reading the now-playing
// information, the theme's placeholder, the backdrop image, the themed cover
// and the cross-dissolve they all use.
namespace tessaline::lockscreen {

// The "artworkData" of a now-playing information dictionary, or nil.
platform::Ref<platform::Data> artworkDataOfInformation(const platform::Id& information);
// The artwork of a now-playing information dictionary: its "artworkData"
// decoded at scale 1. Nil when the information is no dictionary, the key is
// missing or holds no data, or the data does not decode.
platform::Ref<platform::Image> artworkOfInformation(const platform::Id& information);
// The track identifier of a now-playing information dictionary: the text of
// the number under "uniqueIdentifier". Nil when it is missing or not a
// number (a string there is no identifier: its colours are never cached).
platform::Id trackIdentifierOfInformation(const platform::Id& information);

// The selected theme's "Default.png" for the device family; nil when the
// file is missing or the theme name is not a text that names a theme.
platform::Ref<platform::Image> themePlaceholder();

// The backdrop made from an artwork by "LSBackgroundMode": Unchanged the
// artwork itself, Light scaled to 320 × 320 points and blurred light, anything else
// scaled and blurred dark. Nil for nil.
platform::Ref<platform::Image> artworkBackdrop(const platform::Ref<platform::Image>& artwork);

// A new TLLockScreenView for `selectedThemeName` with `preferences`; nil
// when the class is missing or does not initialise.
platform::Ref<platform::View> makeThemedCover(platform::Rect frame);
// Whether the cover was made for the theme now selected.
bool coverShowsSelectedTheme(const platform::Ref<platform::View>& cover);

// The image of an image view changed inside a 0.2-second cross-dissolve.
void crossDissolveImage(const platform::Id& imageView, const platform::Ref<platform::Image>&);

platform::Rect mainScreenBounds();

// Whether "colourFromArtwork", "ArtworkBG" or "LSPrimaryCol" asks for the
// controls to be tinted.
bool tintConditionHolds();
// A real-number preference; a value that is not finite reads as 0.
double offsetPreference(core::Preference);

}
