// The artwork pipeline through the real host: tracks played on the locked
// device, and what the library's globals, the screen and the colour cache
// hold afterwards.
#include "LockScreenDevice.h"

#include "hosts/springboard/LockScreenManager.h"
#include "hosts/springboard/Metrics.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/runtime/Ivar.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Message.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;
using namespace lockscreen_tests;
namespace driver = springboard::LockScreenDriver;

namespace {

// Returns a reference to the library's own variable, so each read sees what the library holds at
// that moment. A test that wants to compare across tracks must save the identity first.
Ref<Image>& currentArtwork()
{
    return libraryGlobal<Ref<Image>>("currentArtwork");
}

// The identifier is not stored in the image: it hangs on the carrier object as an associated
// object whose key is the artwork's identity. The answer is "nil" both when there is no artwork
// and when the artwork has no identifier attached.
std::string trackOfCurrentArtwork()
{
    Id carrier = libraryGlobal<Id>("IDNumberObject");
    Id identifier = currentArtwork() ? carrier->associatedObject(currentArtwork()->identity()) : Id();
    return identifier ? identifier->description() : "nil";
}

// What the themed cover shows now.
std::string coverArtwork()
{
    auto artworkView = cast<ImageView>(ivarNamed(cover(), "albumArtworkView"));
    // "no cover" means that no image view was found. A cover whose view holds no image goes
    // through imageText instead, which the placeholder test expects to give "nil".
    return artworkView ? imageText(artworkView->image()) : "no cover";
}

// Reads the file again on each call, so it sees what was last written and not a copy in memory. A
// missing file, a missing record and a record without a primary colour all give "none".
std::string cachedPrimary(const std::string& track)
{
    auto records = PropertyList::readDictionary(cachePath);
    auto record = records ? cast<Dictionary>(records->objectForKey(track)) : nullptr;
    auto primary = record ? stringValue(record->objectForKey("Primary")) : std::nullopt;
    return primary.value_or("none");
}

// The common starting point: a theme with a cover, and colours taken from the artwork. Tests that
// need more add their preferences to the returned setup before the device starts.
DeviceSetup themedWithArtworkColours()
{
    DeviceSetup setup;
    setup.preferences = { { "SelectedTheme", String::make("Frame") }, { "colourFromArtwork", Number::make(true) } };
    return setup;
}

// The picture of seed 1 with a few pixels a few shades lighter: other bytes,
// the same encoding at quality 0.01, where a finer quality would tell them
// apart.
std::vector<uint8_t> seedOneRetouched()
{
    auto bytes = pngArtwork(300, 1);
    auto image = ImageCodec::decode(bytes.data(), bytes.size()).valueOr(nullptr);
    // Works on a copy of the bitmap, so the decoded image keeps its own pixels.
    auto bitmap = std::make_shared<Bitmap>(*image->bitmap());
    for (uint32_t y = 150; y < 152; ++y) {
        for (uint32_t x = 150; x < 152; ++x) {
            // Touches the first three of the four bytes of each pixel and leaves the fourth alone.
            // With two rows and two columns, 12 bytes in all are visited.
            for (size_t channel = 0; channel < 3; ++channel) {
                uint8_t& value = bitmap->row(y)[x * 4 + channel];
                // The sum is an int, so it cannot wrap before the cap is applied: 100 becomes 106,
                // and 252 becomes 255 rather than 2.
                value = uint8_t(std::min(255, value + 6));
            }
        }
    }
    // PNG is lossless, so the small difference survives the encoding and the bytes really differ
    // from the original's.
    return *ImageCodec::encodePNG(*Image::withBitmap(bitmap, 1));
}

}

// The lambda gathers its observations as text while the device runs, and the expectations are
// checked after it has finished. The other tests here are built the same way.
TEST(ArtworkPipeline, AnArtworkThatEncodesLikeTheCurrentOneChangesNothing)
{
    auto seen = onLockScreen(themedWithArtworkColours(), [](Observations& seen) {
        driver::play(track(pngArtwork(300, 1), 11));
        driver::runFor(driver::settleTime);
        // Saved as a number, because currentArtwork() follows the library's variable and would
        // otherwise be compared with itself.
        uint64_t shown = currentArtwork()->identity();
        std::string colours = colourText(libraryGlobal<Ref<Color>>("pCol"));

        auto retouched = seedOneRetouched();
        // Checks the premise: if the retouched file had the same bytes, the rest would say nothing
        // about comparing by encoding.
        seen["bytesDiffer"] = boolText(retouched != pngArtwork(300, 1));
        // A hidden cover stays hidden when nothing changed, and shows again
        // with the next artwork.
        cover()->setHidden(true);
        driver::play(track(retouched, 22));
        driver::runFor(driver::settleTime);
        seen["coverStillHidden"] = boolText(cover()->isHidden());
        seen["sameArtwork"] = boolText(currentArtwork()->identity() == shown);
        seen["track"] = trackOfCurrentArtwork();
        seen["sameColours"] = boolText(colourText(libraryGlobal<Ref<Color>>("pCol")) == colours);
        seen["record22"] = cachedPrimary("22");

        // Uses identifier 22 again, now with a different picture. This time it must be recorded,
        // which shows that the identifier was passed over earlier because of the artwork and not
        // because of its value.
        driver::play(track(jpegArtwork(300, 2), 22));
        driver::runFor(driver::settleTime);
        seen["changedAfterwards"] = boolText(currentArtwork()->identity() != shown);
        seen["coverShownAgain"] = boolText(!cover()->isHidden());
        seen["coverArtwork"] = boolText(coverArtwork() == imageText(currentArtwork()));
        seen["trackAfterwards"] = trackOfCurrentArtwork();
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["bytesDiffer"], "true");
    EXPECT_EQ(seen["sameArtwork"], "true");
    EXPECT_EQ(seen["track"], "11") << "the second track's identifier was not recorded";
    EXPECT_EQ(seen["sameColours"], "true");
    EXPECT_EQ(seen["record22"], "none");
    EXPECT_EQ(seen["changedAfterwards"], "true");
    EXPECT_EQ(seen["coverStillHidden"], "true");
    EXPECT_EQ(seen["coverShownAgain"], "true");
    EXPECT_EQ(seen["coverArtwork"], "true");
    EXPECT_EQ(seen["trackAfterwards"], "22");
}

TEST(ArtworkPipeline, LateArtworkForTheSameTrackIsAnalysedAgainAndRecorded)
{
    auto seen = onLockScreen(themedWithArtworkColours(), [](Observations& seen) {
        playArtworkTrack();
        seen["first"] = cachedPrimary("11");
        seen["firstColour"] = colourText(libraryGlobal<Ref<Color>>("pCol"));

        // Same identifier, other picture: the record for 11 already exists at this point, so an
        // answer taken from the cache would repeat the first colours.
        driver::play(track(jpegArtwork(300, 5), 11));
        driver::runFor(driver::settleTime);
        seen["late"] = cachedPrimary("11");
        seen["lateColour"] = colourText(libraryGlobal<Ref<Color>>("pCol"));
        // Read after the settling time, when the new colours are in place and the flag has to be
        // down again.
        seen["flagAfter"] = boolText(libraryGlobal<bool>("artworkChangedForSameTrack"));

        // Back to the first artwork under a track seen before: its record
        // answers, not an analysis. The record is made to say something no
        // analysis would, to tell the two apart.
        auto records = PropertyList::readDictionary(cachePath)->mutableCopy();
        records->setObject("33", Dictionary::make({ { "Primary", String::make("#123456") }, { "Secondary", String::make("#abcdef") },
                                     { "Background", String::make("#010203") } }));
        EXPECT_TRUE(PropertyList::writeFile(cachePath, records));
        // Seed 1 differs from the current seed 5, so this counts as a new artwork and the colours
        // have to be resolved again.
        driver::play(track(jpegArtwork(300, 1), 33));
        driver::runFor(driver::settleTime);
        seen["recorded"] = colourText(libraryGlobal<Ref<Color>>("pCol")) + " " + colourText(libraryGlobal<Ref<Color>>("bCol"));
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_NE(seen["first"], "none");
    EXPECT_NE(seen["late"], seen["first"]) << "the record was overwritten with the late artwork's colours";
    EXPECT_NE(seen["lateColour"], seen["firstColour"]);
    EXPECT_EQ(seen["flagAfter"], "false") << "the resolution consumed the flag";
    // The record holds six digits for each colour, and the colours made from it are opaque, hence
    // the ff at the end.
    EXPECT_EQ(seen["recorded"], "#123456ff #010203ff");
}

TEST(ArtworkPipeline, InformationWithoutArtworkShowsThePlaceholderAndCachesNothing)
{
    struct Case {
        const char* what;
        bool placeholder;
        std::string artwork;
        std::string shown;
    };
    // The placeholder in the form imageText gives. The first case expects it twice, as the current
    // artwork and on the cover.
    const std::string grey = "64x64@1 #5a5a5aff";
    const Case cases[] = {
        { "with the theme's placeholder", true, grey, grey },
        { "without one", false, "nil", "nil" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        DeviceSetup setup = themedWithArtworkColours();
        setup.framePlaceholder = test.placeholder;
        setup.preferences["ArtworkBG"] = Number::make(true);
        auto seen = onLockScreen(setup, [](Observations& seen) {
            // Plays a real artwork first, so an empty backdrop later means that it was cleared and
            // not that it was never filled.
            playArtworkTrack();
            driver::play(track(std::nullopt, 44));
            driver::runFor(driver::settleTime);
            seen["artwork"] = imageText(currentArtwork());
            seen["cover"] = coverArtwork();
            seen["record44"] = cachedPrimary("44");
            auto backdrop = libraryGlobal<Ref<ImageView>>("backgroundArtworkView");
            // Tells three states apart: no view at all, a view without an image and a view with
            // one.
            seen["backdrop"] = backdrop ? (backdrop->image() ? "image" : "empty") : "none";
            seen["darkenHidden"] = boolText(libraryGlobal<Ref<View>>("backgroundArtworkDarkenView")->isHidden());
            // 0 stands for no artwork. Without a placeholder the check below is then true at its
            // first half. With one, the second track must bring a new image object, even though
            // the picture looks the same.
            uint64_t first = currentArtwork() ? currentArtwork()->identity() : 0;
            driver::play(track(std::nullopt, 45));
            driver::runFor(driver::settleTime);
            seen["reloaded"] = boolText(!currentArtwork() || currentArtwork()->identity() != first);
        });
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["artwork"], test.artwork);
        EXPECT_EQ(seen["cover"], test.shown);
        EXPECT_EQ(seen["record44"], "none");
        EXPECT_EQ(seen["backdrop"], test.placeholder ? "image" : "empty");
        // The darkening view goes with the picture: shown over the placeholder, hidden when there
        // is nothing to darken.
        EXPECT_EQ(seen["darkenHidden"], boolText(!test.placeholder));
        EXPECT_EQ(seen["reloaded"], "true");
    }
}

TEST(ArtworkPipeline, TheDefaultThemeShiftsThePluginsArtworkViewByTheOffsets)
{
    struct Case {
        const char* what;
        Dictionary::Entries preferences;
        double dx;
        double dy;
        bool cover;
    };
    // The first row mixes a floating and an integer number. The second leaves out the vertical
    // offset and expects 0 for it. In the themed row dx and dy are not compared, because its check
    // ends once the plug-in's artwork view is found removed.
    const Case cases[] = {
        { "no theme chosen", { { "manualOffsetX", Number::make(-10.0) }, { "manualOffsetY", Number::make(int64_t(5)) } }, -10, 5, false },
        { "\"Default\"", { { "SelectedTheme", String::make("Default") }, { "manualOffsetX", Number::make(12.5) } }, 12.5, 0, false },
        { "a theme", { { "SelectedTheme", String::make("Frame") }, { "manualOffsetX", Number::make(-10.0) } }, 0, 0, true },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        DeviceSetup setup;
        setup.preferences = test.preferences;
        auto seen = onLockScreen(setup, [](Observations& seen) {
            playArtworkTrack();
            Id pluginView = ivarNamed(lockScreenView(), "_pluginView");
            Id artworkView = send<Id>(pluginView, "artworkView");
            // The host's own frame for the current bounds is the reference, so the shift is
            // measured without fixed coordinates.
            Rect stock = springboard::Metrics::pluginArtwork(send<Rect>(pluginView, "bounds").size);
            Rect frame = send<Rect>(artworkView, "frame");
            seen["artworkView"] = artworkView ? "present" : "removed";
            // Both sides are formatted by std::to_string, with six decimals: the first case gives
            // "-10.000000,5.000000". Differences smaller than that do not show.
            seen["shift"] = std::to_string(frame.x() - stock.x()) + "," + std::to_string(frame.y() - stock.y());
            seen["size"] = boolText(frame.size == stock.size);
            seen["cover"] = boolText(static_cast<bool>(cover()));
            seen["theme"] = libraryGlobal<Id>("selectedThemeName") ? libraryGlobal<Id>("selectedThemeName")->description() : "nil";
            // Every pass starts from the host's own layout.
            send(pluginView, "setNeedsLayout");
            driver::runFor(0.1);
            Rect again = send<Rect>(artworkView, "frame");
            // If a pass added the offset to the frame it had already moved, -10 would have become
            // -20 by now.
            seen["stable"] = boolText(again == frame);
        });
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["cover"], boolText(test.cover));
        // With a theme the plug-in's view is gone, so its position, size and stability have no
        // meaning and the remaining checks are skipped.
        if (test.cover) {
            EXPECT_EQ(seen["artworkView"], "removed");
            continue;
        }
        EXPECT_EQ(seen["theme"], "Default");
        EXPECT_EQ(seen["shift"], std::to_string(test.dx) + "," + std::to_string(test.dy));
        EXPECT_EQ(seen["size"], "true");
        EXPECT_EQ(seen["stable"], "true");
    }
}

TEST(ArtworkPipeline, TheLockControllerAndThePluginDriveTheFlagsAndTheBackdrops)
{
    DeviceSetup setup = themedWithArtworkColours();
    setup.preferences["ArtworkBG"] = Number::make(true);
    // Passes false as the last argument and calls lock() itself, so that the flag can be read
    // before locking as well as after.
    auto seen = onLockScreen(
        setup, [](Observations& seen) {
            seen["beforeLock"] = boolText(libraryGlobal<bool>("lockScreenActive"));
            driver::lock();
            seen["locked"] = boolText(libraryGlobal<bool>("lockScreenActive"));
            playArtworkTrack();
            // These are references to the library's variables, not copies, so a view the library
            // creates or replaces later is the one observed. The colour backdrop is first looked
            // at after the preferences change.
            auto& backdrop = libraryGlobal<Ref<ImageView>>("backgroundArtworkView");
            auto& darkening = libraryGlobal<Ref<View>>("backgroundArtworkDarkenView");
            auto& colourBackdrop = libraryGlobal<Ref<View>>("backgroundColourView");
            // A view that does not exist gives "none", which keeps it apart from a hidden one,
            // "false".
            auto shown = [](const Ref<View>& view) { return view ? boolText(!view->isHidden()) : "none"; };
            seen["playing"] = shown(backdrop) + " " + shown(darkening);
            driver::stopMusic();
            driver::runFor(driver::settleTime);
            seen["stopped"] = shown(backdrop) + " " + shown(darkening);
            // The same artwork again changes nothing: only the plug-in's
            // appearance shows the backdrops.
            playArtworkTrack();
            seen["sameAgain"] = shown(backdrop) + " " + shown(darkening);
            // A different picture and identifier, so this play goes through as new artwork, unlike
            // the repeat before it.
            driver::play(track(jpegArtwork(300, 2), 12));
            driver::runFor(driver::settleTime);
            seen["again"] = shown(backdrop) + " " + shown(darkening);
            // The plug-in's appearance shows them by itself.
            backdrop->setHidden(true);
            darkening->setHidden(true);
            Id pluginController = springboard::LockScreenManager::shared()->lockScreenViewController()->activePlugin()->controller();
            send(pluginController, "viewWillAppear:", false);
            seen["appearance"] = shown(backdrop) + " " + shown(darkening);
            // Each new artwork shows the backdrop it goes to.
            backdrop->setHidden(true);
            driver::play(track(jpegArtwork(300, 4), 14));
            driver::runFor(driver::settleTime);
            seen["newArtwork"] = shown(backdrop);

            // The new preferences leave out ArtworkBG, and from here on the colour backdrop is the
            // one observed.
            changePreferences({ { "SelectedTheme", String::make("Frame") }, { "colourFromArtwork", yes() } });
            driver::play(track(jpegArtwork(300, 3), 13));
            driver::runFor(driver::settleTime);
            seen["colour"] = shown(colourBackdrop);
            driver::stopMusic();
            driver::runFor(driver::settleTime);
            seen["colourStopped"] = shown(colourBackdrop);
            send(pluginController, "viewWillAppear:", false);
            seen["colourAppearance"] = shown(colourBackdrop);
            // The disappearance comes between two plays of the same track with the same picture.
            // The backdrop is still expected to be shown after the second.
            send(pluginController, "viewWillDisappear:", false);
            driver::play(track(jpegArtwork(300, 3), 13));
            driver::runFor(driver::settleTime);
            seen["colourAgain"] = shown(colourBackdrop);
            driver::unlock();
            seen["unlocked"] = boolText(libraryGlobal<bool>("lockScreenActive"));
        },
        false);
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["beforeLock"], "false");
    EXPECT_EQ(seen["locked"], "true");
    EXPECT_EQ(seen["playing"], "true true");
    EXPECT_EQ(seen["stopped"], "false false");
    EXPECT_EQ(seen["sameAgain"], "true true");
    EXPECT_EQ(seen["again"], "true true");
    EXPECT_EQ(seen["appearance"], "true true");
    EXPECT_EQ(seen["newArtwork"], "true");
    EXPECT_EQ(seen["colour"], "true");
    EXPECT_EQ(seen["colourStopped"], "false");
    EXPECT_EQ(seen["colourAppearance"], "true");
    EXPECT_EQ(seen["colourAgain"], "true");
    EXPECT_EQ(seen["unlocked"], "false");
}

TEST(ArtworkPipeline, TracksWithoutAnIdentifierAreNeverCached)
{
    auto seen = onLockScreen(themedWithArtworkColours(), [](Observations& seen) {
        driver::play(track(jpegArtwork(300, 1), std::nullopt));
        driver::runFor(driver::settleTime);
        // A second, different picture gives the library another chance to write a record, this
        // time with an artwork already in place.
        driver::play(track(jpegArtwork(300, 2), std::nullopt));
        driver::runFor(driver::settleTime);
        seen["cache"] = cacheFileText();
        // Shows that colours were worked out all the same, so the missing cache comes from the
        // missing identifier and not from a skipped analysis.
        seen["coloured"] = boolText(colourText(libraryGlobal<Ref<Color>>("pCol")) != "nil");
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["cache"], "none");
    EXPECT_EQ(seen["coloured"], "true");
}

TEST(ArtworkPipeline, WithoutArtworkOrPlaceholderTheFixedColoursApplyAndTheBackdropClears)
{
    DeviceSetup setup = themedWithArtworkColours();
    setup.framePlaceholder = false;
    auto seen = onLockScreen(setup, [](Observations& seen) {
        playArtworkTrack();
        // Keeps the view itself here, so both fills are read from the same object before and after
        // the track without artwork.
        auto colourBackdrop = libraryGlobal<Ref<View>>("backgroundColourView");
        seen["artworkFill"] = colourBackdrop ? colourText(colourBackdrop->backgroundColor()) : "none";
        driver::play(track(std::nullopt, 12));
        driver::runFor(driver::settleTime);
        seen["colours"] = colourText(libraryGlobal<Ref<Color>>("pCol")) + " " + colourText(libraryGlobal<Ref<Color>>("sCol")) + " " + colourText(libraryGlobal<Ref<Color>>("bCol"));
        seen["fill"] = colourBackdrop ? colourText(colourBackdrop->backgroundColor()) : "none";
    });
    EXPECT_EQ(seen["error"], "");
    // Checks the premise: the fill was not already transparent, otherwise the last expectation
    // would pass without any clearing.
    EXPECT_NE(seen["artworkFill"], "#00000000");
    // Opaque white for the primary colour, white at about half alpha for the secondary (0x80 is
    // 128 of 255), and a fully transparent background, which is also what the backdrop is filled
    // with.
    EXPECT_EQ(seen["colours"], "#ffffffff #ffffff80 #00000000");
    EXPECT_EQ(seen["fill"], "#00000000");
}
