/*
 * Settles the lock screen's primary, secondary and background colours and paints its controls with
 * them. applyControlColours is the full run: the colours first go into the globals pCol, sCol and
 * bCol, from the current artwork or from the preferences, and the painting functions then read
 * them there. Painting before the globals are set would show the previous colours. Host views are
 * reached by message or by instance variable name.
 */
#include "library/lockscreen/ControlColours.h"

#include "library/imaging/BurnTint.h"
#include "library/imaging/ColourCache.h"
#include "library/imaging/ColourCodec.h"
#include "library/lockscreen/LockScreenClasses.h"
#include "library/lockscreen/LockScreenGlobals.h"
#include "library/lockscreen/NowPlayingArtwork.h"
#include "library/core/Globals.h"
#include "library/core/Preferences.h"
#include "library/core/TrackIdentifier.h"
#include "platform/foundation/Array.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextAttributes.h"

#include <optional>
#include <string>

using namespace platform;
using namespace tessaline::core;

namespace tessaline::lockscreen {

namespace {

constexpr double secondaryAlphaOfEqualColours = 0.5;

// Without a text value the result is empty, which applyFixedColours takes as the sign to use its
// default.
std::optional<std::string> colourPreferenceText(Preference preference)
{
    return stringValue(preferenceValue(preference));
}

void resolveColours()
{
    if (currentArtwork) {
        // When the artwork changed but the track did not, colours recorded for that track may
        // belong to the earlier artwork, so the image is analysed anew. The flag is cleared after
        // this one use; later calls may take the record again.
        auto source = artworkChangedForSameTrack ? imaging::ColourSource::Analysis : imaging::ColourSource::RecordFirst;
        auto colours = imaging::resolveArtworkColours(currentArtwork, core::trackIdentifierForImage(currentArtwork), source);
        artworkChangedForSameTrack = false;
        pCol = colours.primary;
        sCol = colours.secondary;
        bCol = colours.background;
        send(backgroundColourView, "setBackgroundColor:", bCol);
        return;
    }
    // Without artwork the preferences supply pCol and sCol, and the colour behind the controls
    // becomes clear.
    applyFixedColours();
    if (backgroundColourView) {
        bCol = Color::clear();
        send(backgroundColourView, "setBackgroundColor:", bCol);
    }
}

void colourGrabbers(const Id& lockScreenView)
{
    for (const char* grabber : { "cameraGrabberView", "topGrabberView", "bottomGrabberView" }) {
        // Each grabber gets a view of its own, because a view can have only one superview and a
        // shared one would end up in the last grabber.
        auto background = View::create(mainScreenBounds());
        background->setBackgroundColor(sCol);
        send(send<Id>(lockScreenView, grabber), "setBackgroundView:", background);
    }
}

Ref<Color> opaque(const Ref<Color>& colour)
{
    return colour ? colour->withAlpha(1) : nullptr;
}

// Shared by the time and volume sliders, so that neither track dims the colour given to it.
void setTrackViewsAlpha(const Id& slider)
{
    send(ivarNamed(slider, "_maxTrackView"), "setAlpha:", 1.0);
    send(ivarNamed(slider, "_minTrackView"), "setAlpha:", 1.0);
}

Ref<Image> currentImage(const Id& slider, const char* getter)
{
    return cast<Image>(send<Id>(slider, getter));
}

void colourTrackInformation(const Id& trackInformation)
{
    send(trackInformation, "setTitleTextAttributes:", Dictionary::make({ { NSForegroundColorAttributeName, pCol } }));
    send(trackInformation, "setDetailTextAttributes:", Dictionary::make({ { NSForegroundColorAttributeName, sCol } }));
    send(ivarNamed(trackInformation, "_explicitImageView"), "setTintColor:", pCol);
}

void colourTimeInformation(const Id& timeInformation)
{
    send(ivarNamed(timeInformation, "_currentTimeLabel"), "setTextColor:", sCol);
    send(ivarNamed(timeInformation, "_remainingTimeLabel"), "setTextColor:", sCol);

    Id slider = ivarNamed(timeInformation, "_slider");
    setTrackViewsAlpha(slider);
    // The played part of the track takes the primary colour and the rest the secondary. The source
    // is the image the slider shows now, so a repeated run tints an image that is already tinted.
    send(slider, "setMaximumTrackImage:forState:", imaging::opaqueImageWithBurnTint(currentImage(slider, "currentMaximumTrackImage"), sCol), ControlState::Normal);
    send(slider, "setMinimumTrackImage:forState:", imaging::opaqueImageWithBurnTint(currentImage(slider, "currentMinimumTrackImage"), pCol), ControlState::Normal);

    // Without a thumb view there is nothing to put the bar in, nor a height
    // to give it.
    auto thumb = cast<View>(ivarNamed(slider, "_thumbView"));
    if (!thumb)
        return;
    // The bar is made once and kept in a global. It stands 2 points in from the thumb's left, top
    // and bottom edges: a thumb 20 points high gives a bar of 16.
    if (!lsScrubThumbView)
        lsScrubThumbView = View::create({ 2, 2, 2, thumb->frame().height() - 4 });
    // The flexible height keeps the top and bottom margins when the thumb is resized.
    lsScrubThumbView->setAutoresizingMask(Autoresizing::FlexibleHeight);
    lsScrubThumbView->setBackgroundColor(pCol);
    // A rebuilt slider has a new thumb; adding the bar there also takes it out of the old one.
    // When it is already in place, nothing is added.
    if (lsScrubThumbView->superview() != thumb.get())
        send(thumb, "addSubview:", lsScrubThumbView);
}

void colourVolumeSlider(const Id& volumeView)
{
    Id slider = send<Id>(volumeView, "slider");
    if (!slider)
        return;
    // The first volume images found are kept, so each run tints the originals and not the result
    // of the run before. While an image is nil, the next run asks for it again.
    if (!LSMaxVolImage)
        LSMaxVolImage = cast<Image>(send<Id>(slider, "maximumValueImage"));
    if (!LSMinVolImage)
        LSMinVolImage = cast<Image>(send<Id>(slider, "minimumValueImage"));
    send(slider, "setMinimumValueImage:", imaging::opaqueImageWithBurnTint(LSMinVolImage, sCol));
    send(slider, "setMaximumValueImage:", imaging::opaqueImageWithBurnTint(LSMaxVolImage, sCol));
    setTrackViewsAlpha(slider);

    // From 7.1 on the minimum track gets its colour from its view's background, and its image is
    // tinted with the clear colour. Earlier systems take both colours through the slider's own
    // tint properties.
    if (isAtLeast71) {
        Id maxTrack = ivarNamed(slider, "_maxTrackView");
        Id minTrack = ivarNamed(slider, "_minTrackView");
        send(send<Id>(maxTrack, "layer"), "setCornerRadius:", 1.0);
        send(send<Id>(minTrack, "layer"), "setCornerRadius:", 1.0);
        send(minTrack, "setBackgroundColor:", pCol);
        send(slider, "setMaximumTrackImage:forState:", imaging::opaqueImageWithBurnTint(currentImage(slider, "currentMaximumTrackImage"), sCol), ControlState::Normal);
        send(slider, "setMinimumTrackImage:forState:", imaging::opaqueImageWithBurnTint(currentImage(slider, "currentMinimumTrackImage"), Color::clear()),
            ControlState::Normal);
    } else {
        send(slider, "setMinimumTrackTintColor:", pCol);
        send(slider, "setMaximumTrackTintColor:", sCol);
    }

    // The primary colour may be translucent, so the thumb is tinted with a copy at alpha 1.
    send(slider, "setThumbImage:forState:", imaging::imageWithBurnTint(currentImage(slider, "currentThumbImage"), opaque(pCol)), ControlState::Normal);
}

// The media controls are coloured only when the plug-in's first subview is
// the system's media controls view; a view of another kind, or none at all,
// is left as the host made it.
void colourMediaControls(const Id& lockScreenView)
{
    auto subviews = cast<Array>(send<Id>(send<Id>(lockScreenView, "mediaControlsView"), "subviews"));
    Id controls = subviews ? subviews->objectAtIndex(0) : Id();
    if (!isKindOfClass(controls, classes::MPUSystemMediaControlsView.get()))
        return;
    colourTrackInformation(send<Id>(controls, "trackInformationView"));
    colourTimeInformation(send<Id>(controls, "timeInformationView"));
    // No colour is handed over here; the transport view is only told to update its buttons, which
    // must come after pCol and sCol are set.
    send(send<Id>(controls, "transportControlsView"), "_updateTransportControlButtons");
    colourVolumeSlider(send<Id>(controls, "volumeView"));
    // The date is reached only past the class test above, so it keeps its colour when the media
    // controls are of another kind.
    send(send<Id>(lockScreenView, "dateView"), "setTextColor:", pCol);
}

}

// Primary falls back to white and secondary to the primary. With neither preference set both would
// be white, so the secondary becomes white at alpha 0.5 and the two stay distinguishable.
void applyFixedColours()
{
    auto primaryText = colourPreferenceText(Preference::LSPrimaryCol);
    auto secondaryText = colourPreferenceText(Preference::LSSecondaryCol);
    pCol = primaryText ? imaging::colourFromHexText(*primaryText) : Color::white();
    sCol = secondaryText ? imaging::colourFromHexText(*secondaryText) : pCol;
    // Equal texts count as equal colours even if colorsEqual says otherwise; either test is enough
    // to lower the alpha.
    bool sameTexts = primaryText && secondaryText && *primaryText == *secondaryText;
    if (colorsEqual(pCol, sCol) || sameTexts)
        sCol = sCol->withAlpha(secondaryAlphaOfEqualColours);
}

// resolveColours runs in both cases, so the same-track flag is used up even when fixed colours
// replace its result.
void applyControlColours(const Id& lockScreenView, bool useFixedColours)
{
    resolveColours();
    // The artwork colours just resolved (and any record they wrote) give way
    // to the fixed ones.
    if (useFixedColours) {
        applyFixedColours();
        bCol = Color::clear();
        send(backgroundColourView, "setBackgroundColor:", bCol);
        // Nothing here shows this view again; the plug-in's viewWillAppear: and the media
        // controller's updateImage: do that.
        send(backgroundColourView, "setHidden:", true);
    }
    // The status bar and the views below are updated last, when the globals hold their final
    // values.
    send(lockScreenView, "_updateStatusBarLegibility");
    colourGrabbers(lockScreenView);
    colourMediaControls(lockScreenView);
}

}
