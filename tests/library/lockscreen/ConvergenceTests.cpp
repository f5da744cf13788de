// The lock screen under the replacement (the Convergence stand-in in the same
// process): the cover in its scroll view, its wallpaper replaced and given
// back, its notification and music view, and the library's own lock-screen
// hooks standing aside.
#include "LockScreenDevice.h"

#include "hosts/springboard/Metrics.h"
#include "support/LockScreenInstallation.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Hooking.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace platform;
using namespace lockscreen_tests;
namespace driver = springboard::LockScreenDriver;

namespace {

// Asks the replacement's class again on each call and keeps nothing, so a helper used after a
// relock works on the window of that moment.
Id mainWindow()
{
    return send<Id>(objc_getClass("CVAPI"), "mainWindow");
}

Id scrollView()
{
    return send<Id>(objc_getClass("CVAPI"), "mainScrollView");
}

// The argument is the name of the window's getter, "background" or "blurredBackground". The image
// is read out of the view it returns, so the result is what is on show and not what the library
// believes it set.
Ref<Image> wallpaper(const char* which)
{
    return cast<Image>(send<Id>(send<Id>(mainWindow(), which), "image"));
}

// Reduces the two wallpaper views to one word for the expectations. The saved pair is tested
// first, then the artwork; everything else comes out as a description of both images, so a failed
// check prints what was really there.
std::string wallpapers()
{
    auto own = libraryGlobal<Ref<Image>>("convergenceBackground");
    auto ownBlurred = libraryGlobal<Ref<Image>>("convergenceBlurredBackground");
    auto background = wallpaper("background");
    auto blurred = wallpaper("blurredBackground");
    // The two null tests matter: before a wallpaper is saved both globals are empty, and empty
    // views would otherwise count as "its own".
    if (own && ownBlurred && background == own && blurred == ownBlurred)
        return "its own";
    // The artwork is recognised by one and the same image in both views at 320 × 320. It is not
    // compared with the current track's picture, so this answer does not tell which track it came
    // from.
    if (background && background == blurred && background->size() == Size { 320, 320 })
        return "the artwork";
    return "other: " + imageText(background) + " / " + imageText(blurred);
}

std::string scrollBackground()
{
    return colourText(cast<View>(scrollView())->backgroundColor());
}

// Where the cover is: in the scroll view at the back, in its band.
std::string coverPlace()
{
    // Gives "none" without a cover and "outside" when it hangs in another view or in none.
    // Otherwise the text is built from independent checks, so a wrong place shows which part of it
    // is wrong.
    if (!cover())
        return "none";
    auto scroll = cast<View>(scrollView());
    if (cover()->superview() != scroll.get())
        return "outside";
    Rect screen = send<Rect>(send<Id>(objc_getClass("UIScreen"), "mainScreen"), "bounds");
    // The band starts one screen width in from the left and takes the bottom 600 points: on a 320
    // point wide screen x is 320 and the width 320.
    bool band = cover()->frame() == Rect(screen.width(), screen.height() - 600, screen.width(), 600);
    bool back = scroll->subviews().front() == cover();
    // The last part is added just when the cover takes touches. An expected "back, band" therefore
    // also says that touches pass it by.
    return std::string(back ? "back" : "not at the back") + (band ? ", band" : ", elsewhere") + (cover()->isUserInteractionEnabled() ? ", touchable" : "");
}

// Where the cover's content (the theme's layers) is centred, in the cover.
std::string coverContentCentre()
{
    // A cover without subviews would make front() undefined, so that case is answered before the
    // centre is read.
    if (!cover() || cover()->subviews().empty())
        return "no content";
    Point centre = cover()->subviews().front()->center();
    char text[64];
    // The %g form drops trailing zeros, so the centre of a 320 × 600 band reads "160,300".
    std::snprintf(text, sizeof text, "%g,%g", centre.x, centre.y);
    return text;
}

// The themed covers in the scroll view, by their themes, back to front.
std::string coversInScrollView()
{
    // Picks out the views of the theme's cover class and skips the replacement's own views. Two
    // covers left over from a theme change would read "Frame Other", which is how a cover that was
    // not removed shows up.
    std::string covers;
    for (const Ref<View>& view : cast<View>(scrollView())->subviews()) {
        if (isKindOfClass(view, objc_getClass("TLLockScreenView")))
            covers += (covers.empty() ? "" : " ") + stringValue(send<Id>(view, "themeName")).value_or("?");
    }
    return covers.empty() ? "none" : covers;
}

// Lets the unlock settle before locking again, so the work of the deactivation is finished when
// the next set-up starts.
void relock()
{
    driver::unlock();
    driver::runFor(driver::settleTime);
    driver::lock();
    driver::runFor(driver::settleTime);
}

// The theme is written into the entries last, so a "SelectedTheme" passed in by a test is
// overwritten. Tests that need another theme change the returned set-up.
DeviceSetup underConvergence(Dictionary::Entries preferences)
{
    DeviceSetup setup;
    setup.convergence = true;
    preferences["SelectedTheme"] = String::make("Frame");
    setup.preferences = std::move(preferences);
    return setup;
}

}

TEST(Convergence, ALockWithMusicPlacesTheCoverAndTheArtworkWallpaper)
{
    // The body does its own locking here, and the last argument, false, leaves the device unlocked
    // at the start. Tests that omit it begin on a locked screen.
    auto seen = onLockScreen(
        underConvergence({ { "ArtworkBG", yes() }, { "colourFromArtwork", yes() } }), [](Observations& seen) {
            playArtworkTrack();
            // Both are taken before the lock, because the set-up puts the artwork into the
            // wallpaper views and removes the replacement's artwork view. Afterwards the originals
            // could not be found through the window's views.
            Ref<Image> ownWallpaper = wallpaper("background");
            Id ownArtwork = send<Id>(mainWindow(), "artwork");
            driver::lock();
            driver::runFor(driver::settleTime);
            seen["flags"] = boolText(libraryGlobal<bool>("isConvergence")) + " " + boolText(libraryGlobal<bool>("convergenceConfigured"));
            // Compared as the same image and not by its look: the saved wallpaper must be the very
            // object that is later put back.
            seen["saved"] = boolText(libraryGlobal<Ref<Image>>("convergenceBackground") == ownWallpaper);
            seen["cover"] = coverPlace();
            seen["coverShown"] = boolText(cover() && !cover()->isHidden());
            seen["coverContent"] = coverContentCentre();
            seen["wallpapers"] = wallpapers();
            seen["scroll"] = scrollBackground();
            // The view itself is still held here; losing its superview is what counts as removed.
            seen["ownArtwork"] = send<Id>(ownArtwork, "superview") ? "kept" : "removed";
            // The stock path stands aside: no backdrop, no colours.
            seen["stock"] = std::string(libraryGlobal<Ref<ImageView>>("backgroundArtworkView") ? "backdrop " : "") + (libraryGlobal<Ref<Color>>("pCol") ? "colours" : "");
            // A cover hanging in something other than the scroll view would mean that the stock
            // path had placed it in the plug-in as well.
            seen["pluginCover"] = boolText(cover() && cover()->superview() && cover()->superview() != cast<View>(scrollView()).get());
        },
        false);
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["flags"], "true true");
    EXPECT_EQ(seen["saved"], "true");
    EXPECT_EQ(seen["cover"], "back, band");
    EXPECT_EQ(seen["coverShown"], "true");
    EXPECT_EQ(seen["coverContent"], "160,300") << "the theme's layers at the band's centre";
    EXPECT_EQ(seen["wallpapers"], "the artwork");
    // Black at 0x80 of 0xff, about half, darkens the artwork behind the scroll view's content.
    EXPECT_EQ(seen["scroll"], "#00000080");
    EXPECT_EQ(seen["ownArtwork"], "removed");
    EXPECT_EQ(seen["stock"], "");
    EXPECT_EQ(seen["pluginCover"], "false");
}

// Follows the cover through lock while paused, information without artwork, and resume. The cover
// is built and placed at the lock although it is hidden, so that playback starting later has only
// to show it and to change the wallpaper.
TEST(Convergence, ALockWhilePausedHidesTheCoverUntilPlaybackStarts)
{
    auto seen = onLockScreen(
        underConvergence({ { "ArtworkBG", yes() } }), [](Observations& seen) {
            driver::play(track(jpegArtwork(300, 1), 11));
            // The pause comes before the lock, so the set-up finds a track that is loaded but not
            // playing.
            driver::pause();
            driver::runFor(driver::settleTime);
            driver::lock();
            driver::runFor(driver::settleTime);
            seen["pausedCover"] = cover() ? boolText(cover()->isHidden()) : "none";
            seen["pausedPlace"] = coverPlace();
            // "ArtworkBG" is on, yet the replacement's own wallpaper stays and the scroll view
            // stays clear: the artwork is put up for playing music and not merely for a known
            // track.
            seen["pausedWallpapers"] = wallpapers();
            seen["pausedScroll"] = scrollBackground();
            // Information without artwork while paused: the lock screen's own
            // artwork change stands aside and leaves the cover hidden.
            driver::deliverNowPlayingInfo(driver::nowPlayingInfo(track(std::nullopt, 12)));
            driver::runFor(driver::settleTime);
            seen["pausedNoArtwork"] = boolText(cover()->isHidden());
            // Gives track 11 its artwork back before resuming. Otherwise playback would start with
            // no artwork and the wallpaper would have nothing to show.
            driver::deliverNowPlayingInfo(driver::nowPlayingInfo(track(jpegArtwork(300, 1), 11)));
            driver::runFor(driver::settleTime);
            driver::resume();
            driver::runFor(driver::settleTime);
            seen["playingCover"] = boolText(!cover()->isHidden());
            seen["playingWallpapers"] = wallpapers();
            // The next artwork darkens the scroll view again.
            driver::play(track(jpegArtwork(300, 2), 12));
            driver::runFor(driver::settleTime);
            seen["nextScroll"] = scrollBackground();
        },
        false);
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["pausedCover"], "true");
    EXPECT_EQ(seen["pausedPlace"], "back, band");
    EXPECT_EQ(seen["pausedWallpapers"], "its own");
    EXPECT_EQ(seen["pausedScroll"], "#00000000");
    EXPECT_EQ(seen["pausedNoArtwork"], "true");
    EXPECT_EQ(seen["playingCover"], "true");
    EXPECT_EQ(seen["playingWallpapers"], "the artwork");
    EXPECT_EQ(seen["nextScroll"], "#00000080");
}

// A notification makes the cover transparent through its alpha and the music view restores it. The
// test also runs without "ArtworkBG", to pin down that neither locking nor resuming touches the
// wallpaper then.
TEST(Convergence, ANotificationFadesTheCoverAndTheMusicViewBringsItBack)
{
    auto seen = onLockScreen(
        underConvergence({}), [](Observations& seen) {
        playArtworkTrack();
        driver::lock();
        driver::runFor(driver::settleTime);
        // Without "ArtworkBG" the replacement keeps its own wallpaper, at the
        // lock and when playback starts again.
        seen["lockedWallpapers"] = wallpapers() + ", " + scrollBackground();
        // Resuming is a moment when the artwork wallpaper can be put up, as the paused test shows,
        // so it is checked separately from the lock.
        driver::pause();
        driver::runFor(driver::settleTime);
        driver::resume();
        driver::runFor(driver::settleTime);
        seen["resumedWallpapers"] = wallpapers();
        seen["before"] = std::to_string(cover()->alpha());
        driver::deliverNotification("Messages", "On my way");
        driver::runFor(driver::settleTime);
        seen["notified"] = std::to_string(cover()->alpha());
        send(send<Id>(objc_getClass("CVLockController"), "sharedInstance"), "showMusicView");
        // Read with no running time in between: the alpha must already be 1 when the call returns.
        // After the notification the test gives the fade time to settle.
        seen["music"] = std::to_string(cover()->alpha());
    },
        false);
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["lockedWallpapers"], "its own, #00000000");
    EXPECT_EQ(seen["resumedWallpapers"], "its own");
    EXPECT_EQ(seen["before"], "1.000000");
    EXPECT_EQ(seen["notified"], "0.000000");
    EXPECT_EQ(seen["music"], "1.000000");
}

// One session goes through the kinds of change in order: the same artwork again, another one,
// none, another one, and one after "ArtworkBG" is gone. Each step relies on the state the step
// before it left, so they cannot be reordered freely.
TEST(Convergence, ArtworkChangesGoToTheCoverAndTheWallpaperAsThePreferencesSay)
{
    auto seen = onLockScreen(underConvergence({ { "ArtworkBG", yes() }, { "colourFromArtwork", yes() }, { "manualOffsetX", Number::make(30.0) } }), [](Observations& seen) {
        // Looks up the cover and its image view at each call, so it reports what the cover shows
        // at that point.
        auto coverImage = [] { return imageText(cast<ImageView>(ivarNamed(cover(), "albumArtworkView"))->image()); };
        playArtworkTrack();
        // The plug-in under the replacement keeps its artwork view where the
        // host puts it: the offsets move the cover's content instead.
        Id pluginView = ivarNamed(lockScreenView(), "_pluginView");
        Rect pluginArtwork = send<Rect>(send<Id>(pluginView, "artworkView"), "frame");
        // The frame must equal the host's own layout for the plug-in's size. A horizontal offset
        // of 30 applied to this view would break the equality.
        seen["pluginArtwork"] = boolText(pluginView && pluginArtwork == springboard::Metrics::pluginArtwork(send<Rect>(pluginView, "bounds").size));
        // The identity tells one image object from another, however alike they look. It stays the
        // same when a new track brings the same artwork, since the current image is then not
        // replaced.
        uint64_t first = libraryGlobal<Ref<Image>>("currentArtwork")->identity();
        driver::play(track(jpegArtwork(300, 1), 12));
        driver::runFor(driver::settleTime);
        seen["sameEncoding"] = boolText(libraryGlobal<Ref<Image>>("currentArtwork")->identity() == first);

        driver::play(track(jpegArtwork(300, 2), 13));
        driver::runFor(driver::settleTime);
        seen["changed"] = boolText(libraryGlobal<Ref<Image>>("currentArtwork")->identity() != first);
        seen["cover"] = boolText(coverImage() == imageText(libraryGlobal<Ref<Image>>("currentArtwork")));
        seen["wallpapers"] = wallpapers();
        // The lock screen's own artwork change stands aside: no track is
        // recorded for the artwork.
        Id identifier = libraryGlobal<Id>("IDNumberObject")->associatedObject(libraryGlobal<Ref<Image>>("currentArtwork")->identity());
        seen["track"] = identifier ? identifier->description() : "nil";

        // The placeholder reaches the cover but not the wallpaper, which goes back to the
        // replacement's own.
        driver::play(track(std::nullopt, 14));
        driver::runFor(driver::settleTime);
        seen["placeholder"] = coverImage();
        seen["placeholderWallpapers"] = wallpapers();
        // Puts an artwork wallpaper up again, so that switching the preference off below has
        // something to undo. Without it the wallpaper would already be the replacement's own and
        // the check would prove nothing.
        driver::play(track(jpegArtwork(300, 4), 16));
        driver::runFor(driver::settleTime);
        seen["onWallpapers"] = wallpapers();

        // The new preferences name just the theme, so "ArtworkBG" is off from here on. The result
        // is read after the next artwork has arrived.
        changePreferences({ { "SelectedTheme", String::make("Frame") } });
        driver::play(track(jpegArtwork(300, 3), 15));
        driver::runFor(driver::settleTime);
        seen["offWallpapers"] = wallpapers();
        seen["offScroll"] = scrollBackground();
        // "colourFromArtwork" was on for the tracks before the change, so a file would be there by
        // now if the colours were resolved on this path.
        seen["cache"] = cacheFileText();
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["sameEncoding"], "true");
    EXPECT_EQ(seen["changed"], "true");
    EXPECT_EQ(seen["cover"], "true");
    EXPECT_EQ(seen["wallpapers"], "the artwork");
    EXPECT_EQ(seen["track"], "nil");
    EXPECT_EQ(seen["pluginArtwork"], "true");
    EXPECT_EQ(seen["placeholder"], "64x64@1 #5a5a5aff");
    EXPECT_EQ(seen["placeholderWallpapers"], "its own") << "no artwork, no backdrop: never an empty wallpaper";
    EXPECT_EQ(seen["onWallpapers"], "the artwork");
    EXPECT_EQ(seen["offWallpapers"], "its own");
    EXPECT_EQ(seen["offScroll"], "#00000000");
    EXPECT_EQ(seen["cache"], "none") << "no colours are resolved under the replacement";
}

// Two locks in a row must set up once, and an unlock must make the next lock set up again. The
// guard is the flag convergenceConfigured, which the unlock clears.
TEST(Convergence, ASecondLockBeforeDeactivateSetsNothingUpAndKeepsTheReplacementInCharge)
{
    auto seen = onLockScreen(underConvergence({}), [](Observations& seen) {
        playArtworkTrack();
        seen["first"] = coverPlace();
        // Taking the cover out by hand is the probe. A second set-up would put it back in the
        // scroll view, so finding it still "outside" shows that none took place.
        cover()->removeFromSuperview();
        driver::lock();
        driver::runFor(driver::settleTime);
        seen["second"] = coverPlace();
        seen["isConvergence"] = boolText(libraryGlobal<bool>("isConvergence"));
        // New artwork after the repeated lock checks the other half: the stock path must not take
        // over, which it would show by making its backdrop.
        driver::play(track(jpegArtwork(300, 2), 12));
        driver::runFor(driver::settleTime);
        seen["stockBackdrop"] = libraryGlobal<Ref<ImageView>>("backgroundArtworkView") ? "made" : "none";
        driver::unlock();
        // Read directly after the unlock, before the next lock can set the flag again.
        seen["configured"] = boolText(libraryGlobal<bool>("convergenceConfigured"));
        driver::lock();
        driver::runFor(driver::settleTime);
        seen["third"] = coverPlace();
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["first"], "back, band");
    EXPECT_EQ(seen["second"], "outside") << "no second set-up";
    EXPECT_EQ(seen["isConvergence"], "true");
    EXPECT_EQ(seen["stockBackdrop"], "none");
    EXPECT_EQ(seen["configured"], "false");
    EXPECT_EQ(seen["third"], "back, band");
}

// A theme decides about the cover and "ArtworkBG" about the wallpaper, each without the other.
// Both ways of having no theme are run, since one has the name in the preferences and the other
// must get it from the library's fallback.
TEST(Convergence, TheDefaultThemeMakesNoCoverButTheWallpaperStillFollowsArtworkBG)
{
    for (bool chosen : { true, false }) {
        SCOPED_TRACE(chosen ? "\"Default\" chosen" : "no theme chosen");
        DeviceSetup setup = underConvergence({ { "ArtworkBG", yes() } });
        // The set-up already holds "Frame", so the key has to be replaced or erased; leaving it
        // alone would give a cover.
        if (chosen)
            setup.preferences["SelectedTheme"] = String::make("Default");
        else
            setup.preferences.erase("SelectedTheme");
        auto seen = onLockScreen(setup, [](Observations& seen) {
            playArtworkTrack();
            seen["cover"] = coverPlace();
            seen["wallpapers"] = wallpapers();
            Id theme = libraryGlobal<Id>("selectedThemeName");
            // Reads "Default" in both runs: with no choice stored the library fills in this name
            // itself.
            seen["theme"] = theme ? theme->description() : "nil";
        });
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["cover"], "none");
        EXPECT_EQ(seen["wallpapers"], "the artwork");
        EXPECT_EQ(seen["theme"], "Default");
    }
}

// The replacement's own wallpaper is saved at the first set-up and never
// again: later locks find the artwork in its image views.
TEST(Convergence, TheRestoredWallpaperIsTheOneFirstSeen)
{
    auto seen = onLockScreen(
        underConvergence({ { "ArtworkBG", yes() } }), [](Observations& seen) {
            // Kept from before the first lock and compared as objects at the end, so a picture
            // that merely looks the same would not do.
            Ref<Image> own = wallpaper("background");
            Ref<Image> ownBlurred = wallpaper("blurredBackground");
            playArtworkTrack();
            driver::lock();
            driver::runFor(driver::settleTime);
            seen["locked"] = wallpapers();
            // With the music paused, the relock must show the replacement's wallpaper again. Had
            // the second set-up saved what it found, the artwork of the first lock could have come
            // back as the replacement's own.
            driver::pause();
            driver::runFor(driver::settleTime);
            relock();
            seen["restored"] = boolText(wallpaper("background") == own) + " " + boolText(wallpaper("blurredBackground") == ownBlurred);
        },
        false);
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["locked"], "the artwork");
    EXPECT_EQ(seen["restored"], "true true");
}

TEST(Convergence, SwitchedOffOrAbsentTheStockPathRuns)
{
    struct Case {
        const char* what;
        bool installed;
        bool enabled;
        // The expected number of the library's hooks: 24 with the replacement installed and 20
        // without it. The four more are placed even though it is switched off, so while it is off
        // they must leave the stock path working.
        size_t hooks;
    };
    for (const Case& test : { Case { "switched off", true, false, 24 }, Case { "not installed", false, true, 20 } }) {
        SCOPED_TRACE(test.what);
        DeviceSetup setup = underConvergence({ { "ArtworkBG", yes() } });
        setup.convergence = test.installed;
        setup.convergenceEnabled = test.enabled;
        auto seen = onLockScreen(setup, [](Observations& seen) {
            playArtworkTrack();
            seen["isConvergence"] = boolText(libraryGlobal<bool>("isConvergence"));
            seen["backdrop"] = libraryGlobal<Ref<ImageView>>("backgroundArtworkView") ? "made" : "none";
            // On the stock path the cover hangs in the plug-in's view and not in the scroll view.
            seen["cover"] = boolText(cover() && cover()->superview() == ivarNamed(lockScreenView(), "_pluginView").get());
            size_t hooks = 0;
            // Counts the hooks by who placed them, adding 1 for a match and 0 otherwise. Hooks of
            // the host and of other libraries stay out of the sum.
            for (auto& record : installedHooks())
                hooks += record.installer == "Tessaline.dylib";
            seen["hooks"] = std::to_string(hooks);
        });
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["isConvergence"], "false");
        EXPECT_EQ(seen["backdrop"], "made");
        EXPECT_EQ(seen["cover"], "true");
        EXPECT_EQ(seen["hooks"], std::to_string(test.hooks));
    }
}

// Goes from one theme to another and then to "Default", with each change made while unlocked. The
// old cover must leave the scroll view each time, and the replacement's artwork view must return
// to its former place once no cover stands in for it.
TEST(Convergence, AThemeChosenWhileUnlockedTakesTheOldCoversPlaceAtTheNextLock)
{
    auto seen = onLockScreen(
        underConvergence({}), [](Observations& seen) {
        // A view of the replacement's own above its artwork view.
        auto marker = View::create({ 0, 0, 10, 10 });
        // Added before the first lock, while the artwork view is still in the scroll view. It
        // gives that view a neighbour, by which its old position can be recognised later.
        send(scrollView(), "addSubview:", marker);
        driver::lock();
        driver::runFor(driver::settleTime);
        playArtworkTrack();
        // The window still hands out its artwork view although the set-up took it out of the
        // scroll view. It is held here to follow where it goes.
        Id ownArtwork = send<Id>(mainWindow(), "artwork");
        seen["first"] = coversInScrollView();
        driver::unlock();
        changePreferences({ { "SelectedTheme", String::make("Other") } });
        driver::lock();
        driver::runFor(driver::settleTime);
        seen["other"] = coversInScrollView();
        // No new track has been played since the theme changed, so the new cover can have its
        // picture only from the artwork that was already current.
        seen["otherArtwork"] = boolText(imageText(cast<ImageView>(ivarNamed(cover(), "albumArtworkView"))->image()) == imageText(libraryGlobal<Ref<Image>>("currentArtwork")));
        seen["otherPlace"] = coverPlace();

        driver::unlock();
        changePreferences({ { "SelectedTheme", String::make("Default") } });
        driver::lock();
        driver::runFor(driver::settleTime);
        seen["default"] = coversInScrollView();
        seen["ownArtwork"] = boolText(send<Id>(ownArtwork, "superview") == scrollView());
        const auto& scrolled = cast<View>(scrollView())->subviews();
        auto at = std::find(scrolled.begin(), scrolled.end(), cast<View>(ownArtwork));
        // The tests run from left to right: the view must be found, and must not be the last one,
        // before its neighbour may be read. The marker directly after it means the view is back
        // just below it.
        seen["ownArtworkPlace"] = at != scrolled.end() && at + 1 != scrolled.end() && *(at + 1) == marker ? "below the view above it" : "elsewhere";
        // One more lock with the default theme must neither remove the returned view nor bring a
        // cover back.
        relock();
        seen["defaultAgain"] = coversInScrollView() + ", " + boolText(send<Id>(ownArtwork, "superview") == scrollView());
    },
        false);
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["first"], "Frame");
    EXPECT_EQ(seen["other"], "Other") << "the old cover left the scroll view";
    EXPECT_EQ(seen["otherArtwork"], "true") << "the new cover shows the artwork already playing";
    EXPECT_EQ(seen["otherPlace"], "back, band");
    EXPECT_EQ(seen["default"], "none");
    EXPECT_EQ(seen["ownArtwork"], "true") << "the replacement's artwork view is back";
    EXPECT_EQ(seen["ownArtworkPlace"], "below the view above it");
    EXPECT_EQ(seen["defaultAgain"], "none, true");
}

// The cover starts in the plug-in's view and is moved to the band once the replacement is switched
// on. Its layers were laid out for the plug-in, so they have to be centred anew for the 320 × 600
// band.
TEST(Convergence, TheStockPathsCoverReusedInTheBandIsCentredAsANewOne)
{
    DeviceSetup setup = underConvergence({});
    setup.convergenceEnabled = false;
    auto seen = onLockScreen(setup, [](Observations& seen) {
        playArtworkTrack();
        seen["stock"] = boolText(cover() && cover()->superview() == ivarNamed(lockScreenView(), "_pluginView").get());
        // Taken before the switch, to prove below that the same cover was moved and not a fresh
        // one made, which would be centred correctly anyway.
        uint64_t stockCover = cover()->identity();
        // Switches the replacement on in its preferences file while the device runs. The relock
        // that follows is what makes the library ask for this state again.
        EXPECT_TRUE(PropertyList::writeFile(testing_support::convergencePreferencesPath, Dictionary::make({ { "Enabled", yes() } })));
        relock();
        seen["reused"] = boolText(cover() && cover()->identity() == stockCover);
        seen["place"] = coverPlace();
        seen["content"] = coverContentCentre();
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["stock"], "true");
    EXPECT_EQ(seen["reused"], "true");
    EXPECT_EQ(seen["place"], "back, band");
    EXPECT_EQ(seen["content"], "160,300") << "where a cover made for the band has it";
}

// The opposite switch, and without an unlock: the screen locks under the replacement with no
// music, which is turned off before the first track plays.
TEST(Convergence, APluginLoadedAfterTheReplacementWasSwitchedOffTakesTheStockPath)
{
    auto seen = onLockScreen(underConvergence({ { "ArtworkBG", yes() } }), [](Observations& seen) {
        // Shows that the lock really began under the replacement; otherwise the false read later
        // would prove nothing.
        seen["locked"] = boolText(libraryGlobal<bool>("isConvergence"));
        EXPECT_TRUE(PropertyList::writeFile(testing_support::convergencePreferencesPath, Dictionary::make({ { "Enabled", Number::make(false) } })));
        // The first track brings the plug-in in. By then the file says off, so the cover and the
        // backdrop must come from the stock path although the lock was set up for the replacement.
        playArtworkTrack();
        seen["isConvergence"] = boolText(libraryGlobal<bool>("isConvergence"));
        seen["cover"] = boolText(cover() && cover()->superview() == ivarNamed(lockScreenView(), "_pluginView").get());
        seen["backdrop"] = libraryGlobal<Ref<ImageView>>("backgroundArtworkView") ? "made" : "none";
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["locked"], "true");
    EXPECT_EQ(seen["isConvergence"], "false") << "the plug-in's view asks the replacement again";
    EXPECT_EQ(seen["cover"], "true");
    EXPECT_EQ(seen["backdrop"], "made");
}
