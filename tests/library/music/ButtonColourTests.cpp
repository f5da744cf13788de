// The now-playing screen's buttons, rating stars, explicit badge and vignette
// through the real host with the library loaded: the colours they take, the
// host's own colour changes they refuse or let through, and the host's look
// they keep when the screen is not restyled.
#include "MusicScreen.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Hooking.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <gtest/gtest.h>

using namespace platform;
using namespace music_testing;
namespace driver = music::MusicDriver;

namespace {

Dictionary::Entries colourFromArtwork()
{
    return { { "MusicSelectedTheme", String::make("Frame") }, { "MusicColourFromArtwork", Number::make(true) } };
}

Dictionary::Entries backdrop(long mode = 0)
{
    return { { "MusicSelectedTheme", String::make("Frame") }, { "MusicArtworkBG", Number::make(true) }, { "MusicBackgroundMode", Number::make(int64_t(mode)) } };
}

Dictionary::Entries neitherSwitch()
{
    return { { "MusicSelectedTheme", String::make("Frame") } };
}

const Setting settings[] = {
    { "colours from artwork", colourFromArtwork(), true },
    // White at 75 %: a translucent fixed primary.
    { "dark backdrop", backdrop(0), true },
    { "neither switch", neitherSwitch(), false },
};

Ref<Color>& primary()
{
    return libraryGlobal<Ref<Color>>("musicPCol");
}

Ref<Color>& secondary()
{
    return libraryGlobal<Ref<Color>>("musicSCol");
}

Id appTint()
{
    return send<Id>(objc_getClass("MusicTheme"), "tintColor");
}

Id newView(const char* className, Rect frame = {})
{
    return send<Id>(send<Id>(objc_getClass(className), "alloc"), "initWithFrame:", frame);
}

std::string tintOf(const Id& view)
{
    return colourText(send<Id>(view, "tintColor"));
}

std::string titleColourOf(const Id& button, long state = 0)
{
    return colourText(send<Id>(button, "titleColorForState:", state));
}

Ref<Color> green()
{
    return Color::rgba(0.1, 0.8, 0.2, 1);
}

// The colour of an image's most opaque pixel, unpremultiplied.
struct Pixel {
    double red = 0, green = 0, blue = 0, alpha = 0;
};

Pixel pixelAt(const Bitmap& bitmap, uint32_t x, uint32_t y)
{
    const uint8_t* p = bitmap.row(std::min(y, bitmap.height() - 1)) + std::min(x, bitmap.width() - 1) * 4;
    double alpha = p[3] / 255.0;
    if (p[3] == 0)
        return {};
    return { p[0] / 255.0 / alpha, p[1] / 255.0 / alpha, p[2] / 255.0 / alpha, alpha };
}

Pixel mostOpaquePixel(const Image& image)
{
    Pixel best;
    auto& bitmap = *image.bitmap();
    for (uint32_t y = 0; y < bitmap.height(); ++y)
        for (uint32_t x = 0; x < bitmap.width(); ++x)
            if (Pixel p = pixelAt(bitmap, x, y); p.alpha > best.alpha)
                best = p;
    return best;
}

bool near(const Pixel& one, const Pixel& other, double tolerance = 3 / 255.0)
{
    return std::abs(one.red - other.red) <= tolerance && std::abs(one.green - other.green) <= tolerance && std::abs(one.blue - other.blue) <= tolerance
        && std::abs(one.alpha - other.alpha) <= tolerance;
}

bool near(const Pixel& pixel, const Color& colour)
{
    Pixel wanted;
    return colour.getRGBA(wanted.red, wanted.green, wanted.blue, wanted.alpha) && near(pixel, wanted);
}

std::string pixelText(const Pixel& pixel)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f %.2f", pixel.red, pixel.green, pixel.blue, pixel.alpha);
    return text;
}

// The rating's first (filled) star as the screen shows it.
Ref<Image> firstStar(const Id& rating)
{
    auto stars = ivarNamed(rating, "_imageViews");
    return cast<Image>(send<Id>(send<Id>(stars, "objectAtIndex:", 0L), "image"));
}

music::Track ratedTrack()
{
    auto item = track(41, 60);
    item.rating = 3;
    item.isExplicit = true;
    return item;
}

// MARK: transport buttons

// While the screen is restyled the transport buttons keep the primary
// colour: the host's own tint is dropped inside the transport controls, and
// so is the reset's black; a transport button elsewhere takes whatever it is
// given, and with both switches off every tint applies.
TEST(ButtonColours, TransportButtonsKeepThePrimaryColourAgainstTheHostsTints)
{
    for (const auto& c : settings) {
        auto seen = onNowPlaying(c.preferences, [](Observations& seen) {
            driver::play(track(31, 40));
            driver::runFor(driver::settleTime);
            Id play = ivarNamed(ivarNamed(controls(), "_transportControls"), "_playButton");
            send(play, "setTintColor:", Id(primary()));
            send(play, "resetColours");
            send(play, "updateColours");
            auto& moves = cast<View>(play)->animations();
            auto tinting = std::find_if(moves.begin(), moves.end(), [](auto& animation) { return animation.property == AnimatableProperty::TintColor; });
            seen["tint moves for"] = tinting == moves.end() ? "no time" : std::to_string(tinting->duration);
            driver::runFor(0.3);
            seen["primary"] = colourText(primary());
            seen["after update"] = tintOf(play);
            send(play, "setTintColor:", Id(blue()));
            seen["after the host's blue"] = tintOf(play);
            send(play, "resetColours");
            seen["after reset"] = tintOf(play);
            Id loose = newView("MPTransportButton", { 0, 0, 44, 44 });
            send(Id(screenView()), "addSubview:", loose);
            send(loose, "setTintColor:", Id(blue()));
            seen["elsewhere"] = tintOf(loose);
        });
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen["error"], "");
        if (c.restyled) {
            EXPECT_NE(seen["primary"], "nil");
            EXPECT_EQ(seen["after update"], seen["primary"]);
            EXPECT_EQ(seen["tint moves for"], "0.200000");
            EXPECT_EQ(seen["after the host's blue"], seen["primary"]);
            EXPECT_EQ(seen["after reset"], seen["primary"]);
        } else {
            EXPECT_EQ(seen["after update"], colourText(Color::black()));
            EXPECT_EQ(seen["after the host's blue"], colourText(blue()));
            EXPECT_EQ(seen["after reset"], colourText(Color::black()));
        }
        EXPECT_EQ(seen["elsewhere"], colourText(blue()));
    }
}

// Before the first colour computation no colour equals the primary, so the
// guard refuses every tint and the buttons keep the host's black.
TEST(ButtonColours, BeforeAnyColoursTheTransportButtonsKeepTheHostsTint)
{
    auto seen = onNowPlaying(colourFromArtwork(), [](Observations& seen) {
        Id play = ivarNamed(ivarNamed(controls(), "_transportControls"), "_playButton");
        seen["primary"] = colourText(primary());
        send(play, "setTintColor:", Id(blue()));
        seen["tint"] = tintOf(play);
    }, { .settle = false });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["primary"], "nil");
    EXPECT_EQ(seen["tint"], colourText(Color::black()));
}

// MARK: buttons

// Exactly the app's tint is redirected, for whichever state: to the
// secondary colour, or over the blurred backdrop to the backdrop itself;
// with both switches off, or for any other colour, the host's colour stands.
// The reset gives title and tint the app's tint back, the title through the
// same redirection.
TEST(ButtonColours, ATitleInTheAppsTintTakesTheScreensColour)
{
    struct Case {
        const char* name;
        Dictionary::Entries preferences;
        // "secondary", "pattern" or "tint": what the app's tint becomes.
        const char* redirected;
    };
    const Case cases[] = {
        { "colours from artwork", colourFromArtwork(), "secondary" },
        { "dark backdrop", backdrop(0), "pattern" },
        { "light backdrop", backdrop(1), "pattern" },
        { "unblurred backdrop", backdrop(2), "secondary" },
        { "neither switch", neitherSwitch(), "tint" },
    };
    for (const auto& c : cases) {
        auto seen = onNowPlaying(c.preferences, [](Observations& seen) {
            driver::play(track(32, 90));
            driver::runFor(driver::settleTime);
            Id repeat = ivarNamed(controls(), "_repeatButton");
            seen["secondary"] = colourText(secondary());
            seen["tint"] = colourText(appTint());
            for (long state : { 0L, 1L }) {
                send(repeat, "setTitleColor:forState:", appTint(), state);
                seen["tint for state " + std::to_string(state)] = titleColourOf(repeat, state);
                send(repeat, "setTitleColor:forState:", Id(green()), state);
                seen["green for state " + std::to_string(state)] = titleColourOf(repeat, state);
            }
            // The highlighted state's title leaves the normal one's alone.
            send(repeat, "setTitleColor:forState:", appTint(), 1L);
            seen["normal title after the highlighted one"] = titleColourOf(repeat, 0);
            send(repeat, "updateColours");
            driver::runFor(0.3);
            send(repeat, "resetColours");
            seen["title after reset"] = titleColourOf(repeat);
            seen["tint after reset"] = tintOf(repeat);
        });
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen["error"], "");
        std::string expected = std::string(c.redirected) == "pattern" ? "pattern" : seen[c.redirected];
        EXPECT_NE(expected, "nil");
        for (const char* state : { "0", "1" }) {
            EXPECT_EQ(seen[std::string("tint for state ") + state], expected) << "state " << state;
            EXPECT_EQ(seen[std::string("green for state ") + state], colourText(green())) << "state " << state;
        }
        EXPECT_EQ(seen["normal title after the highlighted one"], colourText(green()));
        EXPECT_EQ(seen["title after reset"], expected);
        EXPECT_EQ(seen["tint after reset"], seen["tint"]);
    }
}

// Over the blurred backdrop a button's title and tint show the part of the
// backdrop right behind the button. The artwork's halves are far apart, so
// a cut from the wrong place (the button's frame taken in the backdrop's
// space, high on the screen) shows the other half.
TEST(ButtonColours, OverTheBackdropAButtonShowsTheBackdropBehindIt)
{
    auto seen = onNowPlaying(backdrop(), [](Observations& seen) {
        const uint8_t top[3] = { 20, 40, 230 };
        const uint8_t bottom[3] = { 250, 220, 10 };
        music::Track item = track(33, 0);
        item.artworkData = twoToneArtwork(300, top, bottom);
        driver::play(item);
        driver::runFor(driver::settleTime);
        Id shuffle = ivarNamed(controls(), "_shuffleButton");
        send(shuffle, "updateColours");
        driver::runFor(0.3);
        auto title = cast<Color>(send<Id>(shuffle, "titleColorForState:", 0L));
        auto tint = cast<Color>(send<Id>(shuffle, "tintColor"));
        auto backdropView = libraryGlobal<Ref<ImageView>>("musicBlurredBGView");
        if (!title || !title->patternImage() || !tint || !tint->patternImage() || !backdropView || !backdropView->image())
            throw std::runtime_error("no see-through colours or no backdrop");
        // The backdrop is a square picture filling the screen's height.
        auto button = cast<View>(shuffle);
        Rect behind = backdropView->convertRectFromView(button->bounds(), button.get());
        auto& picture = *backdropView->image()->bitmap();
        double perPoint = picture.height() / backdropView->frame().height();
        double overhang = (backdropView->frame().height() - backdropView->frame().width()) / 2;
        Pixel expected = pixelAt(picture, uint32_t((behind.midX() + overhang) * perPoint), uint32_t(behind.midY() * perPoint));
        for (auto& [name, colour] : { std::pair<std::string, Ref<Color>> { "title", title }, { "tint", tint } }) {
            auto& cut = *colour->patternImage()->bitmap();
            Pixel middle = pixelAt(cut, cut.width() / 2, cut.height() / 2);
            seen[name] = pixelText(middle);
            seen[name + " shows what is behind"] = yesNo(near(middle, expected, 6 / 255.0));
        }
        seen["behind"] = pixelText(expected);
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["title shows what is behind"], "yes") << seen["title"] << " against " << seen["behind"];
    EXPECT_EQ(seen["tint shows what is behind"], "yes") << seen["tint"] << " against " << seen["behind"];
}

// A new button takes the secondary colour 0.2 seconds after it is made,
// whatever the switches, with the colours of that moment. Before any colour
// computation there is none, and the button keeps the host's colours: its
// own blue title and tint, and the info button the host's black.
TEST(ButtonColours, ANewButtonTakesTheSecondaryColourAfterAFifthOfASecond)
{
    struct Case {
        const char* name;
        Dictionary::Entries preferences;
        // A secondary colour left from earlier, with both switches off.
        bool leftOver;
        const char* expected;
    };
    const Case cases[] = {
        { "colours from artwork", colourFromArtwork(), false, "secondary" },
        { "neither switch, colours left from earlier", neitherSwitch(), true, "secondary" },
        { "neither switch, no colours yet", neitherSwitch(), false, "host's" },
    };
    for (const auto& c : cases) {
        bool leftOver = c.leftOver;
        auto seen = onNowPlaying(c.preferences, [leftOver](Observations& seen) {
            // The screen's own info button, made with the screen a second
            // ago: its update has run, and before the first track nothing
            // has reset the controls.
            seen["info button tint"] = tintOf(ivarNamed(controls(), "_infoButton"));
            driver::play(track(34, 120));
            driver::runFor(driver::settleTime);
            if (leftOver)
                secondary() = green();
            Id button = newView("MPButton", { 100, 500, 80, 22 });
            send(button, "setTitle:forState:", Id(String::make("Lyrics")), 0L);
            send(button, "setTitleColor:forState:", Id(blue()), 0L);
            send(button, "setTintColor:", Id(blue()));
            send(controls(), "addSubview:", button);
            driver::runFor(0.1);
            seen["at 0.1 s"] = titleColourOf(button);
            driver::runFor(0.2);
            seen["at 0.3 s"] = titleColourOf(button);
            auto& moves = cast<View>(button)->animations();
            auto tinting = std::find_if(moves.begin(), moves.end(), [](auto& animation) { return animation.property == AnimatableProperty::TintColor; });
            seen["tint moves for"] = tinting == moves.end() ? "no time" : std::to_string(tinting->duration);
            seen["tint at 0.3 s"] = tintOf(button);
            seen["drawn in"] = colourText(cast<Button>(button)->currentTitleColor());
            seen["secondary"] = colourText(secondary());
        });
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen["error"], "");
        bool hosts = std::string(c.expected) == "host's";
        std::string expected = hosts ? colourText(blue()) : seen["secondary"];
        EXPECT_EQ(seen["at 0.1 s"], colourText(blue()));
        EXPECT_EQ(seen["at 0.3 s"], expected);
        EXPECT_EQ(seen["tint at 0.3 s"], expected);
        EXPECT_EQ(seen["drawn in"], expected);
        if (hosts) {
            EXPECT_EQ(seen["info button tint"], colourText(Color::black()));
        } else {
            EXPECT_EQ(seen["tint moves for"], "0.200000");
        }
    }
}

// MARK: rating

// On the screen the stars are the primary colour's silhouettes, at every
// later layout too (a translucent primary must not fade them pass by pass);
// with both switches off they are the host's.
TEST(ButtonColours, TheRatingsStarsTakeThePrimaryColour)
{
    for (const auto& c : settings) {
        auto seen = onNowPlaying(c.preferences, [](Observations& seen) {
            driver::play(ratedTrack());
            driver::runFor(driver::settleTime);
            // With both switches off a primary left from earlier must not
            // reach the stars.
            if (!primary())
                primary() = green();
            Id rating = ivarNamed(driver::nowPlayingController(), "_ratingControl");
            send(rating, "setHidden:", false);
            for (int pass = 0; pass < 5; ++pass) {
                cast<View>(rating)->setNeedsLayout();
                driver::runFor(0.05);
            }
            auto star = firstStar(rating);
            if (!star)
                throw std::runtime_error("no star");
            Pixel pixel = mostOpaquePixel(*star);
            seen["star"] = pixelText(pixel);
            seen["star is the primary"] = yesNo(primary() && near(pixel, *primary()));
            send(rating, "setRating:", 4L);
            auto fourth = cast<Image>(send<Id>(send<Id>(ivarNamed(rating, "_imageViews"), "objectAtIndex:", 3L), "image"));
            seen["new star is the primary"] = yesNo(fourth && primary() && near(mostOpaquePixel(*fourth), *primary()));
        });
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["star is the primary"], yesNo(c.restyled)) << seen["star"];
        EXPECT_EQ(seen["new star is the primary"], yesNo(c.restyled));
        if (!c.restyled) {
            EXPECT_EQ(seen["star"], "1.00 1.00 1.00 1.00");
        }
    }
}

// A rating shown in a table row keeps the list's look.
TEST(ButtonColours, ARatingInATableRowKeepsTheHostsStars)
{
    auto seen = onNowPlaying(colourFromArtwork(), [](Observations& seen) {
        driver::play(ratedTrack());
        driver::runFor(driver::settleTime);
        auto cell = TableViewCell::create(0);
        Id rating = newView("MPURatingControl", { 200, 12, 116, 20 });
        send(Id(cell->contentView()), "addSubview:", rating);
        send(Id(screenView()), "addSubview:", Id(cell));
        send(rating, "setRating:", 2L);
        send(rating, "layoutSubviews");
        seen["star"] = pixelText(mostOpaquePixel(*firstStar(rating)));
        seen["primary"] = colourText(primary());
        // Nor is a rating in no view at all tinted.
        Id loose = newView("MPURatingControl", { 0, 0, 116, 20 });
        send(loose, "setRating:", 2L);
        send(loose, "layoutSubviews");
        seen["loose star"] = pixelText(mostOpaquePixel(*firstStar(loose)));
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_NE(seen["primary"], "nil");
    EXPECT_EQ(seen["star"], "1.00 1.00 1.00 1.00");
    EXPECT_EQ(seen["loose star"], "1.00 1.00 1.00 1.00");
}

// MARK: badge and vignette

// Restyled, the badge becomes a template drawn in the primary colour; with
// both switches off it keeps the host's image and its tint is black.
TEST(ButtonColours, TheExplicitBadgeTakesThePrimaryColour)
{
    for (const auto& c : settings) {
        auto seen = onNowPlaying(c.preferences, [](Observations& seen) {
            driver::play(ratedTrack());
            driver::runFor(driver::settleTime);
            Id titles = ivarNamed(driver::nowPlayingController(), "_titlesView");
            cast<View>(titles)->setNeedsLayout();
            driver::runFor(0.05);
            auto badge = cast<ImageView>(ivarNamed(titles, "_explicitImageView"));
            auto image = badge ? badge->image() : nullptr;
            seen["template"] = yesNo(image && image->renderingMode() == Image::RenderingMode::AlwaysTemplate);
            seen["tint"] = tintOf(Id(badge));
            seen["shown"] = yesNo(badge && !badge->isHidden());
            seen["primary"] = colourText(primary());
        });
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["shown"], "yes");
        EXPECT_EQ(seen["template"], yesNo(c.restyled));
        EXPECT_EQ(seen["tint"], c.restyled ? seen["primary"] : colourText(Color::black()));
    }
}

TEST(ButtonColours, TheVignetteIsHiddenWhateverTheSettings)
{
    for (const auto& setting : settings) {
        auto seen = onNowPlaying(setting.preferences, [](Observations& seen) {
            driver::play(track(36, 70));
            driver::runFor(driver::settleTime);
            Id vignette = ivarNamed(driver::nowPlayingController(), "_vignetteView");
            auto shade = cast<View>(ivarNamed(vignette, "_imageView"));
            seen["shade"] = !shade ? "none" : shade->isHidden() ? "hidden" : "shown";
        });
        SCOPED_TRACE(setting.name);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["shade"], "hidden");
    }
}

// A host built without the parts these hooks read goes on quietly: the
// screen is still restyled.
TEST(ButtonColours, MissingHostPartsAreSkippedQuietly)
{
    ScreenOptions options;
    options.boot.withoutIvars = { "MPURatingControl._imageViews", "MusicNowPlayingTitlesView._explicitImageView", "MPUVignetteBackgroundView._imageView" };
    auto seen = onNowPlaying(colourFromArtwork(), [](Observations& seen) {
        driver::play(ratedTrack());
        driver::runFor(driver::settleTime);
        driver::tapArtwork(1);
        driver::runFor(0.3);
        seen["primary"] = colourText(primary());
        seen["title"] = colourText(send<Id>(ivarNamed(ivarNamed(driver::nowPlayingController(), "_titlesView"), "_titleLabel"), "textColor"));
    }, options);
    EXPECT_EQ(seen["error"], "");
    EXPECT_NE(seen["primary"], "nil");
    EXPECT_EQ(seen["title"], seen["primary"]);
}

}

namespace {

// The rows of these classes install in the Music table's order, the added
// methods with their type encodings.
TEST(ButtonColours, TheRowsInstallInTheMusicTablesOrder)
{
    auto seen = onNowPlaying(neitherSwitch(), [](Observations& seen) {
        const std::set<std::string> classes = { "MPURatingControl", "MPTransportButton", "MusicFlipsideTracksViewController", "MPButton", "MPUVignetteBackgroundView",
            "MusicNowPlayingTitlesView" };
        std::string rows;
        for (auto& hook : installedHooks()) {
            if (classes.count(hook.className))
                rows += hook.className + " " + hook.selector + (hook.kind == HookRecord::Kind::Add ? " " + hook.typeEncoding : "") + "; ";
        }
        seen["rows"] = rows;
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["rows"],
        "MPURatingControl layoutSubviews; "
        "MPURatingControl _updateImageViewsForRatingAnimated:; "
        "MPURatingControl fixColours v@:; "
        "MPTransportButton setTintColor:; "
        "MPTransportButton updateColours v@:; "
        "MPTransportButton resetColours v@:; "
        "MusicFlipsideTracksViewController viewWillAppear:; "
        "MusicFlipsideTracksViewController viewWillDisappear:; "
        "MusicFlipsideTracksViewController fixStuff v@:; "
        "MPButton initWithFrame:; "
        "MPButton setTitleColor:forState:; "
        "MPButton updateColours v@:; "
        "MPButton resetColours v@:; "
        "MPUVignetteBackgroundView initWithFrame:; "
        "MusicNowPlayingTitlesView layoutSubviews; "
        "MusicNowPlayingTitlesView setExplicitImage:; ");
}

}
