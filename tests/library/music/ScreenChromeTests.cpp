// The now-playing screen's chrome through the real host: the app's tint
// from "MusicTintColour", the bar's and status bar's tags and colours as the
// screen comes and goes, the reset to the host's look, and preferences of
// the wrong types.
#include "MusicScreen.h"
#include "hosts/music/MusicClasses.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Hooking.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ViewAnimation.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;
using namespace music_testing;
namespace driver = music::MusicDriver;

namespace {

constinit Slot<Id(Id)> previousHostTint;

// The host's own tint, made green here so that it stands apart from any
// colour the preference could give.
void greenHostTint()
{
    music::registerClasses();
    MSHookMessageEx(object_getClass(Id::retain(objc_getClass("MusicTheme"))), "tintColor", std::function<Id(Id)>([](Id) { return Id(Color::rgba(0, 0.5, 0, 1)); }),
        &previousHostTint);
}

std::string appTintText()
{
    return colourText(send<Id>(objc_getClass("MusicTheme"), "tintColor"));
}

Id navigationBar()
{
    return send<Id>(send<Id>(driver::nowPlayingController(), "navigationController"), "navigationBar");
}

Ref<StatusBar> statusBar()
{
    return Application::shared()->statusBar();
}

constexpr const char* hostGreen = "0.000 0.500 0.000 1.000";

TEST(ScreenChrome, TheAppsTintFollowsMusicTintColour)
{
    struct Case {
        const char* name;
        Id value;
        const char* tint;
    };
    const Case cases[] = {
        { "absent", Id(), hostGreen },
        { "the stock tint's text", Id(String::make("#FFFF2D55")), hostGreen },
        { "blue with its alpha byte", Id(String::make("#FF007AFF")), "0.000 0.478 1.000 1.000" },
        { "a transparent red", Id(String::make("#00FF0000")), "1.000 0.000 0.000 1.000" },
        { "the stock tint in lower case", Id(String::make("#ffff2d55")), "1.000 0.176 0.333 1.000" },
        { "six digits", Id(String::make("#336699")), "0.200 0.400 0.600 1.000" },
        { "no digits", Id(String::make("#zz")), "0.000 0.000 0.000 1.000" },
        { "a number", Id(Number::make(int64_t(0xFF0000))), hostGreen },
        { "a switch", Id(Number::make(true)), hostGreen },
    };
    for (const auto& c : cases) {
        Dictionary::Entries preferences;
        if (c.value)
            preferences["MusicTintColour"] = c.value;
        ScreenOptions options;
        options.beforeBoot = greenHostTint;
        auto seen = inMusicApp(preferences, [](Observations& seen) { seen["tint"] = appTintText(); }, options);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["tint"], c.tint);
    }
}

// The value is read at every request, and the screen's reset to the host's
// look asks for it: a change in the settings shows on the next reset.
TEST(ScreenChrome, TheTintIsReadAtEveryRequestAndRestoredByAReset)
{
    ScreenOptions options;
    options.beforeBoot = greenHostTint;
    auto seen = onNowPlaying({ { "MusicSelectedTheme", String::make("Frame") } }, [](Observations& seen) {
        seen["before"] = appTintText();
        changePreferences({ { "MusicSelectedTheme", String::make("Frame") }, { "MusicTintColour", String::make("#FF007AFF") } });
        seen["after the change"] = appTintText();
        driver::play(track(111, 60));
        driver::runFor(driver::settleTime);
        seen["bar after the reset"] = colourText(send<Id>(navigationBar(), "tintColor"));
    }, options);
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["before"], hostGreen);
    EXPECT_EQ(seen["after the change"], "0.000 0.478 1.000 1.000");
    EXPECT_EQ(seen["bar after the reset"], "0.000 0.478 1.000 1.000");
}

// While the screen is up with a switch on, its bar and the status bar carry
// their tags and the screen's primary colour; when it goes they are the
// app's again. With both switches off the library leaves them alone.
TEST(ScreenChrome, TagsAndStatusBarFollowTheScreenWhileASwitchIsOn)
{
    struct Case {
        const char* name;
        Dictionary::Entries preferences;
        bool restyled;
    };
    const Case cases[] = {
        { "colours from artwork", { { "MusicColourFromArtwork", Number::make(true) } }, true },
        { "backdrop", { { "MusicArtworkBG", Number::make(true) } }, true },
        { "neither", {}, false },
    };
    for (const auto& c : cases) {
        auto preferences = c.preferences;
        preferences["MusicSelectedTheme"] = String::make("Frame");
        ScreenOptions options;
        options.beforeBoot = greenHostTint;
        auto seen = inMusicApp(preferences, [](Observations& seen) {
            driver::play(track(112, 60));
            driver::runFor(driver::settleTime);
            std::string hostForeground = colourText(statusBar()->foregroundColor());
            driver::showNowPlaying();
            auto bar = cast<View>(navigationBar());
            seen["bar tag shown"] = std::to_string(bar->tag());
            seen["status tag shown"] = std::to_string(statusBar()->tag());
            seen["status shown"] = colourText(statusBar()->foregroundColor()) == colourText(colour("musicPCol")) ? "primary" : colourText(statusBar()->foregroundColor());
            seen["bar fill shown"] = yesNo(!cast<View>(ivarNamed(Id(bar), "_backgroundView"))->isHidden());
            driver::runFor(driver::settleTime);
            libraryGlobal<bool>("canUpdateSlider") = false;
            driver::leaveNowPlaying();
            driver::runFor(driver::settleTime);
            seen["bar tag left"] = std::to_string(bar->tag());
            seen["status tag left"] = std::to_string(statusBar()->tag());
            seen["status left"] = colourText(statusBar()->foregroundColor()) == hostForeground ? "host's" : colourText(statusBar()->foregroundColor());
            seen["bar tint left"] = colourText(send<Id>(Id(bar), "tintColor"));
            seen["bar fill left"] = yesNo(!cast<View>(ivarNamed(Id(bar), "_backgroundView"))->isHidden());
            seen["slider gate open"] = yesNo(libraryGlobal<bool>("canUpdateSlider"));
            // Leaving again with a status bar of someone else's colour and tag:
            // only a restyled screen takes them back.
            driver::showNowPlaying();
            driver::runFor(driver::settleTime);
            statusBar()->setForegroundColor(Color::rgba(0, 0, 1, 1));
            statusBar()->setTag(5);
            driver::leaveNowPlaying();
            seen["someone's status bar left"] = colourText(statusBar()->foregroundColor()) + " tag " + std::to_string(statusBar()->tag());
        }, options);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["bar tag shown"], c.restyled ? "1238973798" : "0");
        EXPECT_EQ(seen["status tag shown"], c.restyled ? "127123998" : "0");
        if (c.restyled) {
            EXPECT_EQ(seen["status shown"], "primary");
        }
        EXPECT_EQ(seen["bar fill shown"], yesNo(!c.restyled));
        EXPECT_EQ(seen["bar tag left"], "0");
        EXPECT_EQ(seen["status tag left"], "0");
        EXPECT_EQ(seen["status left"], c.restyled ? colourText(Color::black()) : "host's");
        EXPECT_EQ(seen["bar tint left"], hostGreen);
        EXPECT_EQ(seen["bar fill left"], "yes");
        EXPECT_EQ(seen["slider gate open"], "yes");
        EXPECT_EQ(seen["someone's status bar left"], c.restyled ? colourText(Color::black()) + " tag 0" : "0.000 0.000 1.000 1.000 tag 5");
    }
}

// A pad's screen has a bar of its own besides the navigation controller's:
// it takes the primary colour with every colour update and the app's tint
// back with a reset and when the screen goes.
TEST(ScreenChrome, APadsOwnBarFollowsTheUpdateTheResetAndTheLeaving)
{
    ScreenOptions options;
    options.pad = true;
    options.beforeBoot = greenHostTint;
    const Dictionary::Entries restyled = { { "MusicSelectedTheme", String::make("Frame") }, { "MusicArtworkBG", Number::make(true) } };
    auto seen = onNowPlaying(restyled, [&restyled](Observations& seen) {
        Id bar = ivarNamed(driver::nowPlayingController(), "_padFakeNavigationBar");
        auto tint = [bar] { return colourText(send<Id>(bar, "tintColor")); };
        driver::play(track(116, 60));
        driver::runFor(driver::settleTime);
        seen["primary"] = colourText(colour("musicPCol"));
        seen["updated"] = tint();
        changePreferences({ { "MusicSelectedTheme", String::make("Frame") } });
        driver::play(track(117, 200));
        driver::runFor(driver::settleTime);
        seen["reset"] = tint();
        changePreferences(restyled);
        driver::play(track(118, 120));
        driver::runFor(driver::settleTime);
        seen["updated again"] = tint();
        driver::leaveNowPlaying();
        driver::runFor(driver::settleTime);
        seen["left"] = tint();
    }, options);
    EXPECT_EQ(seen["error"], "");
    EXPECT_NE(seen["primary"], hostGreen);
    EXPECT_EQ(seen["updated"], seen["primary"]);
    EXPECT_EQ(seen["reset"], hostGreen);
    EXPECT_EQ(seen["updated again"], seen["primary"]);
    EXPECT_EQ(seen["left"], hostGreen);
}

// How long the last change of a view's property animates: "none" for one
// that showed at once.
std::string animationOf(const Id& view, AnimatableProperty property)
{
    auto shown = cast<View>(view);
    if (!shown)
        return "no view";
    for (auto& animation : shown->animations()) {
        if (animation.property == property)
            return std::to_string(animation.duration);
    }
    return "none";
}

// A new track recolours the screen in a fifth of a second: the bar (its
// shade taken away again), the titles, the badge and the controls; a reset
// gives the host's look back as gently. The update that follows the
// screen's appearance shows at once, after the bar has taken the colours
// already known.
TEST(ScreenChrome, ATrackRecoloursGentlyAndAnAppearanceAtOnce)
{
    ScreenOptions options;
    options.beforeBoot = greenHostTint;
    auto seen = onNowPlaying({ { "MusicSelectedTheme", String::make("Frame") }, { "MusicColourFromArtwork", Number::make(true) } }, [](Observations& seen) {
        Id bar = navigationBar();
        Id titles = ivarNamed(driver::nowPlayingController(), "_titlesView");
        Id title = ivarNamed(titles, "_titleLabel");
        Id badge = ivarNamed(titles, "_explicitImageView");
        cast<View>(ivarNamed(bar, "_backgroundView"))->setHidden(false);
        send(badge, "setTintColor:", Id(Color::rgba(0, 0, 1, 1)));
        driver::play(track(120, 60));
        seen["primary"] = colourText(colour("musicPCol"));
        seen["secondary"] = colourText(colour("musicSCol"));
        seen["bar tint"] = colourText(send<Id>(bar, "tintColor"));
        seen["bar fill hidden"] = yesNo(cast<View>(ivarNamed(bar, "_backgroundView"))->isHidden());
        seen["title"] = colourText(send<Id>(title, "textColor"));
        seen["detail"] = colourText(send<Id>(ivarNamed(titles, "_detailLabel"), "textColor"));
        seen["badge"] = colourText(cast<View>(badge)->ownTintColor());
        seen["title animates"] = animationOf(title, AnimatableProperty::TextColor);
        seen["bar animates"] = animationOf(bar, AnimatableProperty::TintColor);
        seen["controls animate"] = animationOf(controls(), AnimatableProperty::BackgroundColor);
        driver::runFor(driver::settleTime);
        // The update itself tints the badge, without waiting for the
        // titles' next layout pass.
        send(badge, "setTintColor:", Id(Color::rgba(0, 0, 1, 1)));
        send(driver::nowPlayingController(), "updateColoursAnimated:", false);
        seen["badge after an update"] = colourText(cast<View>(badge)->ownTintColor());

        driver::leaveNowPlaying();
        driver::runFor(driver::settleTime);
        send(bar, "setTintColor:", Id(Color::rgba(0, 0, 1, 1)));
        driver::showNowPlaying();
        seen["bar tint on appearing"] = colourText(send<Id>(bar, "tintColor"));
        driver::runFor(0.07);
        seen["title animates after appearing"] = animationOf(title, AnimatableProperty::TextColor);
        seen["controls animate after appearing"] = animationOf(controls(), AnimatableProperty::BackgroundColor);
        driver::runFor(driver::settleTime);

        changePreferences({ { "MusicSelectedTheme", String::make("Frame") } });
        driver::play(track(121, 200));
        seen["title animates in the reset"] = animationOf(title, AnimatableProperty::TextColor);
    }, options);
    EXPECT_EQ(seen["error"], "");
    EXPECT_NE(seen["primary"], seen["secondary"]);
    EXPECT_EQ(seen["bar tint"], seen["primary"]);
    EXPECT_EQ(seen["bar fill hidden"], "yes");
    EXPECT_EQ(seen["title"], seen["primary"]);
    EXPECT_EQ(seen["detail"], seen["secondary"]);
    EXPECT_EQ(seen["badge"], seen["primary"]);
    EXPECT_EQ(seen["badge after an update"], seen["primary"]);
    EXPECT_EQ(seen["title animates"], "0.200000");
    EXPECT_EQ(seen["bar animates"], "0.200000");
    EXPECT_EQ(seen["controls animate"], "0.200000");
    EXPECT_EQ(seen["bar tint on appearing"], seen["primary"]);
    EXPECT_EQ(seen["title animates after appearing"], "none");
    EXPECT_EQ(seen["controls animate after appearing"], "none");
    EXPECT_EQ(seen["title animates in the reset"], "0.200000");
}

// Both colours cut from the backdrop, with the same pixels.
bool sameCut(const Ref<Color>& a, const Ref<Color>& b)
{
    auto x = a ? a->patternImage() : nullptr;
    auto y = b ? b->patternImage() : nullptr;
    if (!x || !y || !x->bitmap() || !y->bitmap())
        return false;
    const Bitmap& p = *x->bitmap();
    const Bitmap& q = *y->bitmap();
    return p.width() == q.width() && p.height() == q.height() && std::equal(p.data(), p.data() + p.byteCount(), q.data());
}

// Over the blurred backdrop the bar's title shows the backdrop where the
// title is on the screen: its frame is the bar's, taken into the screen's
// view. A bar moved far down shows the artwork's other half.
TEST(ScreenChrome, OverTheBackdropTheBarsTitleShowsTheBackdropWhereItIs)
{
    auto seen = onNowPlaying({ { "MusicSelectedTheme", String::make("Frame") }, { "MusicArtworkBG", Number::make(true) } }, [](Observations& seen) {
        driver::play(track(122, 60));
        driver::runFor(driver::settleTime);
        auto bar = cast<View>(navigationBar());
        bar->setFrame({ 0, 400, bar->frame().width(), bar->frame().height() });
        send(driver::nowPlayingController(), "updateColoursAnimated:", false);
        auto title = cast<Label>(ivarNamed(Id(bar), "_titleView"));
        auto backdrop = backdropView();
        auto cut = [&backdrop](Rect rect) { return cast<Color>(send<Id>(Color::staticClass(), "epicColorFromRect:withImageView:", rect, Id(backdrop))); };
        auto behind = cut(screenView()->convertRectFromView(title->frame(), bar.get()));
        seen["title shows the backdrop behind it"] = yesNo(sameCut(title->textColor(), behind));
        seen["which differs from its frame's place"] = yesNo(!sameCut(behind, cut(title->frame())));
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["title shows the backdrop behind it"], "yes");
    EXPECT_EQ(seen["which differs from its frame's place"], "yes");
}

// Coming back to the screen re-applies the colours at once and works them
// out afresh, without animation, a twentieth of a second later.
TEST(ScreenChrome, AnAppearanceUpdatesTheColoursShortlyAfter)
{
    auto seen = inMusicApp({ { "MusicSelectedTheme", String::make("Frame") }, { "MusicArtworkBG", Number::make(true) } }, [](Observations& seen) {
        driver::play(track(113, 60));
        driver::runFor(driver::settleTime);
        colour("musicPCol") = Color::rgba(0, 1, 0, 1);
        driver::showNowPlaying();
        seen["status at once"] = colourText(statusBar()->foregroundColor());
        driver::runFor(0.03);
        seen["primary at 0.03 s"] = colourText(colour("musicPCol"));
        driver::runFor(0.04);
        seen["primary at 0.07 s"] = colourText(colour("musicPCol"));
        seen["status at 0.07 s"] = colourText(statusBar()->foregroundColor());
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["status at once"], "0.000 1.000 0.000 1.000");
    EXPECT_EQ(seen["primary at 0.03 s"], "0.000 1.000 0.000 1.000");
    EXPECT_EQ(seen["primary at 0.07 s"], "1.000 1.000 1.000 0.750");
    EXPECT_EQ(seen["status at 0.07 s"], "1.000 1.000 1.000 0.750");
}

// Turning both switches off gives the host its look back at the next track
// (the backdrop at once, the chrome in a fifth of a second) and leaves the
// library's colours as they were.
TEST(ScreenChrome, AResetGivesTheHostItsLookAndKeepsTheColours)
{
    ScreenOptions options;
    options.beforeBoot = greenHostTint;
    auto seen = onNowPlaying({ { "MusicSelectedTheme", String::make("Frame") }, { "MusicArtworkBG", Number::make(true) } }, [](Observations& seen) {
        driver::play(track(114, 60));
        driver::runFor(driver::settleTime);
        std::string colours = colourText(colour("musicPCol")) + " / " + colourText(colour("musicSCol")) + " / " + colourText(colour("musicBCol"));
        changePreferences({ { "MusicSelectedTheme", String::make("Frame") } });
        driver::play(track(115, 200));
        seen["backdrop at once"] = yesNo(bool(libraryGlobal<Ref<ImageView>>("musicBlurredBGView")));
        driver::runFor(driver::settleTime);
        seen["colours kept"] = colourText(colour("musicPCol")) + " / " + colourText(colour("musicSCol")) + " / " + colourText(colour("musicBCol")) == colours ? "yes" : "no";
        seen["reset"] = yesNo(libraryGlobal<bool>("musicColoursReset"));
        Id bar = navigationBar();
        seen["status"] = colourText(statusBar()->foregroundColor());
        seen["bar tint"] = colourText(send<Id>(bar, "tintColor"));
        seen["bar fill"] = yesNo(!cast<View>(ivarNamed(bar, "_backgroundView"))->isHidden());
        seen["bar title"] = colourText(cast<Label>(ivarNamed(bar, "_titleView"))->textColor());
        Id titles = ivarNamed(driver::nowPlayingController(), "_titlesView");
        seen["title"] = colourText(cast<Label>(ivarNamed(titles, "_titleLabel"))->textColor());
        seen["detail"] = colourText(cast<Label>(ivarNamed(titles, "_detailLabel"))->textColor());
        // Once restored, the host's look is its own again: the next track
        // does not reset it a second time.
        cast<Label>(ivarNamed(titles, "_titleLabel"))->setTextColor(Color::rgba(0, 0.5, 0, 1));
        driver::play(track(119, 90));
        driver::runFor(driver::settleTime);
        seen["host's own title colour kept"] = colourText(cast<Label>(ivarNamed(titles, "_titleLabel"))->textColor());
    }, options);
    const std::string black = colourText(Color::black());
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["backdrop at once"], "no");
    EXPECT_EQ(seen["colours kept"], "yes");
    EXPECT_EQ(seen["reset"], "yes");
    EXPECT_EQ(seen["status"], black);
    EXPECT_EQ(seen["bar tint"], hostGreen);
    EXPECT_EQ(seen["bar fill"], "yes");
    EXPECT_EQ(seen["bar title"], black);
    EXPECT_EQ(seen["title"], black);
    EXPECT_EQ(seen["detail"], black);
    EXPECT_EQ(seen["host's own title colour kept"], hostGreen);
}

// Preferences of the wrong types count as absent: the screen still gets
// its artwork, a content view and colours, and nothing crashes.
TEST(ScreenChrome, PreferencesOfTheWrongTypesAreTakenQuietly)
{
    struct Case {
        const char* name;
        Dictionary::Entries preferences;
    };
    const Case cases[] = {
        { "theme a number", { { "MusicSelectedTheme", Number::make(int64_t(3)) }, { "MusicArtworkBG", Number::make(true) } } },
        { "switches as text", { { "MusicSelectedTheme", String::make("Frame") }, { "MusicArtworkBG", String::make("yes") }, { "MusicColourFromArtwork", String::make("on") } } },
        { "mode as text", { { "MusicSelectedTheme", String::make("Frame") }, { "MusicArtworkBG", Number::make(true) }, { "MusicBackgroundMode", String::make("2") } } },
        { "mode a dictionary", { { "MusicArtworkBG", Number::make(true) }, { "MusicBackgroundMode", Dictionary::make({}) } } },
        { "theme missing", { { "MusicSelectedTheme", String::make("Nowhere") }, { "MusicColourFromArtwork", Number::make(true) } } },
    };
    for (const auto& c : cases) {
        auto seen = onNowPlaying(c.preferences, [](Observations& seen) {
            driver::play(track(116, 60));
            driver::runFor(driver::settleTime);
            driver::play(track(117, 160));
            driver::runFor(driver::settleTime);
            seen["artwork"] = sizeText(currentArtwork());
            seen["content view"] = yesNo(bool(driver::contentView()));
        });
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["artwork"], "320×320");
        EXPECT_EQ(seen["content view"], "yes");
    }
}

// A host built without one of the controller's instance variables loses
// only the step that needs it.
TEST(ScreenChrome, AHostWithoutOneOfTheControllersPartsStillShowsTheScreen)
{
    const char* missing[] = {
        "MusicNowPlayingViewController._playbackControlsView",
        "MusicNowPlayingViewController._lyricsView",
        "MusicNowPlayingViewController._titlesView",
        "MusicNowPlayingViewController._padFakeNavigationBar",
    };
    for (const char* ivar : missing) {
        ScreenOptions options;
        options.boot.withoutIvars = { ivar };
        auto seen = onNowPlaying({ { "MusicSelectedTheme", String::make("Frame") }, { "MusicArtworkBG", Number::make(true) }, { "MusicColourFromArtwork", Number::make(true) } },
            [](Observations& seen) {
                driver::play(track(118, 60));
                driver::runFor(driver::settleTime);
                driver::leaveNowPlaying();
                driver::showNowPlaying();
                driver::runFor(driver::settleTime);
                seen["cover"] = yesNo(driver::contentView() && driver::contentView() == Id(libraryGlobal<Ref<View>>("musicTLContainerView")));
                seen["backdrop"] = yesNo(libraryGlobal<Ref<ImageView>>("musicBlurredBGView") && libraryGlobal<Ref<ImageView>>("musicBlurredBGView")->superview());
                seen["status"] = colourText(statusBar()->foregroundColor()) == colourText(colour("musicPCol")) ? "primary" : colourText(statusBar()->foregroundColor());
            },
            options);
        SCOPED_TRACE(ivar);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["cover"], "yes");
        EXPECT_EQ(seen["backdrop"], "yes");
        EXPECT_EQ(seen["status"], "primary");
    }
}

// Without colours from the artwork the background mode picks a fixed set,
// whether or not the backdrop is shown.
TEST(ScreenChrome, WithoutArtworkColoursTheModePicksAFixedSet)
{
    struct Case {
        const char* name;
        Id mode;
        bool backdrop;
        const char* colours;
    };
    const Case cases[] = {
        { "mode 1, no backdrop", Id(Number::make(int64_t(1))), false, "0.000 0.000 0.000 0.750 / 0.000 0.000 0.000 0.500 / 1.000 1.000 1.000 0.300" },
        { "mode 2, no backdrop", Id(Number::make(int64_t(2))), false, "1.000 1.000 1.000 0.750 / 1.000 1.000 1.000 0.500 / 0.000 0.000 0.000 0.800" },
        { "mode 2 over the backdrop", Id(Number::make(int64_t(2))), true, "1.000 1.000 1.000 0.750 / 1.000 1.000 1.000 0.500 / 0.000 0.000 0.000 0.800" },
        { "mode 7 over the backdrop", Id(Number::make(int64_t(7))), true, "1.000 1.000 1.000 0.750 / 1.000 1.000 1.000 0.500 / 0.000 0.000 0.000 0.700" },
        { "no mode", Id(), false, "1.000 1.000 1.000 0.750 / 1.000 1.000 1.000 0.500 / 0.000 0.000 0.000 0.700" },
    };
    for (const auto& c : cases) {
        Dictionary::Entries preferences = { { "MusicSelectedTheme", String::make("Frame") }, { "MusicArtworkBG", Number::make(c.backdrop) } };
        if (c.mode)
            preferences["MusicBackgroundMode"] = c.mode;
        auto seen = onNowPlaying(preferences, [](Observations& seen) {
            driver::play(track(119, 60));
            driver::runFor(driver::settleTime);
            send(driver::nowPlayingController(), "updateColoursAnimated:", false);
            seen["colours"] = colourText(colour("musicPCol")) + " / " + colourText(colour("musicSCol")) + " / " + colourText(colour("musicBCol"));
        });
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["colours"], c.colours);
    }
}

// Shown before any artwork, the screen has no colours yet: the bar's tint
// is none of its own and follows the window's, the app's tint.
TEST(ScreenChrome, BeforeAnyColoursTheBarFollowsTheAppsTint)
{
    ScreenOptions options;
    options.beforeBoot = greenHostTint;
    auto seen = inMusicApp({ { "MusicSelectedTheme", String::make("Frame") }, { "MusicColourFromArtwork", Number::make(true) } }, [](Observations& seen) {
        driver::showNowPlaying();
        seen["primary"] = colourText(colour("musicPCol"));
        seen["bar tag"] = std::to_string(cast<View>(navigationBar())->tag());
        seen["bar tint"] = colourText(send<Id>(navigationBar(), "tintColor"));
    }, options);
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["primary"], "nil");
    EXPECT_EQ(seen["bar tag"], "1238973798");
    EXPECT_EQ(seen["bar tint"], hostGreen);
}

}
