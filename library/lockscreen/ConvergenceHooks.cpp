// Under Convergence, an outside lock-screen replacement with its own window,
// scroll view, wallpaper and music view: at each lock the themed cover goes
// into Convergence's scroll view, new artwork goes to the cover, and while
// music plays the (processed) artwork can stand in for Convergence's
// wallpaper, its own wallpaper coming back otherwise. Convergence is reached
// by class name only; without it none of this runs.
#include "library/lockscreen/ConvergenceHooks.h"

#include "library/lockscreen/ArtworkChangeDetection.h"
#include "library/lockscreen/LockScreenClasses.h"
#include "library/lockscreen/LockScreenGlobals.h"
#include "library/lockscreen/NowPlayingArtwork.h"
#include "library/core/Globals.h"
#include "library/core/Preferences.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Message.h"

#include <algorithm>

using namespace platform;
using namespace tessaline::core;

namespace tessaline::lockscreen {

namespace {

constexpr double coverBandHeight = 600;

bool convergenceEnabled()
{
    return send<bool>(classes::CVResources.get(), "lockScreenEnabled");
}

Id mainWindow()
{
    return send<Id>(classes::CVAPI.get(), "mainWindow");
}

Id mainScrollView()
{
    return send<Id>(classes::CVAPI.get(), "mainScrollView");
}

void restoreWallpaper()
{
    Id window = mainWindow();
    send(send<Id>(window, "background"), "setImage:", convergenceBackground);
    send(send<Id>(window, "blurredBackground"), "setImage:", convergenceBlurredBackground);
}

// Without an artwork there is no backdrop to show; Convergence keeps its own
// wallpaper then rather than showing none at all.
void showArtworkWallpaper()
{
    Ref<Image> backdrop = artworkBackdrop(currentArtwork);
    if (!backdrop) {
        restoreWallpaper();
        return;
    }
    Id window = mainWindow();
    crossDissolveImage(send<Id>(window, "background"), backdrop);
    crossDissolveImage(send<Id>(window, "blurredBackground"), backdrop);
}

// Convergence's own artwork view, taken away while a cover stands in its
// scroll view, and the view it lay just above (none: at the back), so that
// "Default" gives it back in its place among Convergence's own views.
constinit Id takenArtwork;
constinit Id takenArtworkHome;
constinit Id takenArtworkAbove;

void takeConvergenceArtworkAway(const Id& window)
{
    auto artwork = cast<View>(send<Id>(window, "artwork"));
    if (!artwork || !artwork->superview())
        return;
    View* home = artwork->superview();
    const auto& siblings = home->subviews();
    auto at = std::find(siblings.begin(), siblings.end(), artwork);
    takenArtworkAbove = at != siblings.begin() && *(at - 1) != activeTLLockScreenView ? Id(*(at - 1)) : Id();
    takenArtworkHome = Id(Ref<View>::retain(home));
    takenArtwork = artwork;
    send(artwork, "removeFromSuperview");
}

void giveConvergenceArtworkBack()
{
    auto artwork = cast<View>(takenArtwork);
    auto above = cast<View>(takenArtworkAbove);
    if (artwork && !artwork->superview()) {
        if (above && above->superview() == cast<View>(takenArtworkHome).get())
            send(takenArtworkHome, "insertSubview:aboveSubview:", artwork, above);
        else
            send(takenArtworkHome, "insertSubview:atIndex:", artwork, 0L);
    }
    takenArtwork = nullptr;
    takenArtworkHome = nullptr;
    takenArtworkAbove = nullptr;
}

// A cover made for another frame (the stock path's, made for the screen)
// keeps its content around that frame's centre; in the band it is centred
// as a cover made for the band is, at the same offsets from the centre.
void placeCoverInBand(const Ref<View>& cover, Rect band)
{
    Rect before = cover->bounds();
    send(cover, "setFrame:", band);
    Rect after = cover->bounds();
    double dx = (after.width() - before.width()) / 2;
    double dy = (after.height() - before.height()) / 2;
    for (const Ref<View>& content : cover->subviews())
        content->setCenter({ content->center().x + dx, content->center().y + dy });
}

void setScrollViewBackground(const Ref<Color>& colour)
{
    send(mainScrollView(), "setBackgroundColor:", colour);
}

// The artwork wallpaper behind a half-dark scroll view with "ArtworkBG" on.
void showArtworkWallpaperIfChosen()
{
    if (preferenceBool(Preference::ArtworkBG)) {
        setScrollViewBackground(Color::grey(0, 0.5));
        showArtworkWallpaper();
    } else {
        setScrollViewBackground(Color::clear());
    }
}

// A lock: once per lock, Convergence's wallpaper is remembered and the cover
// is placed in its scroll view, behind everything else there.
//
// A second lock before the lock controller's deactivate makes no second
// set-up; Convergence is still in charge then, so the lock screen's own
// hooks keep standing aside.
constinit Slot<void(Id, long, Id)> previousLockUIFromSource;
void lockUIFromSource(Id self, long source, Id options)
{
    previousLockUIFromSource(self, source, options);
    isConvergence = convergenceEnabled();
    if (!isConvergence || convergenceConfigured)
        return;

    Id window = mainWindow();
    if (!convergenceBackground)
        convergenceBackground = cast<Image>(send<Id>(send<Id>(window, "background"), "image"));
    if (!convergenceBlurredBackground)
        convergenceBlurredBackground = cast<Image>(send<Id>(send<Id>(window, "blurredBackground"), "image"));
    convergenceConfigured = true;

    if (!selectedThemeName)
        selectedThemeName = String::make(defaultThemeName);
    Id scrollView = mainScrollView();
    // A cover from a lock under another theme leaves with it, and
    // Convergence's own artwork view comes back.
    if (isEqualToString(selectedThemeName, defaultThemeName)) {
        if (activeTLLockScreenView && activeTLLockScreenView->superview() == scrollView.get())
            send(activeTLLockScreenView, "removeFromSuperview");
        giveConvergenceArtworkBack();
        return;
    }

    // One screen to the right, the 600 points above the screen's bottom edge.
    // The band is given by its top-left corner: a rectangle of negative
    // height, which the platform turns the right way up anyway, would centre
    // a new cover 600 points above the band.
    Rect screen = mainScreenBounds();
    Rect band { screen.width(), screen.height() - coverBandHeight, screen.width(), coverBandHeight };
    // A new cover takes the old one's place and starts from the artwork
    // already shown: the next artwork update may be a while away.
    if (!activeTLLockScreenView || !coverShowsSelectedTheme(activeTLLockScreenView)) {
        if (activeTLLockScreenView)
            send(activeTLLockScreenView, "removeFromSuperview");
        activeTLLockScreenView = makeThemedCover(band);
        send(activeTLLockScreenView, "updateWithImage:", currentArtwork);
    }
    if (activeTLLockScreenView)
        placeCoverInBand(activeTLLockScreenView, band);
    send(activeTLLockScreenView, "setUserInteractionEnabled:", false);
    if (activeTLLockScreenView && activeTLLockScreenView->superview() != scrollView.get())
        send(scrollView, "insertSubview:atIndex:", activeTLLockScreenView, 0);

    showArtworkWallpaperIfChosen();
    if (!send<bool>(send<Id>(classes::SBMediaController.get(), "sharedInstance"), "isPlaying")) {
        send(activeTLLockScreenView, "setHidden:", true);
        restoreWallpaper();
        setScrollViewBackground(Color::clear());
    }
    takeConvergenceArtworkAway(window);
}

// Playback started: the cover shows again, over the artwork wallpaper when
// chosen.
constinit Slot<void(Id, long)> previousChangedPlaybackState;
void changedPlaybackState(Id self, long state)
{
    previousChangedPlaybackState(self, state);
    if (state == 0)
        return;
    send(activeTLLockScreenView, "setHidden:", false);
    if (preferenceBool(Preference::ArtworkBG))
        showArtworkWallpaper();
}

// New music data: an artwork that encodes like the current one changes
// nothing; any other becomes current, goes to the wallpaper as the
// preferences say, then (or the placeholder, without one) to the cover.
constinit Slot<void(Id, Id)> previousUpdateMusicDataWithDictionary;
void updateMusicDataWithDictionary(Id self, Id dictionary)
{
    previousUpdateMusicDataWithDictionary(self, dictionary);
    Ref<Image> artwork = artworkOfInformation(dictionary);
    if (encodesLikeCurrentArtwork(artwork))
        return;
    currentArtwork = artwork;
    if (preferenceBool(Preference::ArtworkBG)) {
        setScrollViewBackground(Color::grey(0, 0.5));
        showArtworkWallpaper();
    } else {
        setScrollViewBackground(Color::clear());
        restoreWallpaper();
    }
    if (!currentArtwork)
        currentArtwork = themePlaceholder();
    send(activeTLLockScreenView, "updateWithImage:", currentArtwork);
}

// A notification takes the cover's place; the music view brings it back.
constinit Slot<void(Id, Id)> previousDidRecieveNewNotificationWithBulletin;
void didRecieveNewNotificationWithBulletin(Id self, Id bulletin)
{
    previousDidRecieveNewNotificationWithBulletin(self, bulletin);
    send(activeTLLockScreenView, "setAlpha:", 0.0);
}

constinit Slot<void(Id)> previousShowMusicView;
void showMusicView(Id self)
{
    previousShowMusicView(self);
    send(activeTLLockScreenView, "setAlpha:", 1.0);
}

}

std::vector<core::HookRow> convergenceRows()
{
    return {
        replace("SBLockScreenManager", "lockUIFromSource:withOptions:", lockUIFromSource, previousLockUIFromSource),
        replace("CVLockTimeContainerView", "changedPlaybackState:", changedPlaybackState, previousChangedPlaybackState),
        replace("CVLockTimeContainerView", "updateMusicDataWithDictionary:", updateMusicDataWithDictionary, previousUpdateMusicDataWithDictionary),
        replace("CVLockController", "didRecieveNewNotificationWithBulletin:", didRecieveNewNotificationWithBulletin, previousDidRecieveNewNotificationWithBulletin),
        replace("CVLockController", "showMusicView", showMusicView, previousShowMusicView),
    };
}

}
