// The lock screen's layout and colouring through the real host: the three
// backdrop configurations, the fixed colours, the offsets, the controls'
// parts and the badge, on the screen the host draws.
#include "LockScreenDevice.h"

#include "hosts/shared/Glyphs.h"
#include "hosts/springboard/ControlCenter.h"
#include "hosts/springboard/MediaControls.h"
#include "hosts/springboard/Metrics.h"
#include "library/core/DevicePaths.h"
#include "platform/foundation/Array.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TextAttributes.h"
#include "platform/ui/ViewAnimation.h"

#include "support/Pixels.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace lockscreen_tests;
namespace driver = springboard::LockScreenDriver;

namespace {

// The lock screen's controls are taken as the first subview of the media controls view, so this
// relies on the host's subview order. If the subviews cannot be had as an array, the result is an
// empty Id.
Id systemControls()
{
    auto subviews = cast<Array>(send<Id>(hostPart(lockScreenView(), "mediaControlsView"), "subviews"));
    return subviews ? subviews->objectAtIndex(0) : Id();
}

// The name must belong to a global that holds a Ref<Color>, because the type is fixed here and not
// by the caller. A text such as "#ff000080" is red, green, blue and then alpha, two hex digits
// each.
std::string global(const char* colour)
{
    return colourText(libraryGlobal<Ref<Color>>(colour));
}

// A view that is missing or of another class gives "no view", so it shows up as a plain mismatch
// in an expectation instead of stopping the run on a null reference.
std::string viewColour(const Id& view)
{
    auto v = cast<View>(view);
    return v ? colourText(v->backgroundColor()) : "no view";
}

// Reads the text colour, not the background as viewColour does. "no label" stands for a missing
// label in the same way.
std::string labelColour(const Id& label)
{
    auto l = cast<Label>(label);
    return l ? colourText(l->textColor()) : "no label";
}

// The colour of an image's opaque pixels, without its alpha: what a burn
// tint made it.
std::string tintOf(const Ref<Image>& image)
{
    if (!image)
        return "nil";
    // The average comes as "#rrggbbaa", so seven characters keep "#rrggbb". An average reported as
    // a word, such as "transparent", would be cut as well, so a caller that expects one must use
    // averageColour directly.
    return averageColour(*image).substr(0, 7);
}

// A drawn pixel's colour without its alpha, which the edges of a stretched
// track image soften.
std::string pixelText(testing_support::StraightRgba pixel)
{
    // The channels are bytes, so each is divided by 255 to reach the 0 to 1 range of Color. The
    // alpha passed is a fixed 1 and is cut off again with the last two digits.
    return colourText(Color::rgba(pixel.red / 255.0, pixel.green / 255.0, pixel.blue / 255.0, 1)).substr(0, 7);
}

// The mean of an image's channels, 0 to 1 (-1 without pixels).
double brightness(const Ref<Image>& image)
{
    if (!image || !image->bitmap())
        return -1;
    const Bitmap& bitmap = *image->bitmap();
    double sum = 0;
    // A pixel takes four bytes, and only the first three are added up. The alpha byte therefore
    // does not count towards the brightness.
    for (uint32_t y = 0; y < bitmap.height(); ++y)
        for (uint32_t x = 0; x < bitmap.width(); ++x)
            for (int i = 0; i < 3; ++i)
                sum += bitmap.row(y)[x * 4 + i];
    // The divisor is the largest sum possible, three channels of 255 for each pixel, which brings
    // the mean to 0 to 1.
    return sum / (3.0 * 255 * bitmap.width() * bitmap.height());
}

// Every digit of a coordinate.
std::string exact(double value)
{
    // Seventeen significant digits tell any two doubles apart. std::to_string stops at six
    // decimals and would print both 20.1 and the single-precision 20.10000038 as "20.100000". The
    // longest such text, with sign and exponent, fits well within 32 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// This is the colour the status bar ends up using, whatever it was derived from. "none" means that
// the application has no status bar.
std::string statusBarColour()
{
    auto statusBar = Application::shared()->statusBar();
    return statusBar ? colourText(statusBar->effectiveForegroundColor()) : "none";
}

// Views are compared by pointer, not by content. A higher index is drawn later and so lies further
// in front; -1 means that the child is not among the subviews.
long subviewIndex(const View& parent, const View* child)
{
    auto& subviews = parent.subviews();
    for (size_t i = 0; i < subviews.size(); ++i)
        if (subviews[i].get() == child)
            return long(i);
    return -1;
}

// Where a backdrop sits: directly below the foreground, or elsewhere.
std::string placement(const Ref<View>& backdrop)
{
    if (!backdrop)
        return "none";
    auto lock = cast<View>(lockScreenView());
    auto foreground = cast<View>(ivarNamed(lockScreenView(), "_foregroundView"));
    if (backdrop->superview() != lock.get())
        return "elsewhere";
    // "Directly below" means that the foreground has the very next index: a backdrop at 2 needs
    // the foreground at 3. A foreground that is not found gives -1, which the index of a real
    // subview plus one never equals, so the answer is then "misplaced".
    return subviewIndex(*lock, backdrop.get()) + 1 == subviewIndex(*lock, foreground.get()) ? "below foreground" : "misplaced";
}

// The entries are taken by value, so the caller's own dictionary stays as it was. A
// "SelectedTheme" that is already there is replaced.
Dictionary::Entries withTheme(Dictionary::Entries entries)
{
    entries["SelectedTheme"] = String::make("Frame");
    return entries;
}

}

TEST(LayoutAndColours, TheThreeBackdropConfigurations)
{
    // The darkening, the image and the tone are compared only where an artwork backdrop is
    // expected, so the rows without one leave them empty.
    struct Case {
        const char* what;
        Dictionary::Entries preferences;
        std::string artworkBackdrop;
        std::string darkening;
        std::string backdropImage;
        // The backdrop against the artwork: "lighter", "darker" or "same"
        // (the "dark" blur is the light effect, and the other way round).
        std::string tone;
        // Uses the words of placement(), like artworkBackdrop: "none" when there must be no such
        // view.
        std::string colourBackdrop;
        bool artworkColours;
        bool overlay;
    };
    const std::string scaled = "320x320@2";
    // Without "LSBackgroundMode" the dark look applies, 1 gives the light one and 2 leaves the
    // artwork as it is. The alphas of the tint are b3 (179 of 255, about 0.7), 4d (77, about 0.3)
    // and cc (204, 0.8). The row about the host's own artwork view is the one without withTheme,
    // so it has no "SelectedTheme". The overlay is expected only with both backdrops off and
    // "NoBlur" unset.
    const Case cases[] = {
        { "artwork, dark", withTheme({ { "ArtworkBG", yes() } }), "below foreground", "#000000b3", scaled, "lighter", "none", false, false },
        { "artwork, light", withTheme({ { "ArtworkBG", yes() }, { "LSBackgroundMode", Number::make(int64_t(1)) } }), "below foreground", "#ffffff4d", scaled, "darker",
            "none", false, false },
        { "artwork unchanged", withTheme({ { "ArtworkBG", yes() }, { "LSBackgroundMode", Number::make(int64_t(2)) } }), "below foreground", "#000000cc", "300x300@1",
            "same", "none", false, false },
        { "artwork, the host's own artwork view", { { "ArtworkBG", yes() } }, "below foreground", "#000000b3", scaled, "lighter", "none", false, false },
        { "artwork colours", withTheme({ { "colourFromArtwork", yes() } }), "none", "", "", "", "below foreground", true, false },
        { "neither", withTheme({}), "none", "", "", "", "none", false, true },
        { "neither, no blur", withTheme({ { "NoBlur", yes() } }), "none", "", "", "", "none", false, false },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        DeviceSetup setup;
        setup.preferences = test.preferences;
        // The lambda captures nothing, so it cannot know which case is running. It records what it
        // sees as text, and the expectations after the run compare that with the case.
        auto seen = onLockScreen(setup, [](Observations& seen) {
            playArtworkTrack();
            auto& backdrop = libraryGlobal<Ref<ImageView>>("backgroundArtworkView");
            auto& darkening = libraryGlobal<Ref<View>>("backgroundArtworkDarkenView");
            auto& colourBackdrop = libraryGlobal<Ref<View>>("backgroundColourView");
            seen["artworkBackdrop"] = placement(backdrop);
            if (backdrop) {
                // A tint view counts only if it lies inside the backdrop itself and is visible.
                // One that hangs elsewhere or is hidden is reported as "absent", not by its
                // colour.
                seen["darkening"] = darkening && darkening->superview() == backdrop.get() && !darkening->isHidden() ? colourText(darkening->backgroundColor()) : "absent";
                // imageText gives the size, the scale and then a colour, as in "64x64@1
                // #5a5a5aff". Cutting at the first space keeps "320x320@2", since the blurred
                // colour depends on the artwork.
                seen["backdropImage"] = imageText(backdrop->image()).substr(0, imageText(backdrop->image()).find(' '));
                seen["backdropShown"] = boolText(!backdrop->isHidden());
                // Content mode 2 is aspect fill in UIKit: the image covers the whole view and may
                // reach past its edges, which is why clipping is recorded with it.
                seen["backdropLook"] = std::to_string(backdrop->contentMode()) + (backdrop->clipsToBounds() ? " clipped" : "");
                double change = brightness(backdrop->image()) - brightness(libraryGlobal<Ref<Image>>("currentArtwork"));
                // The dead zone of 0.02 is about five steps of 255, so small rounding differences
                // count as "same". A mean that goes from 0.50 to 0.55 is "lighter", and one that
                // goes to 0.49 is "same".
                seen["tone"] = change > 0.02 ? "lighter" : change < -0.02 ? "darker" : "same";
                auto* transition = backdrop->transition();
                seen["transition"] = transition ? std::to_string(transition->duration) : "none";
            }
            seen["colourBackdrop"] = placement(colourBackdrop);
            if (colourBackdrop) {
                // Two conditions in one answer: the fill is the library's current background
                // colour, and the view is visible. A "false" can come from either of them.
                seen["colourBackdropFill"] = boolText(colourText(colourBackdrop->backgroundColor()) == global("bCol") && !colourBackdrop->isHidden());
                // Frames compare origin as well as size, so a backdrop of the right size in the
                // wrong place fails too.
                seen["colourBackdropFrame"] = boolText(colourBackdrop->frame() == cast<View>(lockScreenView())->frame());
                seen["colourBackdropLook"] = std::to_string(colourBackdrop->contentMode()) + (colourBackdrop->clipsToBounds() ? " clipped" : "");
            }
            // None of these cases chooses a primary colour, so the fixed one is opaque white. Any
            // other value must have come from the artwork.
            seen["artworkColours"] = boolText(global("pCol") != "#ffffffff");
            seen["overlay"] = boolText(static_cast<bool>(ivarNamed(lockScreenView(), "_pluginOverlayView")));
            // Fixed colours override the artwork's rather than skip them:
            // the track's record is written in every configuration.
            seen["cached"] = boolText(cacheFileText().find("<key>11</key>") != std::string::npos);
        });
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["artworkBackdrop"], test.artworkBackdrop);
        // The lambda writes these entries only when the backdrop exists, so comparing them for a
        // row that expects "none" would have nothing to look at.
        if (test.artworkBackdrop != "none") {
            EXPECT_EQ(seen["darkening"], test.darkening);
            EXPECT_EQ(seen["backdropImage"], test.backdropImage);
            EXPECT_EQ(seen["backdropShown"], "true");
            EXPECT_EQ(seen["backdropLook"], "2 clipped");
            EXPECT_EQ(seen["tone"], test.tone);
            EXPECT_EQ(seen["transition"], "0.200000") << "a cross-dissolve of two tenths of a second";
        }
        EXPECT_EQ(seen["colourBackdrop"], test.colourBackdrop);
        if (test.colourBackdrop != "none") {
            EXPECT_EQ(seen["colourBackdropFill"], "true");
            EXPECT_EQ(seen["colourBackdropFrame"], "true");
            EXPECT_EQ(seen["colourBackdropLook"], "2 clipped");
        }
        EXPECT_EQ(seen["artworkColours"], boolText(test.artworkColours));
        EXPECT_EQ(seen["overlay"], boolText(test.overlay));
        EXPECT_EQ(seen["cached"], "true");
    }
}

TEST(LayoutAndColours, WithBothBackdropsOnTheFirstInsertionIsFixedAndTheNextArtworkColoursIt)
{
    DeviceSetup setup;
    // With both preferences on, the artwork backdrop wins and the colour backdrop is never put in
    // place, yet the artwork's colours still end up on the controls.
    setup.preferences = withTheme({ { "ArtworkBG", yes() }, { "colourFromArtwork", yes() } });
    auto seen = onLockScreen(setup, [](Observations& seen) {
        // The track's information comes first (its colours are applied), then
        // the lock screen lays out and puts the artwork backdrop in place.
        driver::play(track(jpegArtwork(300, 1), 11));
        // The two waits lie on either side of the plug-in's update at a tenth of a second: the
        // first look comes at 0.05 s and the second at 0.11 s. Lengthening this wait past 0.1 s
        // would let the update run first, and the fixed colours checked below would no longer be
        // seen.
        driver::runFor(0.05);
        seen["inserted"] = placement(libraryGlobal<Ref<ImageView>>("backgroundArtworkView"));
        seen["firstDarkening"] = boolText(libraryGlobal<Ref<View>>("backgroundArtworkDarkenView")->isHidden());
        // Both colours go into one text, so a change in either makes "next" differ from "first".
        seen["first"] = global("pCol") + " " + global("sCol");
        seen["colourBackdrop"] = placement(libraryGlobal<Ref<View>>("backgroundColourView"));
        // The plug-in's update a tenth of a second after it loaded applies
        // the artwork it knows.
        driver::runFor(0.06);
        seen["next"] = global("pCol") + " " + global("sCol");
        seen["nextDarkening"] = boolText(libraryGlobal<Ref<View>>("backgroundArtworkDarkenView")->isHidden());
        // Asks for one more layout pass. The first insertion is what brings in the fixed colours,
        // and a pass that finds the backdrop already there must not do so again.
        send(lockScreenView(), "setNeedsLayout");
        driver::runFor(driver::settleTime);
        seen["afterAPass"] = global("pCol") + " " + global("sCol");
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["inserted"], "below foreground");
    EXPECT_EQ(seen["first"], "#ffffffff #ffffff80");
    EXPECT_EQ(seen["colourBackdrop"], "none");
    EXPECT_NE(seen["next"], seen["first"]);
    EXPECT_EQ(seen["firstDarkening"], "true") << "hidden until an artwork is applied";
    EXPECT_EQ(seen["nextDarkening"], "false");
    EXPECT_EQ(seen["afterAPass"], seen["next"]) << "later passes leave the artwork colours";
}

TEST(LayoutAndColours, FixedColoursReachTheControlsTheDateAndTheStatusBar)
{
    struct Case {
        const char* what;
        Dictionary::Entries preferences;
        std::string primary;
        std::string secondary;
    };
    // A secondary that is missing or equal to the primary becomes the primary at half alpha:
    // "#ff0000" gives "#ff000080", as 0x80 is 128 of 255. Equality is judged on the colours and
    // not on their spelling, so "#FF0000" and "#ff0000" count as one. A primary that is a number
    // is ignored, and white takes its place.
    const Case cases[] = {
        { "none chosen", {}, "#ffffffff", "#ffffff80" },
        { "a primary only", { { "LSPrimaryCol", String::make("#ff0000") } }, "#ff0000ff", "#ff000080" },
        { "two colours", { { "LSPrimaryCol", String::make("#ff0000") }, { "LSSecondaryCol", String::make("#00ff00") } }, "#ff0000ff", "#00ff00ff" },
        { "the same text twice", { { "LSPrimaryCol", String::make("#336699") }, { "LSSecondaryCol", String::make("#336699") } }, "#336699ff", "#33669980" },
        { "equal colours, other texts", { { "LSPrimaryCol", String::make("#FF0000") }, { "LSSecondaryCol", String::make("#ff0000") } }, "#ff0000ff", "#ff000080" },
        { "a primary that is no text", { { "LSPrimaryCol", Number::make(int64_t(5)) } }, "#ffffffff", "#ffffff80" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        DeviceSetup setup;
        setup.preferences = withTheme(test.preferences);
        auto seen = onLockScreen(setup, [](Observations& seen) {
            playArtworkTrack();
            seen["pCol"] = global("pCol");
            seen["sCol"] = global("sCol");
            Id controls = systemControls();
            Id time = send<Id>(controls, "timeInformationView");
            seen["date"] = colourText(cast<Color>(send<Id>(hostPart(lockScreenView(), "dateView"), "textColor")));
            seen["elapsed"] = labelColour(ivarNamed(time, "_currentTimeLabel"));
            seen["remaining"] = labelColour(ivarNamed(time, "_remainingTimeLabel"));
            auto titles = cast<springboard::TitlesView>(send<Id>(controls, "trackInformationView"));
            // The titles view is not asked for a label here: its colours sit in the attribute
            // dictionaries it uses to draw the title and the detail.
            seen["title"] = colourText(cast<Color>(titles->titleTextAttributes()->objectForKey(NSForegroundColorAttributeName)));
            seen["detail"] = colourText(cast<Color>(titles->detailTextAttributes()->objectForKey(NSForegroundColorAttributeName)));
            seen["statusBar"] = statusBarColour();
            std::string grabbers;
            // Each colour is followed by a space, also the last, so the expected text below ends
            // in a space too.
            for (const char* grabber : { "cameraGrabberView", "topGrabberView", "bottomGrabberView" })
                grabbers += viewColour(send<Id>(hostPart(lockScreenView(), grabber), "backgroundView")) + " ";
            seen["grabbers"] = grabbers;
            // The colours change as a 0.2-second animation.
            send(lockScreenView(), "updateControlColours:", true);
            // The animations are read straight after the call, with no time run in between, while
            // they are still attached to the label.
            auto elapsed = cast<View>(ivarNamed(time, "_currentTimeLabel"));
            std::string duration = "none";
            // The label may carry animations of other properties, so only one of the text colour
            // sets the duration. "none" remains if the colour changed without animating.
            for (auto& animation : elapsed->animations())
                if (animation.property == AnimatableProperty::TextColor)
                    duration = std::to_string(animation.duration);
            seen["colourAnimation"] = duration;
        });
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["pCol"], test.primary);
        EXPECT_EQ(seen["sCol"], test.secondary);
        // The primary goes to the date, the title and the status bar. The secondary goes to the
        // detail line, the two times and the backgrounds of the three grabbers.
        EXPECT_EQ(seen["date"], test.primary);
        EXPECT_EQ(seen["title"], test.primary);
        EXPECT_EQ(seen["detail"], test.secondary);
        EXPECT_EQ(seen["elapsed"], test.secondary);
        EXPECT_EQ(seen["remaining"], test.secondary);
        EXPECT_EQ(seen["statusBar"], test.primary);
        EXPECT_EQ(seen["grabbers"], test.secondary + " " + test.secondary + " " + test.secondary + " ");
        EXPECT_EQ(seen["colourAnimation"], "0.200000");
    }
}

TEST(LayoutAndColours, TheControlsOffsetMovesTheDateAndTheControlsWhileThePluginShows)
{
    struct Case {
        const char* what;
        Dictionary::Entries preferences;
        // Without a value the controls must stay at the height the host's metrics give. That is a
        // different thing from an offset of 0, which moves them to 20.
        std::optional<double> controlsY;
        double dateShift;
    };
    // The controls end at 20 plus the offset, so 30 gives 50, while the date moves by the offset
    // alone. A text that is no number counts as 0 and still gives 20, not the host's own place.
    const Case cases[] = {
        { "absent", {}, std::nullopt, 0 },
        { "zero", { { "controlsOffset", Number::make(int64_t(0)) } }, 20, 0 },
        { "thirty", { { "controlsOffset", Number::make(30.0) } }, 50, 30 },
        { "not a number", { { "controlsOffset", String::make("a lot") } }, 20, 0 },
        // Single precision, as the device computes it.
        { "a tenth", { { "controlsOffset", Number::make(0.1) } }, double(float(0.1) + 20.0f), 0.1 },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        DeviceSetup setup;
        setup.preferences = withTheme(test.preferences);
        // Red makes the way back visible: the date takes the primary colour while the plug-in
        // shows, so finding it white after the music stops proves that the colour was restored.
        setup.preferences["LSPrimaryCol"] = String::make("#ff0000");
        auto seen = onLockScreen(setup, [](Observations& seen) {
            Id dateView = hostPart(lockScreenView(), "dateView");
            // This must be read before the track plays, because afterwards the date has already
            // been moved. All the shifts below are measured from it.
            double stockCentre = send<Point>(dateView, "center").y;
            playArtworkTrack();
            // Later passes start from the height first seen, not from the
            // one the last pass left.
            for (int pass = 0; pass < 2; ++pass) {
                // Two passes are needed to catch a shift that adds up: with an offset of 30, a
                // date moved from its last place would end 60 or more below its start instead of
                // 30.
                send(lockScreenView(), "setNeedsLayout");
                driver::runFor(0.1);
            }
            double recorded = libraryGlobal<double>("lsClockOrigY");
            seen["recorded"] = boolText(recorded == stockCentre);
            seen["dateShift"] = std::to_string(send<Point>(dateView, "center").y - stockCentre);
            Rect controls = send<Rect>(hostPart(lockScreenView(), "mediaControlsView"), "frame");
            // The host's height for the controls is worked out anew from the bounds the lock
            // screen has now, so it serves as the expectation for the case without an offset.
            double stockY = springboard::Metrics::lockScreen(send<Rect>(lockScreenView(), "bounds").size).mediaControlsY;
            // All digits are kept here because the result in single precision differs from 20.1
            // only from the seventh decimal on. The date's shift goes through std::to_string,
            // where six decimals hide such differences.
            seen["controlsY"] = exact(controls.y());
            seen["stockY"] = exact(stockY);
            // A host layout that puts the date elsewhere (a screen of
            // another height) still ends at the height first recorded.
            send(lockScreenView(), "setFrame:", Rect(0, 0, 320, 480));
            driver::runFor(0.1);
            // Checks the test's own premise. If the shorter screen had its date at the same
            // height, the next observation would pass without showing anything.
            seen["hostMovesTheDate"] = boolText(springboard::Metrics::lockScreen({ 320, 480 }).dateView.midY() != stockCentre);
            seen["resizedShift"] = std::to_string(send<Point>(dateView, "center").y - stockCentre);
            driver::stopMusic();
            driver::runFor(driver::settleTime);
            // The lock screen still has its reduced height at this point, and even so the date
            // returns to the centre recorded on the original screen.
            seen["dateBack"] = boolText(send<Point>(dateView, "center").y == stockCentre);
            seen["dateColourBack"] = colourText(cast<Color>(send<Id>(dateView, "textColor")));
            // Calculated again, not taken from stockY, since the lock screen has been resized to
            // 480 in the meantime and the host's height is looked up by size.
            double stoppedStockY = springboard::Metrics::lockScreen(send<Rect>(lockScreenView(), "bounds").size).mediaControlsY;
            seen["controlsBack"] = boolText(send<Rect>(hostPart(lockScreenView(), "mediaControlsView"), "frame").y() == stoppedStockY);
        });
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["recorded"], "true");
        EXPECT_EQ(seen["dateShift"], std::to_string(test.dateShift));
        // Without an expected number, the comparison is with the host's height seen in the same
        // run.
        EXPECT_EQ(seen["controlsY"], test.controlsY ? exact(*test.controlsY) : seen["stockY"]);
        EXPECT_EQ(seen["hostMovesTheDate"], "true");
        EXPECT_EQ(seen["resizedShift"], std::to_string(test.dateShift));
        EXPECT_EQ(seen["dateBack"], "true");
        EXPECT_EQ(seen["dateColourBack"], "#ffffffff") << "the legibility colour";
        EXPECT_EQ(seen["controlsBack"], "true") << "the host's own place without the plug-in";
    }
}

TEST(LayoutAndColours, HideControlsFollowsThePreferenceOnEveryPass)
{
    DeviceSetup setup;
    setup.preferences = withTheme({ { "HideControls", yes() } });
    auto seen = onLockScreen(setup, [](Observations& seen) {
        playArtworkTrack();
        Id controls = hostPart(lockScreenView(), "mediaControlsView");
        seen["hidden"] = boolText(send<bool>(controls, "isHidden"));
        // Turning the preference off matters as much as turning it on: a pass that only ever hid
        // the controls would pass the first check and leave them hidden here.
        changePreferences(withTheme({ { "HideControls", Number::make(false) } }));
        seen["shown"] = boolText(!send<bool>(controls, "isHidden"));
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["hidden"], "true");
    EXPECT_EQ(seen["shown"], "true");
}

TEST(LayoutAndColours, TheSlidersTheThumbAndTheTransportButtons)
{
    struct Case {
        std::string systemVersion;
        bool imagesOnTheVolumeTrack;
    };
    // The two versions colour the volume track by different means: tint colours on 7.0.6, and
    // images and a fill on 7.1. The rest of the expectations are shared by both.
    for (const Case& test : { Case { "7.0.6", false }, Case { "7.1", true } }) {
        SCOPED_TRACE(test.systemVersion);
        DeviceSetup setup;
        setup.systemVersion = test.systemVersion;
        setup.preferences = withTheme({ { "LSPrimaryCol", String::make("#ff0000") }, { "LSSecondaryCol", String::make("#0000ff") } });
        auto seen = onLockScreen(setup, [](Observations& seen) {
            playArtworkTrack();
            Id controls = systemControls();

            auto progress = cast<Slider>(ivarNamed(send<Id>(controls, "timeInformationView"), "_slider"));
            seen["progressTracks"] = tintOf(progress->currentMinimumTrackImage()) + " " + tintOf(progress->currentMaximumTrackImage());
            auto thumb = cast<View>(ivarNamed(progress, "_thumbView"));
            // Bound as a reference to the library's global, so later uses see the view it holds at
            // that moment. The check that the bar was not replaced depends on this.
            auto& bar = libraryGlobal<Ref<View>>("lsScrubThumbView");
            // The bar is 2 wide and keeps 2 from the thumb's left, top and bottom edges: in a
            // thumb 20 high it would be 16 high. A missing bar, another parent or any other frame
            // reads as "misplaced".
            seen["thumbBar"] = bar && bar->superview() == thumb.get() && bar->frame() == Rect(2, 2, 2, thumb->frame().height() - 4)
                ? colourText(bar->backgroundColor())
                : "misplaced";

            auto volume = cast<Slider>(send<Id>(send<Id>(controls, "volumeView"), "slider"));
            seen["valueImages"] = tintOf(volume->minimumValueImage()) + " " + tintOf(volume->maximumValueImage());
            seen["volumeThumb"] = tintOf(volume->currentThumbImage());
            auto minTrack = cast<View>(ivarNamed(volume, "_minTrackView"));
            auto maxTrack = cast<View>(ivarNamed(volume, "_maxTrackView"));
            seen["trackTints"] = colourText(volume->minimumTrackTintColor()) + " " + colourText(volume->maximumTrackTintColor());
            seen["minTrackFill"] = colourText(minTrack->backgroundColor());
            seen["corners"] = std::to_string(minTrack->layer().cornerRadius()) + " " + std::to_string(maxTrack->layer().cornerRadius());
            auto minTrackImage = volume->currentMinimumTrackImage();
            // The minimum track is read with averageColour because "transparent" is a valid answer
            // for it, and tintOf would cut that word to seven letters.
            seen["volumeTracks"] = (minTrackImage ? averageColour(*minTrackImage) : "nil") + " " + tintOf(volume->currentMaximumTrackImage());
            // What the volume track shows, on either side of a thumb at the
            // middle: whatever the system draws it with, the two colours.
            volume->setValue((volume->minimumValue() + volume->maximumValue()) / 2);
            // Everything above reads properties. This draws the slider and looks at the pixels, so
            // one expectation can hold for both versions although they reach the colours in
            // different ways.
            auto drawn = platform::Renderer::render(*volume);
            Rect thumbFrame = cast<View>(ivarNamed(volume, "_thumbView"))->frame();
            Rect maxClip = cast<View>(ivarNamed(volume, "_maxTrackClipView"))->frame();
            // Both samples are taken at the vertical middle of the maximum track's clip view,
            // since the track is thin and a point above or below it would miss.
            double trackY = maxClip.midY();
            // Each sample lies halfway between the thumb and the outer end of its side, away from
            // the thumb's edges and the rounded ends. The left one must show the primary and the
            // right one the secondary.
            seen["drawnVolumeTrack"] = pixelText(testing_support::colourAt(*drawn, (minTrack->frame().minX() + thumbFrame.minX()) / 2, trackY)) + " "
                + pixelText(testing_support::colourAt(*drawn, (thumbFrame.maxX() + maxClip.maxX()) / 2, trackY));

            Id transport = send<Id>(controls, "transportControlsView");
            std::string buttons;
            for (const char* name : { "_leftButton", "_middleButton", "_rightButton" }) {
                auto button = cast<Button>(ivarNamed(transport, name));
                // The normal and the highlighted image are both listed, since a button holds one
                // for each state and tinting only the first would go unnoticed.
                buttons += tintOf(button->imageForState(ControlState::Normal)) + "/" + tintOf(button->imageForState(ControlState::Highlighted)) + " ";
            }
            seen["buttons"] = buttons;
            // Whatever follows the seventh character is the alpha, so "#ff0000ff" leaves "ff".
            seen["progressAlphas"] = averageColour(*progress->currentMinimumTrackImage()).substr(7) + " " + averageColour(*progress->currentMaximumTrackImage()).substr(7);

            // A second update over values of the host's own: the tracks'
            // alpha and the badge's tint come back, the bar and the saved
            // value images stay the ones first made and seen.
            for (const Id& slider : { Id(progress), Id(volume) })
                for (const char* part : { "_minTrackView", "_maxTrackView" })
                    send(ivarNamed(slider, part), "setAlpha:", 0.3);
            auto badge = cast<View>(ivarNamed(send<Id>(controls, "trackInformationView"), "_explicitImageView"));
            // Green is neither of the two chosen colours, so finding the badge red afterwards
            // shows that the second update set it again.
            badge->setTintColor(Color::rgba(0, 1, 0, 1));
            // The identity is kept as a number, with 0 for no bar. If the library made a new bar
            // during the update, the reference would lead to that one and its identity would
            // differ.
            uint64_t firstBar = bar ? bar->identity() : 0;
            send(lockScreenView(), "updateControlColours:", true);
            std::string alphas;
            for (const Id& slider : { Id(progress), Id(volume) })
                for (const char* part : { "_minTrackView", "_maxTrackView" })
                    alphas += std::to_string(cast<View>(ivarNamed(slider, part))->alpha()).substr(0, 3) + " ";
            // Each alpha is cut to three characters, "1.000000" to "1.0", so the 0.3 set above
            // would read as "0.3" if the update had left it.
            seen["trackAlphas"] = alphas;
            seen["badgeTint"] = colourText(badge->ownTintColor());
            // An autoresizing mask of 16 is flexible height in UIKit, which lets the bar grow and
            // shrink with the thumb it lies in.
            seen["sameBar"] = boolText(bar && bar->identity() == firstBar && bar->autoresizingMask() == 16);
            // The saved images must still be the host's own glyphs. Saving again on the second
            // update would store the tinted images in their place, and the originals would be
            // lost.
            seen["savedValueImages"] = boolText(libraryGlobal<Ref<Image>>("LSMinVolImage") == hosts::Glyphs::speakerQuiet()
                && libraryGlobal<Ref<Image>>("LSMaxVolImage") == hosts::Glyphs::speakerLoud());
            // Keeps what stands before the '@', so "64x64@1" would become "64x64". The check is
            // that tinting leaves the two value images at their different sizes.
            auto sizeOf = [](const Ref<Image>& image) { return imageText(image).substr(0, imageText(image).find('@')); };
            seen["valueImageSizes"] = sizeOf(volume->minimumValueImage()) + " " + sizeOf(volume->maximumValueImage());

            // The thumb keeps the glyph's own alpha: a burn tint, not an
            // opaque one. (A colour string carries no alpha, so the primary
            // is always opaque and its alpha of 1 cannot show.)
            auto alphaOf = [](const Ref<Image>& image) { return image ? averageColour(*image).substr(7) : "nil"; };
            seen["thumbAlpha"] = boolText(alphaOf(volume->currentThumbImage()) == alphaOf(hosts::Glyphs::volumeThumb()));
            // A translucent track image of the host's own comes out opaque.
            progress->setMinimumTrackImage(testing_support::solidImage(4, 3, { 128, 128, 128, 128 }), ControlState::Normal);
            // The grey image just set is about half transparent, with an alpha of 128 out of 255.
            // The tint must turn that into full alpha, and not only change the colour.
            send(lockScreenView(), "updateControlColours:", true);
            seen["translucentTrack"] = alphaOf(progress->currentMinimumTrackImage());
        });
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["progressTracks"], "#ff0000 #0000ff");
        EXPECT_EQ(seen["thumbBar"], "#ff0000ff");
        EXPECT_EQ(seen["valueImages"], "#0000ff #0000ff");
        EXPECT_EQ(seen["volumeThumb"], "#ff0000");
        EXPECT_EQ(seen["buttons"], "#ff0000/#ff0000 #ff0000/#ff0000 #ff0000/#ff0000 ");
        EXPECT_EQ(seen["drawnVolumeTrack"], "#ff0000 #0000ff");
        EXPECT_EQ(seen["progressAlphas"], "ff fa") << "tinted opaque";
        EXPECT_EQ(seen["trackAlphas"], "1.0 1.0 1.0 1.0 ");
        EXPECT_EQ(seen["badgeTint"], "#ff0000ff");
        EXPECT_EQ(seen["sameBar"], "true");
        EXPECT_EQ(seen["savedValueImages"], "true");
        EXPECT_EQ(seen["valueImageSizes"], "12x16 18x16");
        EXPECT_EQ(seen["translucentTrack"], "ff") << "tinted opaque";
        EXPECT_EQ(seen["thumbAlpha"], "true");
        // With images, the minimum track shows its own fill through a transparent image, the
        // corners are rounded by 1, and the tint colours stay unset. The other branch has the
        // reverse: both tint colours set and the corners left square.
        if (test.imagesOnTheVolumeTrack) {
            EXPECT_EQ(seen["minTrackFill"], "#ff0000ff");
            EXPECT_EQ(seen["corners"], "1.000000 1.000000");
            EXPECT_EQ(seen["volumeTracks"], "transparent #0000ff");
            EXPECT_EQ(seen["trackTints"], "nil nil");
        } else {
            EXPECT_EQ(seen["trackTints"], "#ff0000ff #0000ffff");
            EXPECT_EQ(seen["corners"], "0.000000 0.000000");
        }
    }
}

TEST(LayoutAndColours, WithoutTintingTheButtonsAndTheBadgeKeepTheirOwnLook)
{
    DeviceSetup setup;
    // Only the theme is chosen here: no fixed colour, no artwork backdrop and no artwork colours,
    // so nothing asks for a tint.
    setup.preferences = withTheme({});
    auto seen = onLockScreen(setup, [](Observations& seen) {
        auto explicitTrack = track(jpegArtwork(300, 1), 11);
        explicitTrack.isExplicit = true;
        driver::play(explicitTrack);
        driver::runFor(driver::settleTime);
        Id controls = systemControls();
        auto button = cast<Button>(ivarNamed(send<Id>(controls, "transportControlsView"), "_leftButton"));
        seen["button"] = tintOf(button->imageForState(ControlState::Normal));
        seen["badge"] = colourText(cast<View>(ivarNamed(send<Id>(controls, "trackInformationView"), "_explicitImageView"))->ownTintColor());
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["button"], "#ffffff") << "the host's own white glyph";
    EXPECT_EQ(seen["badge"], "#ffffffff");
}

TEST(LayoutAndColours, TheExplicitBadgeIsWhiteInTheControlCentreAndTheMusicTitles)
{
    DeviceSetup setup;
    // The red primary tells the places apart: the badge on the lock screen takes it, while the
    // other two must stay white although the same preference is in force.
    setup.preferences = withTheme({ { "LSPrimaryCol", String::make("#ff0000") } });
    auto seen = onLockScreen(setup, [](Observations& seen) {
        auto explicitTrack = track(jpegArtwork(300, 1), 11);
        explicitTrack.isExplicit = true;
        driver::play(explicitTrack);
        driver::runFor(driver::settleTime);
        auto badgeOf = [](const Id& titles) {
            auto badge = cast<ImageView>(ivarNamed(titles, "_explicitImageView"));
            // The rendering mode is part of the answer because a template image is drawn in its
            // view's tint colour, while a plain one keeps its own colours and would ignore the
            // tint.
            std::string mode = badge->image() && badge->image()->renderingMode() == Image::RenderingMode::AlwaysTemplate ? "template" : "plain";
            return colourText(badge->ownTintColor()) + " " + mode;
        };
        seen["lockScreen"] = badgeOf(send<Id>(systemControls(), "trackInformationView"));

        driver::openControlCenter();
        driver::runFor(driver::settleTime);
        // The control centre has its own media controls and titles view, separate from those that
        // systemControls finds on the lock screen.
        Id centre = springboard::ControlCenterController::shared()->mediaControls();
        seen["controlCentre"] = badgeOf(send<Id>(centre, "trackInformationView"));
        driver::closeControlCenter();

        // The Music app's titles view is a kind of the same class.
        Class* musicTitles = Class::define("MusicNowPlayingTitlesView", objc_getClass("MPUNowPlayingTitlesView"),
            [](Class* cls) { return Id(makeOfClass<springboard::TitlesView>(cls)); });
        // This view is made by hand and belongs to neither the lock screen nor the control centre.
        // It is never put in a window, which is why its layout is called directly below instead of
        // being left to a pass.
        Id music = send<Id>(send<Id>(musicTitles, "alloc"), "initWithFrame:", Rect(0, 0, 280, 60));
        send(music, "setExplicit:", true);
        send(music, "layoutSubviews");
        seen["music"] = badgeOf(music);
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["lockScreen"], "#ff0000ff template");
    EXPECT_EQ(seen["controlCentre"], "#ffffffff template");
    EXPECT_EQ(seen["music"], "#ffffffff template");
}

TEST(LayoutAndColours, OnAPadTheBackdropsFollowTheScreensSize)
{
    struct Case {
        DeviceDescription::Idiom idiom;
        // 18 is 2 for flexible width plus 16 for flexible height, the UIKit autoresizing values:
        // on a pad the backdrop follows both dimensions when the screen turns. On a phone 0 is
        // expected, a fixed size.
        long mask;
    };
    for (const Case& test : { Case { DeviceDescription::Idiom::Pad, 18 }, Case { DeviceDescription::Idiom::Phone, 0 } }) {
        SCOPED_TRACE(test.idiom == DeviceDescription::Idiom::Pad ? "pad" : "phone");
        DeviceSetup setup;
        setup.idiom = test.idiom;
        if (test.idiom == DeviceDescription::Idiom::Pad) {
            setup.screenWidth = 768;
            setup.screenHeight = 1024;
        }
        setup.preferences = withTheme({ { "ArtworkBG", yes() } });
        auto seen = onLockScreen(setup, [](Observations& seen) {
            playArtworkTrack();
            seen["artwork"] = std::to_string(libraryGlobal<Ref<ImageView>>("backgroundArtworkView")->autoresizingMask());
            seen["darkening"] = std::to_string(libraryGlobal<Ref<View>>("backgroundArtworkDarkenView")->autoresizingMask());
            // The colour backdrop does not appear beside the artwork one, so the preferences have
            // to change before its mask can be read.
            changePreferences(withTheme({ { "colourFromArtwork", yes() } }));
            seen["colour"] = std::to_string(libraryGlobal<Ref<View>>("backgroundColourView")->autoresizingMask());
            // The placeholder of the device's own family.
            driver::play(track(std::nullopt, 12));
            driver::runFor(driver::settleTime);
            // A track without artwork leads to the placeholder, and this text covers its size,
            // scale and colour in one. Both families expect the same picture here.
            seen["placeholder"] = imageText(libraryGlobal<Ref<Image>>("currentArtwork"));
        });
        std::string mask = std::to_string(test.mask);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["artwork"], mask);
        EXPECT_EQ(seen["darkening"], mask);
        EXPECT_EQ(seen["colour"], mask);
        EXPECT_EQ(seen["placeholder"], "64x64@1 #5a5a5aff");
    }
}

// The host's glyphs are white, and so is the primary colour whenever the
// tint condition fails (the fixed colours then have no "LSPrimaryCol"), so
// the condition shows only on a primary colour of another kind: the one an
// earlier artwork leaves behind. Each case sets it, then asks the transport
// buttons, the badge and the status bar for their colours again.
TEST(LayoutAndColours, TheTintConditionDecidesWhatTakesThePrimaryColour)
{
    struct Case {
        const char* what;
        Dictionary::Entries preferences;
        // Covers the transport buttons and the badge. The status bar has its own flag because
        // "ArtworkBG" alone tints the controls but leaves the status bar to the host.
        bool tinted;
        bool statusBar;
    };
    const Case cases[] = {
        { "none of them", {}, false, false },
        { "\"ArtworkBG\"", { { "ArtworkBG", yes() } }, true, false },
        { "\"colourFromArtwork\"", { { "colourFromArtwork", yes() } }, true, true },
        { "\"LSPrimaryCol\"", { { "LSPrimaryCol", String::make("#ff0000") } }, true, true },
    };
    // The same colour as the one put into "pCol" below: 12, ab and 34 in hex, fully opaque. The
    // two must be changed together.
    const std::string leftBehind = "#12ab34ff";
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        DeviceSetup setup;
        setup.preferences = withTheme(test.preferences);
        auto seen = onLockScreen(setup, [](Observations& seen) {
            auto explicitTrack = track(jpegArtwork(300, 1), 11);
            explicitTrack.isExplicit = true;
            driver::play(explicitTrack);
            driver::runFor(driver::settleTime);
            // Written only after the track has settled, so that the updates which follow a new
            // track do not replace it. No preference in the cases yields this colour, so where it
            // turns up, it was read from the global.
            libraryGlobal<Ref<Color>>("pCol") = Color::rgba(0x12 / 255.0, 0xab / 255.0, 0x34 / 255.0, 1);
            Id controls = systemControls();
            Id transport = send<Id>(controls, "transportControlsView");
            auto button = cast<Button>(ivarNamed(transport, "_middleButton"));
            // A highlighted glyph of the host's own, green.
            button->setImage(testing_support::solidImage(4, 4, premultiplied(testing_support::green)), ControlState::Highlighted);
            // The host's own methods are called one by one, so each asks the tint condition again
            // with the colour just planted.
            send(transport, "_updateTransportControlButtons");
            Id titles = send<Id>(controls, "trackInformationView");
            send(titles, "layoutSubviews");
            send(lockScreenView(), "_updateStatusBarLegibility");
            seen["button"] = tintOf(button->imageForState(ControlState::Normal)) + "/" + tintOf(button->imageForState(ControlState::Highlighted));
            seen["badge"] = colourText(cast<View>(ivarNamed(titles, "_explicitImageView"))->ownTintColor());
            seen["statusBar"] = statusBarColour();
            // The host's choice is read from its legibility settings instead of being written out
            // as a fixed text. The cases where the status bar is left alone are compared with it.
            seen["hostStatusBar"] = colourText(cast<Color>(send<Id>(send<Id>(lockScreenView(), "legibilitySettings"), "primaryColor")));
            // Asks for the colour directly and changes nothing on the screen, so the question can
            // be repeated while one condition at a time is switched.
            auto askedStatusBar = [] { return colourText(cast<Color>(send<Id>(lockScreenView(), "_effectiveStatusBarColor"))); };
            // Only while the lock screen is up and the plug-in shows.
            libraryGlobal<bool>("lockScreenActive") = false;
            seen["inactiveStatusBar"] = askedStatusBar();
            // Put back before the next question, so that only the plug-in's view differs there and
            // the answer has a single cause.
            libraryGlobal<bool>("lockScreenActive") = true;
            // Kept so that the real view can be put back after the swap. The last question then
            // shows that the colour returns, and that the swap alone had taken it away.
            Id pluginView = ivarNamed(lockScreenView(), "_pluginView");
            setIvarNamed(lockScreenView(), "_pluginView", View::create());
            seen["otherPlugin"] = boolText(send<bool>(lockScreenView(), "isMediaPluginActive"));
            seen["otherPluginStatusBar"] = askedStatusBar();
            setIvarNamed(lockScreenView(), "_pluginView", pluginView);
            seen["pluginStatusBar"] = askedStatusBar();
        });
        EXPECT_EQ(seen["error"], "");
        std::string glyph = test.tinted ? leftBehind.substr(0, 7) : "#ffffff";
        // The highlighted glyph was made green, so an untinted button must read "#ffffff/#00ff00":
        // both images left alone. A tinted one shows the planted colour twice.
        EXPECT_EQ(seen["button"], glyph + "/" + (test.tinted ? glyph : "#00ff00"));
        EXPECT_EQ(seen["badge"], test.tinted ? leftBehind : "#ffffffff");
        std::string statusBar = test.statusBar ? leftBehind : seen["hostStatusBar"];
        EXPECT_EQ(seen["statusBar"], statusBar);
        EXPECT_EQ(seen["pluginStatusBar"], statusBar);
        EXPECT_EQ(seen["inactiveStatusBar"], seen["hostStatusBar"]);
        EXPECT_EQ(seen["otherPlugin"], "false") << "another plug-in's view";
        EXPECT_EQ(seen["otherPluginStatusBar"], seen["hostStatusBar"]);
    }
}

// The plug-in is offered its overlay before any change notification could
// have told of a new file: the hook reads the file itself, the dictionary
// only, so the theme names stay as the last notification left them.
TEST(LayoutAndColours, TheOverlayHookReadsThePreferencesFileItself)
{
    DeviceSetup setup;
    setup.preferences = withTheme({});
    auto seen = onLockScreen(setup, [](Observations& seen) {
        // The file is written directly and not through changePreferences, which is the step that
        // matters: the library is not told that anything changed.
        EXPECT_TRUE(PropertyList::writeFile(tessaline::core::preferencesFilePath,
            Dictionary::make({ { "SelectedTheme", String::make("Other") }, { "NoBlur", yes() } })));
        playArtworkTrack();
        // The running preferences still allow the overlay, and only the new file has "NoBlur". No
        // overlay therefore means that the file was read at this point.
        seen["overlay"] = boolText(static_cast<bool>(ivarNamed(lockScreenView(), "_pluginOverlayView")));
        // The file now names "Other", but the name the library holds must still be "Frame".
        // Reading the file for the overlay must not refresh the theme as well.
        Id theme = libraryGlobal<Id>("selectedThemeName");
        seen["theme"] = theme ? theme->description() : "nil";
        // Another plug-in keeps the overlay it is offered.
        Id otherPlugin = send<Id>(send<Id>(objc_getClass("SBLockScreenPlugin"), "alloc"), "init");
        // "NoBlur" is in force by now, so an overlay that stays shows that the refusal is tied to
        // the media plug-in and not to overlays in general.
        send(otherPlugin, "setOverlay:", View::create());
        seen["otherPlugin"] = boolText(static_cast<bool>(send<Id>(otherPlugin, "overlay")));
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["overlay"], "false");
    EXPECT_EQ(seen["theme"], "Frame");
    EXPECT_EQ(seen["otherPlugin"], "true");
}

// Preferences changed while locked take effect at the next layout pass: the
// tint over the artwork follows the mode, and with both backdrops off they
// leave the screen and are dropped.
TEST(LayoutAndColours, TheBackdropsFollowChangedPreferencesAtTheNextPass)
{
    DeviceSetup setup;
    setup.preferences = withTheme({ { "colourFromArtwork", yes() } });
    auto seen = onLockScreen(setup, [](Observations& seen) {
        driver::play(track(jpegArtwork(300, 1), 11));
        driver::runFor(0.05);
        // A copy of the reference, not a reference to the global: the library drops its own later
        // in the test, and the view must stay alive so that its superview can still be read.
        Ref<View> colourBackdrop = libraryGlobal<Ref<View>>("backgroundColourView");
        seen["colourAtFirst"] = colourBackdrop ? boolText(colourBackdrop->isHidden()) : "none";
        driver::runFor(driver::settleTime);
        // The same view as above, now after the wait in which the artwork was applied. Only its
        // hidden state has changed.
        seen["colourApplied"] = boolText(!colourBackdrop->isHidden());

        changePreferences(withTheme({ { "ArtworkBG", yes() } }));
        // The artwork backdrop's first insertion applies the fixed colours,
        // which clear the colour backdrop and hide it.
        seen["colourAtInsertion"] = boolText(colourBackdrop->isHidden()) + " " + colourText(colourBackdrop->backgroundColor()) + " " + colourText(libraryGlobal<Ref<Color>>("bCol"));
        Ref<View> artworkBackdrop = libraryGlobal<Ref<ImageView>>("backgroundArtworkView");
        // Unlike the two backdrops this is bound to the global itself, so after each change of
        // preferences it shows the view the library holds then. That is why it is tested for null
        // before each use.
        auto& darkening = libraryGlobal<Ref<View>>("backgroundArtworkDarkenView");
        seen["dark"] = darkening ? colourText(darkening->backgroundColor()) : "none";
        changePreferences(withTheme({ { "ArtworkBG", yes() }, { "LSBackgroundMode", Number::make(int64_t(1)) } }));
        seen["light"] = darkening ? colourText(darkening->backgroundColor()) : "none";

        changePreferences(withTheme({}));
        // Each global that still holds a view adds its word, so an empty text means that both were
        // let go.
        seen["globals"] = std::string(libraryGlobal<Ref<ImageView>>("backgroundArtworkView") ? "artwork " : "") + (libraryGlobal<Ref<View>>("backgroundColourView") ? "colour" : "");
        // Letting go of the globals is not enough: a view still in the hierarchy would be kept
        // alive and drawn by its parent. A null superview shows that it was taken off the screen
        // too.
        seen["inTheView"] = boolText(artworkBackdrop && artworkBackdrop->superview()) + " " + boolText(colourBackdrop->superview());
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["colourAtFirst"], "true") << "hidden until an artwork is applied";
    EXPECT_EQ(seen["colourApplied"], "true");
    EXPECT_EQ(seen["colourAtInsertion"], "true #00000000 #00000000");
    EXPECT_EQ(seen["dark"], "#000000b3");
    EXPECT_EQ(seen["light"], "#ffffff4d");
    EXPECT_EQ(seen["globals"], "");
    EXPECT_EQ(seen["inTheView"], "false false");
}
