// The now-playing screen's playback controls through the real host: the
// sliders, times and buttons after the library's colour updates and resets,
// as the host's views and the library's globals hold them.
#include "MusicScreen.h"
#include "hosts/shared/Glyphs.h"
#include "support/Pixels.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

using namespace platform;
using namespace music_testing;
using testing_support::StraightRgba;
namespace driver = music::MusicDriver;

namespace {

// The slider is read from the controls on each call and not kept, so a helper called after the
// host has changed its views works on what the screen holds at that moment.
Ref<Slider> progress()
{
    return cast<Slider>(ivarNamed(controls(), "_progressControl"));
}

Ref<Slider> volume()
{
    return cast<Slider>(ivarNamed(controls(), "_volumeSlider"));
}

// Most callers dereference the result at once, so `name` has to be an ivar that holds a view in
// the slider under test. The views found here carry frames in their own superview's coordinates,
// which for a track is the clip view and not the slider.
Ref<View> part(const Ref<Slider>& slider, const char* name)
{
    return cast<View>(ivarNamed(Id(slider), name));
}

// Both times belong to the progress slider, not to the controls view, so the lookup goes through
// progress().
Ref<Label> timeLabel(const char* name)
{
    return cast<Label>(ivarNamed(Id(progress()), name));
}

// The result is a reference to the library's own variable: assigning through it plants a view in
// the library, as the flat-colour test does. The lookup goes by name with no check of the type, so
// `name` must be a global that holds a view reference. Take a copy to keep a view alive after the
// library lets go of it.
Ref<View>& libraryView(const char* name)
{
    return libraryGlobal<Ref<View>>(name);
}

// As with libraryView, this is the live variable. `auto primary = libraryColour("musicPCol")`
// makes a copy that later updates don't change, while calling again gives the present colour.
Ref<Color>& libraryColour(const char* name)
{
    return libraryGlobal<Ref<Color>>(name);
}

// Asks the controls alone for a colour update, without animation, so a test can read the new
// values on the next line without running the app in between.
void updateControls()
{
    send(controls(), "updateColoursAnimated:", false);
}

// The run after the item lets the work that follows a new track finish, so the tests start from a
// settled screen. A test that wants to see a fade under way calls driver::play itself and looks
// before it runs the app.
void play()
{
    driver::play(track(51, 60));
    driver::runFor(driver::settleTime);
}

// Gives the pixel a colour should leave in an image. An absent colour keeps the alpha at 0 and so
// counts as transparent, as does any colour with alpha 0 whatever its other channels.
StraightRgba seenAs(const Ref<Color>& colour)
{
    double r = 0, g = 0, b = 0, a = 0;
    if (colour)
        colour->getRGBA(r, g, b, a);
    // Channels are expected between 0 and 1 and are rounded to the nearest byte: an alpha of 0.75
    // is 191.25 and becomes 191, 0.2 becomes 51. A value outside the range would not fit the byte.
    auto channel = [](double value) { return uint8_t(std::lround(value * 255)); };
    return a == 0 ? testing_support::transparent : StraightRgba { channel(r), channel(g), channel(b), channel(a) };
}

// "yes" when the image is drawn in the colour at its centre, else what the
// image and the colour are.
std::string drawnIn(const Ref<Image>& image, const Ref<Color>& colour)
{
    // A missing image gives its own text and not "yes", even when the expected colour is absent
    // too, so a slider that has lost its track image fails the comparison.
    if (!image || !image->bitmap())
        return "no image";
    const Bitmap& bitmap = *image->bitmap();
    // One pixel stands for the whole image: for a width of 5 the integer division picks column 2.
    // That is enough for flat images, but it says nothing about edges or rounded ends. The
    // comparison allows a small difference, since drawing can shift a channel slightly.
    auto seen = testing_support::straight(testing_support::pixelAt(bitmap, bitmap.width() / 2, bitmap.height() / 2));
    if (testing_support::near(seen, seenAs(colour)))
        return "yes";
    std::ostringstream text;
    text << seen << " for " << seenAs(colour);
    return text.str();
}

// Colours are compared by their text, so differences beyond three decimals don't count. Two absent
// colours give "yes", and so do two pattern colours whatever their images hold. A test must
// therefore show separately that a colour exists, and use samePattern when the pixels matter.
std::string sameColour(const Ref<Color>& colour, const Ref<Color>& expected)
{
    return colourText(colour) == colourText(expected) ? "yes" : colourText(colour) + " for " + colourText(expected);
}

// "yes" when the image holds exactly the pixels of the saved speaker
// `saved` burnt opaque in `colour`, as the platform's image category makes it.
std::string speakerIn(const Ref<Image>& image, const char* saved, const Ref<Color>& colour)
{
    // `saved` names the library global that keeps the untinted speaker. The expected picture is
    // made from it here by the same message, so the comparison needs no stored reference image.
    auto source = libraryGlobal<Ref<Image>>(saved);
    auto expected = cast<Image>(send<Id>(Id(source), "opaqueImageWithBurnTint:", Id(colour)));
    if (!image || !image->bitmap() || !expected || !expected->bitmap())
        return "no image";
    const Bitmap& shown = *image->bitmap();
    const Bitmap& made = *expected->bitmap();
    // The sizes are compared first because std::equal takes its length from the shown bitmap
    // alone: with a smaller expected one it would read past the end.
    bool same = shown.width() == made.width() && shown.height() == made.height() && std::equal(shown.data(), shown.data() + shown.byteCount(), made.data());
    return same ? "yes" : "other pixels";
}

// The repeat and shuffle buttons in a colour of no one's, so that only the
// controls' update or reset can change them.
void paintRepeatAndShuffle(const Ref<Color>& colour)
{
    // Title and tint are both painted because repeatAndShuffleIn reads both. If one were left
    // alone, it might already hold the expected colour and hide an update that skipped it.
    for (const char* name : { "_repeatButton", "_shuffleButton" }) {
        Id button = ivarNamed(controls(), name);
        send(button, "setTitleColor:forState:", Id(colour), 0L);
        send(button, "setTintColor:", Id(colour));
    }
}

// "title / tint" of the repeat and shuffle buttons, each "yes" when it is
// the colour expected.
std::string repeatAndShuffleIn(const std::function<Ref<Color>(const Id&)>& expected)
{
    // `expected` is asked once for the title and once for the tint of each button. The name is
    // printed without its underscore, so a full match reads "repeatButton yes / yes; shuffleButton
    // yes / yes; ", with the trailing separator, and that is the exact text the tests compare
    // with.
    std::string text;
    for (const char* name : { "_repeatButton", "_shuffleButton" }) {
        auto button = cast<Button>(ivarNamed(controls(), name));
        // ownTintColor is what was set on the button itself. A tint inherited from a superview
        // would not show that the button had been coloured.
        text += std::string(name + 1) + " " + sameColour(button->titleColorForState(0), expected(Id(button))) + " / " + sameColour(button->ownTintColor(), expected(Id(button))) + "; ";
    }
    return text;
}


// Without the blurred backdrop (the colours from the artwork, or the
// unblurred artwork behind the controls) every element takes a flat colour;
// only the volume knob depends on whether any backdrop is shown. The
// playhead's mark and the knob are the primary colour made opaque: the
// fixed sets' primary is white at 75 %.
TEST(PlaybackControls, WithoutTheBlurredBackdropEveryPartTakesAFlatColour)
{
    struct Case {
        const char* name;
        Dictionary::Entries preferences;
        // Whether the volume knob is redrawn in the primary colour; otherwise it must be the
        // host's own image.
        bool knobTinted;
        // The screen's own colour update asked for directly: with both
        // switches off nothing else runs one.
        bool screensUpdate;
    };
    const Case cases[] = {
        { "colours from the artwork", { { "MusicColourFromArtwork", Number::make(true) } }, true, false },
        { "unblurred backdrop", { { "MusicArtworkBG", Number::make(true) }, { "MusicBackgroundMode", Number::make(int64_t(2)) } }, false, false },
        { "the fixed set without a backdrop", {}, true, true },
    };
    for (const auto& c : cases) {
        bool screensUpdate = c.screensUpdate;
        // The scenario runs in a child process, so what it sees is written down as text and the
        // expectations are checked afterwards on the returned observations. Values computed from
        // live views have to be compared inside the scenario.
        auto seen = onNowPlaying(c.preferences, [screensUpdate](Observations& seen) {
            play();
            // This comes after the item has settled, so the updates that a new track brings are
            // over, and only the update asked for below can replace the green.
            paintRepeatAndShuffle(Color::rgba(0, 1, 0, 1));
            // Patches left from a backdrop go, and the volume's ends are
            // rounded again.
            for (auto& [name, slider] : { std::pair { "progressBGView", progress() }, std::pair { "volumeBGView", volume() } }) {
                // Assigning through the reference makes the library believe it made this patch
                // itself, and adding it to the slider completes the picture of a screen that had a
                // backdrop before.
                libraryView(name) = View::create();
                slider->addSubview(libraryView(name));
            }
            // The copy keeps the planted view alive once the library empties its global, so its
            // superview can still be asked for after the update.
            Ref<View> plantedPatch = libraryView("progressBGView");
            // Square ends are set on purpose: the 1.5-point radius expected later can then only
            // come from the update.
            for (const char* name : { "_minTrackView", "_maxTrackView" })
                part(volume(), name)->layer().setCornerRadius(0);
            if (screensUpdate)
                send(driver::nowPlayingController(), "updateColoursAnimated:", false);
            else
                updateControls();
            auto primary = libraryColour("musicPCol");
            auto secondary = libraryColour("musicSCol");
            seen["primary"] = colourText(primary);
            seen["controls background"] = sameColour(cast<View>(controls())->backgroundColor(), libraryColour("musicBCol"));
            seen["elapsed time"] = sameColour(timeLabel("_currentTimeLabel")->textColor(), secondary);
            seen["remaining time"] = sameColour(timeLabel("_currentTimeInverseLabel")->textColor(), secondary);
            for (auto& [name, slider] : { std::pair { "progress", progress() }, std::pair { "volume", volume() } }) {
                seen[std::string(name) + " remaining track"] = drawnIn(slider->currentMaximumTrackImage(), secondary);
                seen[std::string(name) + " elapsed track"] = drawnIn(slider->currentMinimumTrackImage(), primary);
                seen[std::string(name) + " elapsed alpha"] = std::to_string(part(slider, "_minTrackView")->alpha());
                seen[std::string(name) + " remaining shown"] = yesNo(!part(slider, "_maxTrackView")->isHidden());
            }
            // Reads "no" only if both globals are empty and the planted progress patch has also
            // left its slider. Clearing the variable while leaving the view on the screen would
            // give "yes".
            seen["backdrop patches"] = yesNo(libraryView("progressBGView") || libraryView("volumeBGView") || plantedPatch->superview());
            seen["volume corners"] = std::to_string(part(volume(), "_minTrackView")->layer().cornerRadius()) + " " + std::to_string(part(volume(), "_maxTrackView")->layer().cornerRadius());
            // The primary may be partly transparent, but knob and mark are expected opaque: white
            // at 0.75 has to be drawn as white at 1. The check for an absent primary avoids a call
            // on nothing.
            seen["knob tinted"] = drawnIn(volume()->currentThumbImage(), primary ? primary->withAlpha(1) : nullptr);
            // Compares the image objects and not their pixels, so an identical-looking copy would
            // not count as the host's knob.
            seen["knob stock"] = yesNo(volume()->currentThumbImage().get() == hosts::Glyphs::volumeThumb().get());
            seen["create tint"] = sameColour(cast<View>(ivarNamed(controls(), "_createButton"))->ownTintColor(), secondary);
            auto mark = libraryView("scrubThumbView");
            seen["mark"] = mark ? sameColour(mark->backgroundColor(), primary ? primary->withAlpha(1) : nullptr) : "none";
            seen["quiet speaker"] = speakerIn(volume()->minimumValueImage(), "volMinImg", secondary);
            seen["loud speaker"] = speakerIn(volume()->maximumValueImage(), "volMaxImg", secondary);
            seen["repeat and shuffle"] = repeatAndShuffleIn([&secondary](const Id&) { return secondary; });
        });
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen["error"], "");
        // Without this the colour checks could pass for the wrong reason, since sameColour answers
        // "yes" for two absent colours and drawnIn accepts a transparent image for an absent one.
        EXPECT_NE(seen["primary"], "nil");
        EXPECT_EQ(seen["mark"], "yes");
        EXPECT_EQ(seen["quiet speaker"], "yes");
        EXPECT_EQ(seen["loud speaker"], "yes");
        EXPECT_EQ(seen["repeat and shuffle"], "repeatButton yes / yes; shuffleButton yes / yes; ");
        EXPECT_EQ(seen["controls background"], "yes");
        EXPECT_EQ(seen["elapsed time"], "yes");
        EXPECT_EQ(seen["remaining time"], "yes");
        for (const char* slider : { "progress", "volume" }) {
            SCOPED_TRACE(slider);
            EXPECT_EQ(seen[std::string(slider) + " remaining track"], "yes");
            EXPECT_EQ(seen[std::string(slider) + " elapsed track"], "yes");
            EXPECT_EQ(seen[std::string(slider) + " elapsed alpha"], "1.000000");
            EXPECT_EQ(seen[std::string(slider) + " remaining shown"], "yes");
        }
        EXPECT_EQ(seen["backdrop patches"], "no");
        EXPECT_EQ(seen["volume corners"], "1.500000 1.500000");
        if (c.knobTinted) {
            EXPECT_EQ(seen["knob tinted"], "yes");
            EXPECT_EQ(seen["knob stock"], "no");
        } else {
            EXPECT_EQ(seen["knob stock"], "yes");
        }
        EXPECT_EQ(seen["create tint"], "yes");
    }
}

// Over the blurred backdrop the times, the empty parts of the tracks, the
// speakers and the create button are cut from the backdrop behind them; the
// filled parts of the tracks let it through at 40 %.
// The same pattern of pixels, corner to corner.
bool samePattern(const Ref<Color>& shown, const Ref<Color>& expected)
{
    // Unlike sameColour, two absent colours or two plain ones don't match here: both sides must
    // hold a pattern with a bitmap.
    auto a = shown ? shown->patternImage() : nullptr;
    auto b = expected ? expected->patternImage() : nullptr;
    if (!a || !b || !a->bitmap() || !b->bitmap())
        return false;
    // Equal sizes are checked before the bytes, so std::equal stays inside the second bitmap. No
    // tolerance is given: a pattern cut from a rectangle shifted by a pixel may already differ.
    const Bitmap& x = *a->bitmap();
    const Bitmap& y = *b->bitmap();
    return x.width() == y.width() && x.height() == y.height() && std::equal(x.data(), x.data() + x.byteCount(), y.data());
}

// Artwork whose left half is red and right half blue: the two ends of a
// slider have different backdrops behind them.
music::Track splitTrack()
{
    // Starts from an ordinary item and replaces only its artwork. Columns 0 to 149 are red and 150
    // to 299 blue, so a patch or speaker cut from the wrong end of the screen gets visibly
    // different pixels, which a flat artwork would not reveal.
    music::Track item = track(53, 60);
    auto image = testing_support::imageFromColours(300, 300, 1, [](uint32_t x, uint32_t) { return x < 150 ? testing_support::red : testing_support::blue; });
    item.artworkData = *ImageCodec::encodePNG(*image);
    return item;
}

// Each expected colour is made in the scenario by asking the platform for the pattern of a
// rectangle of the live backdrop, then compared with what the update gave the control. The
// rectangles are converted from the control's own coordinates to the backdrop's, so the test holds
// for any layout in which both views are in place.
TEST(PlaybackControls, OverTheBlurredBackdropTheControlsShowTheBackdropBehindThem)
{
    auto seen = onNowPlaying({ { "MusicArtworkBG", Number::make(true) } }, [](Observations& seen) {
        driver::play(splitTrack());
        driver::runFor(driver::settleTime);
        // The remaining tracks start out red, so the clear background expected after the update
        // can't be one they already had.
        for (auto& slider : { progress(), volume() })
            part(slider, "_maxTrackView")->setBackgroundColor(Color::rgba(1, 0, 0, 1));
        updateControls();
        seen["remaining tracks"] = colourText(part(progress(), "_maxTrackView")->backgroundColor()) + " / " + colourText(part(volume(), "_maxTrackView")->backgroundColor());
        for (const char* name : { "_currentTimeLabel", "_currentTimeInverseLabel" })
            seen[name] = colourText(timeLabel(name)->textColor());
        for (auto& [name, slider] : { std::pair { "progressBGView", progress() }, std::pair { "volumeBGView", volume() } }) {
            auto patch = libraryView(name);
            auto clip = part(slider, "_maxTrackClipView");
            auto track = part(slider, "_maxTrackView");
            seen[std::string(name) + " made"] = yesNo(bool(patch));
            // The other entries stay unwritten in that case, so their expectations fail as well
            // instead of the scenario stopping on a missing view.
            if (!patch)
                continue;
            auto& siblings = slider->subviews();
            // Gives a view's position among the slider's subviews, where a later one is drawn over
            // an earlier one. A patch at 1 and a clip at 2 satisfy the check. A view that isn't
            // among them gets the number of subviews.
            auto at = [&](View* view) { return std::find_if(siblings.begin(), siblings.end(), [view](auto& each) { return each.get() == view; }) - siblings.begin(); };
            seen[std::string(name) + " just below the clip"] = yesNo(patch->superview() == slider.get() && at(patch.get()) + 1 == at(clip.get()));
            // The track's frame is relative to the clip view and the patch's to the slider, so the
            // track has to be converted before the two can be compared.
            seen[std::string(name) + " at the track"] = yesNo(rectText(patch->frame()) == rectText(slider->convertRectFromView(track->frame(), clip.get())));
            seen[std::string(name) + " colour"] = colourText(patch->backgroundColor());
            auto backdropView = libraryGlobal<Ref<ImageView>>("musicBlurredBGView");
            // The patch's frame is in slider coordinates, while the cut is taken in those of the
            // backdrop view. Passing the frame unconverted would sample a region near the
            // backdrop's top left corner.
            auto behindPatch = cast<Color>(send<Id>(Color::staticClass(), "epicColorFromRect:withImageView:", backdropView->convertRectFromView(patch->frame(), slider.get()), Id(backdropView)));
            // Needed beside the colour text, which is "pattern" for every colour that holds an
            // image and can't tell one cut from another.
            seen[std::string(name) + " shows what is behind it"] = yesNo(samePattern(patch->backgroundColor(), behindPatch));
            seen[std::string(name) + " corner"] = std::to_string(patch->layer().cornerRadius());
            seen[std::string(name) + " track hidden"] = yesNo(track->isHidden());
            seen[std::string(name) + " elapsed alpha"] = std::to_string(part(slider, "_minTrackView")->alpha());
        }
        seen["create tint"] = colourText(cast<View>(ivarNamed(controls(), "_createButton"))->ownTintColor());
        seen["knob stock"] = yesNo(volume()->currentThumbImage().get() == hosts::Glyphs::volumeThumb().get());

        // The elapsed time shows the backdrop where the label is on the
        // screen, not where its frame would be if the controls were.
        auto backdrop = libraryGlobal<Ref<ImageView>>("musicBlurredBGView");
        auto label = timeLabel("_currentTimeLabel");
        Rect behind = backdrop->convertRectFromView(label->frame(), progress().get());
        auto expected = cast<Color>(send<Id>(Color::staticClass(), "epicColorFromRect:withImageView:", behind, Id(backdrop)));
        auto shown = label->textColor() ? label->textColor()->patternImage() : nullptr;
        auto cut = expected ? expected->patternImage() : nullptr;
        // Compares the width and two opposite corners of the cut, first and last pixel. With
        // widths equal, each bitmap's own height picks its last row, so the reads stay in range
        // even if the heights differ.
        seen["time shows the backdrop behind it"] = yesNo(shown && cut && shown->bitmap() && cut->bitmap() && shown->bitmap()->width() == cut->bitmap()->width()
            && testing_support::pixelAt(*shown->bitmap(), 0, 0) == testing_support::pixelAt(*cut->bitmap(), 0, 0)
            && testing_support::pixelAt(*shown->bitmap(), shown->bitmap()->width() - 1, shown->bitmap()->height() - 1)
                == testing_support::pixelAt(*cut->bitmap(), cut->bitmap()->width() - 1, cut->bitmap()->height() - 1));
        // Shows that the conversion matters in this layout: the place behind the label lies over
        // 100 points further down than its bare frame says, so a cut made from the unconverted
        // frame would come from elsewhere.
        seen["backdrop differs there"] = yesNo(behind.y() > label->frame().y() + 100);

        // Each speaker is burnt in the backdrop behind its own place.
        auto behindOf = [&backdrop](const char* name) {
            // The speaker views are laid out in the volume slider, so their frames are converted
            // from there to the backdrop before the cut is made.
            Rect frame = part(volume(), name)->frame();
            return cast<Color>(send<Id>(Color::staticClass(), "epicColorFromRect:withImageView:", backdrop->convertRectFromView(frame, volume().get()), Id(backdrop)));
        };
        seen["quiet speaker"] = speakerIn(volume()->minimumValueImage(), "volMinImg", behindOf("_minValueImageView"));
        seen["loud speaker"] = speakerIn(volume()->maximumValueImage(), "volMaxImg", behindOf("_maxValueImageView"));
        // A counter-check: burning the quiet speaker in the colour behind the loud one must give
        // other pixels. If both places looked alike, the two checks above would pass even with the
        // speakers' places swapped. The split artwork provides the difference.
        seen["quiet speaker not in the loud one's place"] = yesNo(speakerIn(volume()->minimumValueImage(), "volMinImg", behindOf("_maxValueImageView")) != "yes");
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["remaining tracks"], colourText(Color::clear()) + " / " + colourText(Color::clear()));
    EXPECT_EQ(seen["_currentTimeLabel"], "pattern");
    EXPECT_EQ(seen["_currentTimeInverseLabel"], "pattern");
    for (const char* name : { "progressBGView", "volumeBGView" }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(seen[std::string(name) + " made"], "yes");
        EXPECT_EQ(seen[std::string(name) + " just below the clip"], "yes");
        EXPECT_EQ(seen[std::string(name) + " at the track"], "yes");
        EXPECT_EQ(seen[std::string(name) + " colour"], "pattern");
        EXPECT_EQ(seen[std::string(name) + " shows what is behind it"], "yes");
        EXPECT_EQ(seen[std::string(name) + " track hidden"], "yes");
        EXPECT_EQ(seen[std::string(name) + " elapsed alpha"], "0.400000");
    }
    // The progress patch is square and the volume patch has the same 1.5-point rounding as that
    // slider's tracks, which it stands in for.
    EXPECT_EQ(seen["progressBGView corner"], "0.000000");
    EXPECT_EQ(seen["volumeBGView corner"], "1.500000");
    EXPECT_EQ(seen["create tint"], "pattern");
    EXPECT_EQ(seen["knob stock"], "yes");
    EXPECT_EQ(seen["time shows the backdrop behind it"], "yes");
    EXPECT_EQ(seen["backdrop differs there"], "yes");
    EXPECT_EQ(seen["quiet speaker"], "yes");
    EXPECT_EQ(seen["loud speaker"], "yes");
    EXPECT_EQ(seen["quiet speaker not in the loud one's place"], "yes");
}

// Lays the slider out at its minimum, widened or narrowed until the track
// right of the thumb's centre is `remaining` points long.
void leaveRemainingTrack(const Ref<Slider>& slider, double remaining)
{
    // At the minimum value the thumb rests at one end, so a change in the slider's width goes
    // wholly to the remaining track. The first layout is needed because the track's frame is
    // measured next.
    slider->setValue(slider->minimumValue());
    slider->layoutIfNeeded();
    Rect frame = slider->frame();
    double now = part(slider, "_maxTrackView")->frame().width();
    // The width is changed by the difference between wanted and present length: a slider 300 wide
    // with a track of 280, asked for 10, becomes 30 wide and its track loses the same 270.
    slider->setFrame({ frame.x(), frame.y(), frame.width() + remaining - now, frame.height() });
    // Laid out at once, so an update that follows measures the new track and not the old one.
    slider->layoutIfNeeded();
}

// A patch is made only for a remaining track with room for it: any width for
// the progress slider, 10 points for the rounded volume one. The remaining
// tracks are hidden over the backdrop either way.
TEST(PlaybackControls, BackdropPatchesNeedARemainingTrackWideEnough)
{
    struct Case {
        double progressWidth;
        double volumeWidth;
        const char* progressPatch;
        const char* volumePatch;
    };
    // The rows close in on each limit: 0 gives no progress patch while 0.5 does, and 9.99 gives no
    // volume patch while 10 does. In the last row the two sliders differ, so one slider's answer
    // can't be decided by the other's width.
    const Case cases[] = {
        { 0, 9.5, "no", "no" },
        { 0.5, 10, "yes", "yes" },
        { 120, 9.99, "yes", "no" },
    };
    for (const auto& c : cases) {
        auto seen = onNowPlaying({ { "MusicArtworkBG", Number::make(true) } }, [&c](Observations& seen) {
            play();
            // Playing the item has already run an update over the backdrop. The reset takes its
            // patches away, so a patch found later was made for the widths set here.
            send(controls(), "resetColours");
            leaveRemainingTrack(progress(), c.progressWidth);
            leaveRemainingTrack(volume(), c.volumeWidth);
            // Recorded to prove that the layout really produced the lengths of the row. Both sides
            // are written with six decimals, which hides the rounding of sums such as 300 + 9.99 -
            // 280.
            seen["widths"] = std::to_string(part(progress(), "_maxTrackView")->frame().width()) + " " + std::to_string(part(volume(), "_maxTrackView")->frame().width());
            updateControls();
            seen["progress patch"] = yesNo(bool(libraryView("progressBGView")));
            seen["volume patch"] = yesNo(bool(libraryView("volumeBGView")));
            // The corner is written only if a patch exists, and it is checked below only for rows
            // that expect one.
            if (auto patch = libraryView("volumeBGView"))
                seen["volume patch corner"] = std::to_string(patch->layer().cornerRadius());
            seen["tracks hidden"] = yesNo(part(progress(), "_maxTrackView")->isHidden() && part(volume(), "_maxTrackView")->isHidden());
        });
        SCOPED_TRACE(testing::Message() << c.progressWidth << " and " << c.volumeWidth);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["widths"], std::to_string(c.progressWidth) + " " + std::to_string(c.volumeWidth));
        EXPECT_EQ(seen["progress patch"], c.progressPatch);
        EXPECT_EQ(seen["volume patch"], c.volumePatch);
        if (std::string(c.volumePatch) == "yes") {
            EXPECT_EQ(seen["volume patch corner"], "1.500000");
        }
        EXPECT_EQ(seen["tracks hidden"], "yes");
    }
}

// The playhead's mark follows the thumb's shape: a disc in the round 15-point
// thumb, a thin bar in the others, set back at the top in a short thumb. It
// is remade only when the shape changes between disc and bar.
TEST(PlaybackControls, ThePlayheadMarkFollowsTheThumbsShape)
{
    struct Step {
        Size thumb;
        const char* frame;
        const char* corner;
        // Compared with the mark of the step before.
        const char* sameMark;
    };
    // The steps run one after another in a single app, because each says whether the mark of the
    // step before was kept. Their order matters: going from 23 × 23 to 23 × 11 only resizes the
    // bar, while 15 × 15 after it calls for a new disc. Inserting a row changes what the next one
    // should expect.
    const Step steps[] = {
        { { 23, 23 }, "2 2 2 15", "0.000000", "" },
        { { 23, 11 }, "2 0 2 11", "0.000000", "yes" },
        { { 15, 15 }, "0 0 15 15", "7.500000", "no" },
        { { 15, 15 }, "0 0 15 15", "7.500000", "yes" },
        { { 23, 23 }, "2 2 2 15", "0.000000", "no" },
        // The width alone tells the round thumb.
        { { 15, 23 }, "0 0 15 15", "7.500000", "no" },
        { { 23, 15 }, "2 2 2 15", "0.000000", "no" },
    };
    auto seen = onNowPlaying({ { "MusicColourFromArtwork", Number::make(true) } }, [&steps](Observations& seen) {
        play();
        // Zero means that no mark has been seen yet, which makes the first step write the empty
        // text its row expects. Keeping the identity number, not a reference, avoids holding an
        // old mark alive.
        uint64_t before = 0;
        for (size_t i = 0; i < std::size(steps); ++i) {
            auto thumbImage = testing_support::solidImage(uint32_t(steps[i].thumb.width), uint32_t(steps[i].thumb.height), testing_support::opaqueGrey(90));
            send(Id(progress()), "setThumbImage:forState:", Id(thumbImage), 0L);
            // Gives the slider time to lay itself out with the new thumb before the update shapes
            // the mark to it.
            driver::runFor(0.1);
            updateControls();
            auto mark = libraryView("scrubThumbView");
            std::string step = std::to_string(i) + " ";
            if (!mark) {
                seen[step + "frame"] = "none";
                continue;
            }
            seen[step + "frame"] = rectText(mark->frame());
            // A disc is a square view rounded by half its side: 15 points give a radius of 7.5. A
            // bar keeps 0.
            seen[step + "corner"] = std::to_string(mark->layer().cornerRadius());
            seen[step + "same"] = before ? yesNo(mark->identity() == before) : "";
            // The mark has to sit inside the thumb's image view so that it moves with the thumb;
            // its frame above is relative to that view.
            seen[step + "in the thumb"] = yesNo(mark->superview() == part(progress(), "_thumbImageView").get());
            seen[step + "colour"] = sameColour(mark->backgroundColor(), libraryColour("musicPCol")->withAlpha(1));
            seen[step + "clips"] = yesNo(mark->clipsToBounds());
            before = mark->identity();
        }
    });
    EXPECT_EQ(seen["error"], "");
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(testing::Message() << "thumb " << steps[i].thumb.width << " × " << steps[i].thumb.height << ", step " << i);
        std::string step = std::to_string(i) + " ";
        EXPECT_EQ(seen[step + "frame"], steps[i].frame);
        EXPECT_EQ(seen[step + "corner"], steps[i].corner);
        EXPECT_EQ(seen[step + "same"], steps[i].sameMark);
        EXPECT_EQ(seen[step + "in the thumb"], "yes");
        EXPECT_EQ(seen[step + "colour"], "yes");
        // Clipping is checked only for discs, the marks with rounded corners. The width selects
        // them, as the 15 × 23 thumb also gets a disc.
        if (steps[i].thumb.width == 15) {
            EXPECT_EQ(seen[step + "clips"], "yes");
        }
    }
}

// Between colour updates the host's own track images are turned away while
// the screen is restyled, so the colours stay; they pass again once the
// screen has gone, and always with both switches off.
TEST(PlaybackControls, TheHostsOwnTrackImagesWaitForTheNextColourUpdate)
{
    struct Case {
        const char* name;
        Dictionary::Entries preferences;
        // The screen is left after the item has been played, so the colours are already set and
        // only its absence makes the difference.
        bool leaveFirst;
        const char* taken;
    };
    const Case cases[] = {
        { "restyled", { { "MusicColourFromArtwork", Number::make(true) } }, false, "no" },
        { "restyled, the screen gone", { { "MusicColourFromArtwork", Number::make(true) } }, true, "yes" },
        { "backdrop alone", { { "MusicArtworkBG", Number::make(true) } }, false, "no" },
        { "neither switch", {}, false, "yes" },
    };
    for (const auto& c : cases) {
        auto seen = onNowPlaying(c.preferences, [&c](Observations& seen) {
            play();
            if (c.leaveFirst)
                driver::leaveNowPlaying();
            // A new image of the test's own, so object identity tells whether the slider took it
            // or kept the one it had.
            auto own = testing_support::solidImage(4, 2, testing_support::opaqueGrey(30));
            send(Id(progress()), "setMaximumTrackImage:forState:", Id(own), 0L);
            send(Id(progress()), "setMinimumTrackImage:forState:", Id(own), 0L);
            seen["maximum taken"] = yesNo(progress()->currentMaximumTrackImage().get() == own.get());
            seen["minimum taken"] = yesNo(progress()->currentMinimumTrackImage().get() == own.get());
            // The volume slider is not a detail slider: it is never gated.
            send(Id(volume()), "setMaximumTrackImage:forState:", Id(own), 0L);
            seen["volume taken"] = yesNo(volume()->currentMaximumTrackImage().get() == own.get());
        });
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["maximum taken"], c.taken);
        EXPECT_EQ(seen["minimum taken"], c.taken);
        EXPECT_EQ(seen["volume taken"], "yes");
    }
}

// A reset gives the controls the host's look back (both progress halves the
// faint line, the volume's elapsed part black, the saved knob and speakers)
// and keeps the colours for the next update.
TEST(PlaybackControls, AResetBringsBackTheHostsLookAndKeepsTheColours)
{
    struct Case {
        const char* name;
        Dictionary::Entries preferences;
        // Whether the app starts with patches over the tracks. The row without them shows that the
        // reset also works when there are none to remove.
        bool backdrop;
    };
    // Both rows keep the theme through the change of preferences, so the cover exists before and
    // after and its background can be checked too.
    const Case cases[] = {
        { "from the backdrop", { { "MusicSelectedTheme", String::make("Frame") }, { "MusicColourFromArtwork", Number::make(true) }, { "MusicArtworkBG", Number::make(true) } }, true },
        { "from flat colours", { { "MusicSelectedTheme", String::make("Frame") }, { "MusicColourFromArtwork", Number::make(true) } }, false },
    };
    for (const auto& c : cases) {
    auto seen = onNowPlaying(c.preferences, [](Observations& seen) {
        play();
        Id playButton = ivarNamed(ivarNamed(controls(), "_transportControls"), "_playButton");
        seen["transport after the track"] = sameColour(cast<View>(playButton)->ownTintColor(), libraryColour("musicPCol"));
        // Red is put there so that the clear background at the end has to come from the reset.
        if (container())
            container()->setBackgroundColor(Color::rgba(1, 0, 0, 1));
        // Kept as text taken before the change, since the global itself is what the reset might
        // alter.
        auto primary = colourText(libraryColour("musicPCol"));
        // Mark and patches are noted beforehand, because finding them gone later means something
        // only if they were there.
        seen["mark before"] = yesNo(bool(libraryView("scrubThumbView")));
        seen["patches before"] = yesNo(libraryView("progressBGView") && libraryView("volumeBGView"));
        // The preferences are written anew, not merged, so leaving out the two colour switches
        // turns them off. The item played next makes the app act on that and reset the controls.
        changePreferences({ { "MusicSelectedTheme", String::make("Frame") } });
        driver::play(track(52, 200));
        // Given back over a fifth of a second.
        auto& fades = timeLabel("_currentTimeLabel")->animations();
        auto fade = std::find_if(fades.begin(), fades.end(), [](auto& animation) { return animation.property == AnimatableProperty::TextColor; });
        seen["times fade for"] = fade == fades.end() ? "no time" : std::to_string(fade->duration);
        driver::runFor(driver::settleTime);
        seen["reset"] = yesNo(libraryGlobal<bool>("musicColoursReset"));
        seen["primary kept"] = yesNo(colourText(libraryColour("musicPCol")) == primary);
        // Black at 20 %, which drawnIn looks for as an alpha of 51 at the centre of the track
        // image.
        auto faint = Color::grey(0, 0.2);
        seen["progress remaining"] = drawnIn(progress()->currentMaximumTrackImage(), faint);
        seen["progress elapsed"] = drawnIn(progress()->currentMinimumTrackImage(), faint);
        seen["volume remaining"] = drawnIn(volume()->currentMaximumTrackImage(), faint);
        seen["volume elapsed"] = drawnIn(volume()->currentMinimumTrackImage(), Color::black());
        seen["elapsed alphas"] = std::to_string(part(progress(), "_minTrackView")->alpha()) + " " + std::to_string(part(volume(), "_minTrackView")->alpha());
        seen["remaining shown"] = yesNo(!part(progress(), "_maxTrackView")->isHidden() && !part(volume(), "_maxTrackView")->isHidden());
        seen["patches after"] = yesNo(libraryView("progressBGView") || libraryView("volumeBGView"));
        seen["mark after"] = yesNo(bool(libraryView("scrubThumbView")));
        seen["times"] = sameColour(timeLabel("_currentTimeLabel")->textColor(), Color::black()) + " " + sameColour(timeLabel("_currentTimeInverseLabel")->textColor(), Color::black());
        seen["controls background"] = sameColour(cast<View>(controls())->backgroundColor(), Color::clear());
        seen["create tint"] = sameColour(cast<View>(ivarNamed(controls(), "_createButton"))->ownTintColor(), cast<Color>(send<Id>(objc_getClass("MusicTheme"), "tintColor")));
        seen["info tint"] = sameColour(cast<View>(ivarNamed(controls(), "_infoButton"))->ownTintColor(), Color::black());
        seen["knob"] = yesNo(volume()->currentThumbImage().get() == hosts::Glyphs::volumeThumb().get());
        auto quiet = libraryGlobal<Ref<Image>>("volMinImg");
        auto loud = libraryGlobal<Ref<Image>>("volMaxImg");
        // Identity is what counts: the slider must hold the very images the library saved, not
        // tinted copies that resemble them.
        seen["speakers"] = yesNo(quiet && loud && volume()->minimumValueImage().get() == quiet.get() && volume()->maximumValueImage().get() == loud.get());
        // Rules out that the library saved a burnt image by mistake: the check above would then
        // still pass, as slider and global would share the wrong image. The host's speakers are
        // templates, coloured by the tint when drawn.
        seen["speakers are the host's"] = yesNo(quiet && quiet->renderingMode() == Image::RenderingMode::AlwaysTemplate);
        // The host's theme is asked for its tint while the app runs, so the expected value follows
        // the host and isn't written out here.
        seen["repeat and shuffle"] = repeatAndShuffleIn([](const Id&) { return cast<Color>(send<Id>(objc_getClass("MusicTheme"), "tintColor")); });
        seen["transport"] = sameColour(cast<View>(playButton)->ownTintColor(), Color::black());
        seen["cover background"] = container() ? sameColour(container()->backgroundColor(), Color::clear()) : "no cover";
    });
    SCOPED_TRACE(c.name);
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["transport after the track"], "yes");
    EXPECT_EQ(seen["transport"], "yes");
    EXPECT_EQ(seen["times fade for"], "0.200000");
    EXPECT_EQ(seen["cover background"], "yes");
    EXPECT_EQ(seen["mark before"], "yes");
    EXPECT_EQ(seen["patches before"], yesNo(c.backdrop));
    EXPECT_EQ(seen["reset"], "yes");
    EXPECT_EQ(seen["primary kept"], "yes");
    EXPECT_EQ(seen["progress remaining"], "yes");
    EXPECT_EQ(seen["progress elapsed"], "yes");
    EXPECT_EQ(seen["volume remaining"], "yes");
    EXPECT_EQ(seen["volume elapsed"], "yes");
    EXPECT_EQ(seen["elapsed alphas"], "1.000000 1.000000");
    EXPECT_EQ(seen["remaining shown"], "yes");
    EXPECT_EQ(seen["patches after"], "no");
    EXPECT_EQ(seen["mark after"], "no");
    EXPECT_EQ(seen["times"], "yes yes");
    EXPECT_EQ(seen["controls background"], "yes");
    EXPECT_EQ(seen["create tint"], "yes");
    EXPECT_EQ(seen["info tint"], "yes");
    EXPECT_EQ(seen["knob"], "yes");
    EXPECT_EQ(seen["speakers"], "yes");
    EXPECT_EQ(seen["speakers are the host's"], "yes");
    EXPECT_EQ(seen["repeat and shuffle"], "repeatButton yes / yes; shuffleButton yes / yes; ");
    }
}

// Before any colours exist, an update leaves the platform's handling of an
// absent colour: the create button's tint follows its superview, the filled
// tracks are see-through.
TEST(PlaybackControls, BeforeAnyColoursTheButtonsTintFollowsItsSuperview)
{
    // Only the screen is shown and no item is played, so there is no artwork to take colours from
    // although the switch is on.
    auto seen = inMusicApp({ { "MusicColourFromArtwork", Number::make(true) } }, [](Observations& seen) {
        driver::showNowPlaying();
        // Noted before the update to prove the starting point: the rest describes an absent colour
        // only while this is "nil".
        seen["primary"] = colourText(libraryColour("musicPCol"));
        updateControls();
        auto create = cast<View>(ivarNamed(controls(), "_createButton"));
        seen["own tint"] = colourText(create->ownTintColor());
        // ownTintColor is what was set on the button, absent here, while tintColor is the one in
        // effect. With none of its own, the button must show its superview's.
        seen["tint follows the superview"] = yesNo(colourText(create->tintColor()) == colourText(create->superview()->tintColor()));
        seen["time colour"] = colourText(timeLabel("_currentTimeLabel")->textColor());
        // An absent colour stands for transparent in drawnIn, so "yes" means an image exists and
        // is see-through at its centre; a missing image would not pass.
        seen["elapsed track"] = drawnIn(progress()->currentMinimumTrackImage(), nullptr);
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["primary"], "nil");
    EXPECT_EQ(seen["own tint"], "nil");
    EXPECT_EQ(seen["tint follows the superview"], "yes");
    EXPECT_EQ(seen["time colour"], "nil");
    EXPECT_EQ(seen["elapsed track"], "yes");
}

// A host built without one of the parts: the steps that need it are skipped
// and the rest of the controls are still recoloured and reset.
TEST(PlaybackControls, APartTheHostLacksIsSkipped)
{
    struct Case {
        const char* ivar;
        const char* markMade;
        const char* volumePatch;
    };
    // Each row removes one ivar, written as class, dot, name. Without the thumb's view there is
    // nowhere to put a mark; without the elapsed label both mark and patches still appear; without
    // the volume slider just its patch is missing.
    const Case cases[] = {
        { "MPDetailSlider._thumbImageView", "no", "yes" },
        { "MPDetailSlider._currentTimeLabel", "yes", "yes" },
        { "MusicNowPlayingPlaybackControlsView._volumeSlider", "yes", "no" },
    };
    for (const auto& c : cases) {
        auto seen = onNowPlaying(
            { { "MusicArtworkBG", Number::make(true) } },
            [](Observations& seen) {
                play();
                seen["mark"] = yesNo(bool(libraryView("scrubThumbView")));
                seen["volume patch"] = yesNo(bool(libraryView("volumeBGView")));
                seen["progress patch"] = yesNo(bool(libraryView("progressBGView")));
                // The scenario reads library globals and this label, which no row removes, so it
                // doesn't touch the absent part itself. The label also shows that the update
                // carried on past the skipped step.
                seen["remaining time"] = colourText(timeLabel("_currentTimeInverseLabel")->textColor());
                // With no preferences left both switches are off, so the next item brings the
                // reset, which has to get past the absent part as well.
                changePreferences({});
                driver::play(track(52, 200));
                driver::runFor(driver::settleTime);
                seen["remaining time after reset"] = colourText(timeLabel("_currentTimeInverseLabel")->textColor());
            },
            { .boot = { .withoutIvars = { c.ivar } } });
        SCOPED_TRACE(c.ivar);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["mark"], c.markMade);
        EXPECT_EQ(seen["volume patch"], c.volumePatch);
        EXPECT_EQ(seen["progress patch"], "yes");
        EXPECT_EQ(seen["remaining time"], "pattern");
        EXPECT_EQ(seen["remaining time after reset"], colourText(Color::black()));
    }
}

// The controls' wash comes back whenever the host lays them out with its
// clear background, and the volume slider's availability tint keeps the
// primary colour, while the screen is restyled.
TEST(PlaybackControls, TheHostsOwnLayoutAndVolumeTintKeepTheColours)
{
    struct Case {
        const char* name;
        Dictionary::Entries preferences;
        bool restyled;
    };
    const Case cases[] = {
        { "restyled", { { "MusicColourFromArtwork", Number::make(true) } }, true },
        { "neither switch", {}, false },
    };
    for (const auto& c : cases) {
        auto seen = onNowPlaying(c.preferences, [](Observations& seen) {
            play();
            auto view = cast<View>(controls());
            // Plays the host's part: a clear background followed by a layout. The short run is
            // needed because setNeedsLayout only marks the view and the layout comes later.
            view->setBackgroundColor(Color::clear());
            view->setNeedsLayout();
            driver::runFor(0.1);
            // Both comparisons are recorded in either case, and the expectations pick the one that
            // applies: the library's colour when restyled, clear otherwise.
            seen["background"] = sameColour(view->backgroundColor(), libraryColour("musicBCol"));
            seen["background clear"] = sameColour(view->backgroundColor(), Color::clear());
            // A background of the host's own that is not clear stays.
            view->setBackgroundColor(Color::rgba(1, 0, 0, 1));
            view->setNeedsLayout();
            driver::runFor(0.1);
            seen["own background kept"] = sameColour(view->backgroundColor(), Color::rgba(1, 0, 0, 1));
            // Coming back to the screen, the host asks the volume slider for
            // its availability tint again.
            driver::leaveNowPlaying();
            driver::showNowPlaying();
            seen["volume elapsed"] = drawnIn(volume()->currentMinimumTrackImage(), libraryColour("musicPCol"));
            // Tells the host's own elapsed image by identity, so with both switches off even an
            // equal-looking replacement would fail.
            seen["volume elapsed stock"] = yesNo(volume()->currentMinimumTrackImage().get() == hosts::Glyphs::musicVolumeElapsedTrack().get());
        });
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["own background kept"], "yes");
        if (c.restyled) {
            EXPECT_EQ(seen["background"], "yes");
            EXPECT_EQ(seen["volume elapsed"], "yes");
        } else {
            EXPECT_EQ(seen["background clear"], "yes");
            EXPECT_EQ(seen["volume elapsed stock"], "yes");
        }
    }
}

}
