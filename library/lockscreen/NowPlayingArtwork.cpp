/*
 * Turns now-playing information into artwork and track identifiers, and supplies the backdrop,
 * cover and preference checks the lock-screen hooks build on. Artwork bytes are decoded by
 * artworkOfInformation, kept by the caller as currentArtwork, then passed to artworkBackdrop for
 * the wallpaper and to the themed cover. Absent or unusable input yields null instead of an error,
 * so callers test what they get.
 */
#include "library/lockscreen/NowPlayingArtwork.h"

#include "library/imaging/ImageEffects.h"
#include "library/imaging/ImageScale.h"
#include "library/lockscreen/LockScreenClasses.h"
#include "library/core/Globals.h"
#include "library/core/Preferences.h"
#include "library/themes/ThemePackage.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/runtime/Message.h"
#include "platform/ui/ViewAnimation.h"

#include <cmath>
#include <functional>

using namespace platform;
using namespace tessaline::core;

namespace tessaline::lockscreen {

namespace {

constexpr Size backdropSize { 320, 320 };

Id informationValue(const Id& information, std::string_view key)
{
    auto dictionary = cast<Dictionary>(information);
    return dictionary ? dictionary->objectForKey(key) : Id();
}

}

Ref<Data> artworkDataOfInformation(const Id& information)
{
    return cast<Data>(informationValue(information, "artworkData"));
}

Ref<Image> artworkOfInformation(const Id& information)
{
    auto data = artworkDataOfInformation(information);
    if (!data)
        return nullptr;
    // A failed decode gives null, the same result as absent data.
    return ImageCodec::decode(data->bytes().data(), data->bytes().size()).valueOr(nullptr);
}

Id trackIdentifierOfInformation(const Id& information)
{
    auto number = cast<Number>(informationValue(information, "uniqueIdentifier"));
    return number ? Id(String::make(number->description())) : Id();
}

Ref<Image> themePlaceholder()
{
    auto theme = stringValue(selectedThemeName);
    if (!theme)
        return nullptr;
    return themes::themeImage(*theme, deviceName ? deviceName->text() : "iPhone", themes::ThemeFile::Default);
}

Ref<Image> artworkBackdrop(const Ref<Image>& artwork)
{
    if (!artwork)
        return nullptr;
    // Unchanged returns the very same image, unscaled; the other modes scale to 320 by 320 before
    // blurring.
    auto mode = preferenceMode(Preference::LSBackgroundMode);
    if (mode == BackgroundMode::Unchanged)
        return artwork;
    auto scaled = imaging::scaledToSize(artwork, backdropSize);
    return mode == BackgroundMode::Light ? imaging::musicLightBlurredImage(scaled) : imaging::musicDarkBlurredImage(scaled);
}

Ref<View> makeThemedCover(Rect frame)
{
    Id cover = send<Id>(send<Id>(classes::TLLockScreenView.get(), "alloc"), "initWithFrame:andThemeName:andPreferences:", frame, selectedThemeName, preferences);
    return cast<View>(cover);
}

bool coverShowsSelectedTheme(const Ref<View>& cover)
{
    auto shown = stringValue(send<Id>(cover, "themeName"));
    auto selected = stringValue(selectedThemeName);
    // Two unset names don't count as a match, so lockUIFromSource then makes a new cover.
    return shown && selected && *shown == *selected;
}

void crossDissolveImage(const Id& imageView, const Ref<Image>& image)
{
    // Captured by value, so the block holds its own references to the view and image whenever it
    // runs.
    std::function<void()> change = [imageView, image] { send(imageView, "setImage:", image); };
    send(View::staticClass(), "transitionWithView:duration:options:animations:completion:", imageView, 0.2, ViewAnimation::transitionCrossDissolve, change,
        std::function<void(bool)>());
}

Rect mainScreenBounds()
{
    return send<Rect>(send<Id>(objc_getClass("UIScreen"), "mainScreen"), "bounds");
}

bool tintConditionHolds()
{
    // True doesn't imply that pCol is set: ArtworkBG alone is enough, so titlesLayoutSubviews
    // checks pCol as well.
    return preferenceBool(Preference::ColourFromArtwork) || preferenceBool(Preference::ArtworkBG) || hasPreference(Preference::LSPrimaryCol);
}

double offsetPreference(Preference preference)
{
    double value = preferenceDouble(preference);
    // NaN and infinities become 0, so layoutSubviews adds no shift to lsClockOrigY; a finite -15
    // passes through unclamped.
    return std::isfinite(value) ? value : 0;
}

}
