// The lock screen's artwork pipeline: while the lock screen is up the
// now-playing plug-in shows the playing track; every new artwork becomes
// `currentArtwork`, goes to the themed cover that replaces the plug-in's own
// artwork view, to the full-screen backdrop and, through the control colour
// update, to the colours of the screen. Under Convergence its own hooks do
// this instead, and the steps below stand aside.
#include "library/lockscreen/ArtworkPipelineHooks.h"

#include "library/lockscreen/ArtworkChangeDetection.h"
#include "library/lockscreen/LockScreenClasses.h"
#include "library/lockscreen/LockScreenGlobals.h"
#include "library/lockscreen/NowPlayingArtwork.h"
#include "library/core/Globals.h"
#include "library/core/Preferences.h"
#include "library/core/TrackIdentifier.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Message.h"

using namespace platform;
using namespace tessaline::core;

namespace tessaline::lockscreen {

namespace {

constexpr double appliedArtworkDelay = 0.1;

bool mediaPluginActive()
{
    return send<bool>(activeLockScreenView, "isMediaPluginActive");
}

void setBackgroundViewsHidden(bool hidden)
{
    for (Ref<View> view : { Ref<View>(backgroundArtworkView), backgroundArtworkDarkenView, backgroundColourView })
        send(view, "setHidden:", hidden);
}

// The lock controller says when the lock screen is up.

constinit Slot<void(Id)> previousActivate;
void activate(Id self)
{
    previousActivate(self);
    lockScreenActive = true;
}

constinit Slot<void(Id)> previousDeactivate;
void deactivate(Id self)
{
    previousDeactivate(self);
    convergenceConfigured = false;
    lockScreenActive = false;
}

// The plug-in builds its view: the themed cover takes the place of its
// artwork view, and the artwork already known is applied to it once the new
// hierarchy is in place.

constinit Slot<void(Id)> previousLoadView;
void loadView(Id self)
{
    previousLoadView(self);
    isConvergence = send<bool>(classes::CVResources.get(), "lockScreenEnabled");
    if (isConvergence)
        return;
    if (!selectedThemeName)
        selectedThemeName = String::make(defaultThemeName);
    if (!isEqualToString(selectedThemeName, defaultThemeName)) {
        activeTLLockScreenView = makeThemedCover(mainScreenBounds());
        Id pluginView = send<Id>(self, "view");
        send(pluginView, "setArtworkView:", Id());
        send(pluginView, "addSubview:", activeTLLockScreenView);
    }
    Id mediaController = send<Id>(classes::SBMediaController.get(), "sharedInstance");
    send(mediaController, "performSelector:withObject:afterDelay:", "updateImage", Id(), appliedArtworkDelay);
}

constinit Slot<void(Id, bool)> previousViewWillAppear;
void viewWillAppear(Id self, bool animated)
{
    previousViewWillAppear(self, animated);
    setBackgroundViewsHidden(false);
}

constinit Slot<void(Id, bool)> previousViewWillDisappear;
void viewWillDisappear(Id self, bool animated)
{
    previousViewWillDisappear(self, animated);
    setBackgroundViewsHidden(true);
}

// New now-playing information: the current artwork's own data again, or an
// artwork that encodes like the current one, changes nothing; any other
// (none included) is remembered with its track and applied.

constinit Slot<void(Id, Id)> previousSetNowPlayingInfo;
void setNowPlayingInfo(Id self, Id information)
{
    previousSetNowPlayingInfo(self, information);
    if (isConvergence)
        return;
    auto data = artworkDataOfInformation(information);
    if (data && isCurrentArtworksData(data->bytes()))
        return;
    Ref<Image> artwork = artworkOfInformation(information);
    if (encodesLikeCurrentArtwork(artwork))
        return;
    rememberArtworkData(artwork, data);
    Id track = trackIdentifierOfInformation(information);
    auto trackText = stringValue(track);
    auto previousTrack = stringValue(trackIdentifierForImage(currentArtwork));
    if (trackText && previousTrack && *trackText == *previousTrack)
        artworkChangedForSameTrack = true;
    setTrackIdentifierForImage(artwork, track);
    send(self, "updateImage:", artwork);
    if (activeTLLockScreenView && activeTLLockScreenView->isHidden())
        send(activeTLLockScreenView, "setHidden:", false);
}

void updateImage(Id self)
{
    send(self, "updateImage:", currentArtwork);
}

// The artwork (or, without one, the theme's placeholder) becomes current
// and goes to the backdrop, the cover and the colours.
void updateImage(Id, Id image)
{
    currentArtwork = cast<Image>(image);
    if (!currentArtwork)
        currentArtwork = themePlaceholder();

    if (backgroundArtworkView && mediaPluginActive()) {
        Ref<Image> backdrop = artworkBackdrop(currentArtwork);
        send(backgroundArtworkView, "setHidden:", false);
        crossDissolveImage(backgroundArtworkView, backdrop);
        send(backgroundArtworkDarkenView, "setHidden:", !backdrop);
    }

    send(activeTLLockScreenView, "updateWithImage:", currentArtwork);

    if (preferenceBool(Preference::ColourFromArtwork) && mediaPluginActive()) {
        send(backgroundColourView, "setHidden:", false);
        send(activeLockScreenView, "updateControlColours");
    }
}

// With the host's own artwork ("Default"), the user's offsets move the
// plug-in's artwork view on every layout pass.

constinit Slot<void(Id)> previousArtViewLayoutSubviews;
void artViewLayoutSubviews(Id self)
{
    previousArtViewLayoutSubviews(self);
    if (!isEqualToString(selectedThemeName, defaultThemeName))
        return;
    Id artworkView = send<Id>(self, "artworkView");
    Rect frame = send<Rect>(artworkView, "frame");
    send(artworkView, "setFrame:", frame.offsetBy(offsetPreference(Preference::ManualOffsetX), offsetPreference(Preference::ManualOffsetY)));
}

}

std::vector<core::HookRow> artworkPipelineRows()
{
    return {
        replace("SBLockScreenViewController", "activate", activate, previousActivate),
        replace("SBLockScreenViewController", "deactivate", deactivate, previousDeactivate),
        replace("NowPlayingArtPluginController", "loadView", loadView, previousLoadView),
        replace("NowPlayingArtPluginController", "viewWillAppear:", viewWillAppear, previousViewWillAppear),
        replace("NowPlayingArtPluginController", "viewWillDisappear:", viewWillDisappear, previousViewWillDisappear),
        replace("SBMediaController", "setNowPlayingInfo:", setNowPlayingInfo, previousSetNowPlayingInfo),
        add("SBMediaController", "updateImage", "v@:", static_cast<void (*)(Id)>(updateImage)),
        add("SBMediaController", "updateImage:", "v@:@", static_cast<void (*)(Id, Id)>(updateImage)),
    };
}

std::vector<core::HookRow> pluginArtworkViewRows()
{
    return {
        replace("_NowPlayingArtView", "layoutSubviews", artViewLayoutSubviews, previousArtViewLayoutSubviews),
    };
}

}
