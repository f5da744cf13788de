// The Music app's now-playing screen: each item's artwork, the themed cover
// in place of the host's content view, the artwork backdrop, and the colours
// of the screen's chrome.
#include "library/music/NowPlayingHooks.h"

#include "library/imaging/BurnTint.h"
#include "library/imaging/ColourCache.h"
#include "library/imaging/ColourCodec.h"
#include "library/imaging/DeviceScale.h"
#include "library/imaging/ImageEffects.h"
#include "library/imaging/ImageScale.h"
#include "library/imaging/SeeThroughColour.h"
#include "library/music/CoverPlacement.h"
#include "library/music/MusicGlobals.h"
#include "library/music/MusicSwitches.h"
#include "library/music/ViewAnimations.h"
#include "library/core/ClassLookup.h"
#include "library/core/DeviceIdiom.h"
#include "library/core/Globals.h"
#include "library/core/Preferences.h"
#include "library/core/TrackIdentifier.h"
#include "library/themes/ContainerView.h"
#include "library/themes/CoverGeometry.h"
#include "library/themes/ThemePackage.h"
#include "library/themes/ThemePaths.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/String.h"
#include "platform/foundation/URL.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/ContentMode.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/WeakReference.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

using namespace platform;
using namespace tessaline::imaging;
using namespace tessaline::core;
using namespace tessaline::themes;

namespace tessaline::music {

namespace {

ClassLookup MPRadioAVItem { "MPRadioAVItem" };
ClassLookup PNMusica { "PNMusica" };
ClassLookup MusicTheme { "MusicTheme" };
ClassLookup TLContainerView { "TLContainerView" };

constexpr double transitionDuration = 0.2;
constexpr double colourDuration = 0.2;
// How long views that createViews has decided to drop stay up before removeMainView or
// removeBGView runs.
constexpr double removalDelay = 0.2;
constexpr Size requestedArtworkSize { 320, 320 };
constexpr double normalisedHeight = 320;
// Radio artwork is read whole from its file: far more than any artwork needs.
constexpr size_t largestRadioArtwork = 16 << 20;
// Every margin flexible: a view that keeps its size and its place in the
// middle of its superview as that one changes.
constexpr long keptCentred = Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin | Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleBottomMargin;
constexpr long navigationBarTag = 1238973798;
constexpr long statusBarTag = 127123998;

// UIKit numbers the portrait orientations 1 and 2 and the landscape ones 3 and 4, so 0, an unknown
// orientation, counts as portrait.
bool isLandscape(long orientation)
{
    return orientation == 3 || orientation == 4;
}

// A missing or non-text name matches no theme, not even the default one; createViews fills in the
// default name before it asks.
bool themeIs(const char* name)
{
    auto theme = stringValue(musicSelectedThemeName);
    return theme && *theme == name;
}

std::string musicTheme()
{
    return stringValue(musicSelectedThemeName).value_or("");
}

std::string family()
{
    return deviceName ? deviceName->text() : "iPhone";
}

Id statusBar()
{
    return ivarNamed(Id(Application::shared()), "_statusBar");
}

// Sent as a message, so it goes through the replaced class method below and answers the tint
// chosen in the preferences when there is one.
Id musicTint()
{
    return send<Id>(MusicTheme.get(), "tintColor");
}

// The block holds the image itself, not the global, so a later change of musicCurrentArtwork
// cannot alter a dissolve already requested.
void crossDissolve(const Id& imageView, Ref<Image> image)
{
    send(View::staticClass(), "transitionWithView:duration:options:animations:completion:", imageView, transitionDuration, ViewAnimation::transitionCrossDissolve,
        std::function<void()>([imageView, image] { send(imageView, "setImage:", Id(image)); }), std::function<void(bool)>());
}

// Only a file of the device: anything else names nothing.
Ref<Image> imageAtURL(const Id& url)
{
    // Any step that fails, from the URL's text to the decoding, gives nil, which sends
    // fetchArtwork on to its fallbacks.
    auto text = stringValue(url);
    auto path = text ? devicePathOfFileURL(*text) : std::nullopt;
    if (!path)
        return nullptr;
    auto bytes = FileManager::readRegularFile(*path, largestRadioArtwork);
    return bytes ? ImageCodec::decode(bytes->data(), bytes->size()).valueOr(nullptr) : nullptr;
}

// Takes the picture from encoded bytes on the item when isAtLeast71 is false; otherwise from a
// file for a radio item, and from the media item's artwork for the rest. The requested size is no
// promise about the result, so normaliseArtwork still has to run.
Ref<Image> sourceArtwork(const Id& item)
{
    if (!isAtLeast71) {
        auto data = cast<Data>(send<Id>(item, "artworkImageData"));
        return data ? ImageCodec::decode(data->bytes().data(), data->bytes().size()).valueOr(nullptr) : nullptr;
    }
    if (isKindOfClass(item, MPRadioAVItem.get())) {
        auto artwork = send<Id>(send<Id>(send<Id>(item, "radioTrack"), "artworkCollection"), "bestArtworkForPointSize:", requestedArtworkSize);
        return imageAtURL(send<Id>(artwork, "URL"));
    }
    return cast<Image>(send<Id>(send<Id>(send<Id>(item, "mediaItem"), "artwork"), "albumImageWithSize:", requestedArtworkSize));
}

// Steps A1 to A3: the item's artwork with its identifier, or a fallback.
void fetchArtwork(const Id& item, const Id& hostView)
{
    musicCurrentArtwork = sourceArtwork(item);
    // Only the item's own artwork is tagged. The identifier is handed to the colour lookup along
    // with the picture, so a placeholder carrying it would pass off its own colours as the
    // track's.
    if (musicCurrentArtwork) {
        // A 64-bit value has at most 20 digits, so 32 characters leave room for the terminator.
        // The cast prints the identifier as unsigned: where long has 64 bits, -1 becomes
        // 18446744073709551615 and no text starts with a minus sign.
        char text[32];
        std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(send<long>(item, "persistentID")));
        setTrackIdentifierForImage(Id(musicCurrentArtwork), String::make(text));
    }
    if (!musicCurrentArtwork)
        musicCurrentArtwork = themeImage(musicTheme(), family(), ThemeFile::Default);
    // The host's view is asked last, after the theme's placeholder, and only if it can show an
    // image at all.
    if (!musicCurrentArtwork && respondsToSelector(hostView, "image"))
        musicCurrentArtwork = cast<Image>(send<Id>(hostView, "image"));
    // Last resort, so that the later steps have a picture to work on. normaliseArtwork stretches
    // this single white point to 320 × 320.
    if (!musicCurrentArtwork)
        musicCurrentArtwork = imaging::filledImageWithColor(Color::white(), { 1, 1 });
}

// The widest artwork 320 points high whose bitmap, at the scale the scaler
// draws at, holds no more pixels than the largest artwork decoding accepts.
// A very wide picture (300 × 2 would be 48000 points wide, a quarter of a
// gigabyte) is narrowed to it rather than kept in proportion.
double widestNormalisedArtwork()
{
    double scale = imaging::deviceScale() == 2.0 ? 2.0 : 1.0;
    // At scale 2 the bitmap has 640 rows, so the pixel limit divided by 640 is the widest row
    // allowed. Rounding down keeps the product within the limit; dividing by the scale turns
    // pixels back into points, which may end in a half: 1001 pixels are 500.5 points.
    double widestPixels = std::floor(double(ImageCodec::artworkLimit.pixels) / (normalisedHeight * scale));
    return widestPixels / scale;
}

// Step A4: 320 points high, the width in proportion.
void normaliseArtwork(bool always)
{
    // Replaces musicCurrentArtwork with the scaled picture; when scaling fails the unscaled one
    // stays in place. A height of zero has to leave before the division below.
    if (!musicCurrentArtwork)
        return;
    Size size = musicCurrentArtwork->size();
    if (size.height <= 0)
        return;
    // Unless forced, one side of 320 is enough to leave the picture alone: 320 × 200 stays as it
    // is, while 600 × 400 becomes 480 × 320.
    if (!always && (size.width == normalisedHeight || size.height == normalisedHeight))
        return;
    // The scaled picture is a new object without the tag, so the identifier is read from the old
    // one first and put on the new one afterwards. Without it the track's recorded colours could
    // not be found.
    auto identifier = trackIdentifierForImage(Id(musicCurrentArtwork));
    double width = std::min(size.width * normalisedHeight / size.height, widestNormalisedArtwork());
    auto scaled = imaging::scaledToSize(musicCurrentArtwork, { width, normalisedHeight });
    if (!scaled)
        return;
    musicCurrentArtwork = scaled;
    if (identifier)
        setTrackIdentifierForImage(Id(musicCurrentArtwork), identifier);
}

// With a switch on, each new artwork recolours the screen, provided the controller has an item.
// With both off, resetColours runs once and sets musicColoursReset, so later tracks skip it until
// something has been recoloured again.
void coloursAfterNewArtwork(const Id& self)
{
    if (eitherSwitchOn()) {
        if (ivarNamed(self, "_item"))
            send(self, "updateColours");
        musicColoursReset = false;
    } else if (!musicColoursReset) {
        send(self, "resetColours");
    }
}

// The controller's own view, which holds the backdrop and usually the controls; not the per-item
// content view that the host asks for.
Id contentViewFor(const Id& self)
{
    return send<Id>(self, "view");
}

// The recognisers moved onto the cover from the host's latest content view.
std::vector<WeakReference<GestureRecognizer>>& takenRecognisers()
{
    // Weak references, so this list keeps no recogniser alive; one that has gone reads as null and
    // is passed over when the list is worked through.
    static std::vector<WeakReference<GestureRecognizer>> taken;
    return taken;
}

}

// MARK: content views

namespace {

// The implementations these hooks stand in for. Each slot is paired with its hook in the rows at
// the end, and a hook calls its slot to run the host's own code.
Slot<Id(Id, Id, Id)> previousCreateContentView;
Slot<void(Id, Id, Id)> previousUpdateContentView;
Slot<void(Id, bool)> previousUpdateForCurrentItem;
Slot<void(Id, long, double)> previousWillRotate;
Slot<void(Id, long)> previousDidRotate;
Slot<void(Id)> previousViewDidLayoutSubviews;
Slot<void(Id, bool)> previousViewWillAppear;
Slot<void(Id, bool)> previousViewWillDisappear;
Slot<void(Id, Id)> previousInfoButtonAction;
Slot<void(Id, Id, long, Id, Id)> previousStationActionsDidFinish;
Slot<Id(Id)> previousTintColor;

// With a theme, the same container is handed back for track after track and updateMusicImage
// dissolves the artwork inside it, so the host is told not to animate. The default theme keeps the
// host's animation.
void _updateForCurrentItemAnimated(Id self, bool animated)
{
    previousUpdateForCurrentItem(self, themeIs(defaultThemeName) ? animated : false);
}

Id _createContentViewForItem(Id self, Id item, Id contentViewController)
{
    // The host's view is made first because it may supply the fallback image and, with a theme,
    // gives up its recognisers. The order after that matters: createMainView shows
    // musicCurrentArtwork, so the artwork must be fetched and scaled before createViews, and
    // updateMusicImage can fill only views that already exist.
    Id hostView = previousCreateContentView(self, item, contentViewController);
    fetchArtwork(item, hostView);
    // The host may not be observing its view: the removal's exception is
    // the only one this side catches.
    try {
        // This view is not the one returned below, in either branch, so the controller should no
        // longer observe its image.
        send(hostView, "removeObserver:forKeyPath:", self, Id(String::make("image")));
    } catch (...) {
    }
    normaliseArtwork(false);
    send(self, "createViews");
    send(self, "updateMusicImage");
    coloursAfterNewArtwork(self);
    // The first view has lost its observer, so the default theme gets a second one, made and wired
    // by the host alone.
    if (themeIs(defaultThemeName))
        return previousCreateContentView(self, item, contentViewController);
    if (auto host = cast<View>(hostView); host && musicTLContainerView) {
        // The host makes a new pair with every content view: those taken
        // from the last one give way, or a day of track changes would pile
        // thousands onto the cover, each recognising the same taps.
        for (auto& earlier : takenRecognisers()) {
            // A recogniser that has since moved to another view, or that sat on a cover now
            // replaced, is left where it is.
            if (auto recogniser = earlier.get(); recogniser && recogniser->view() == musicTLContainerView.get())
                musicTLContainerView->removeGestureRecognizer(recogniser.get());
        }
        takenRecognisers().clear();
        // The list is kept in a local because the loop takes recognisers off the host's view while
        // walking through them.
        auto recognisers = host->gestureRecognizers();
        for (auto& recogniser : recognisers) {
            musicTLContainerView->addGestureRecognizer(recogniser);
            host->removeGestureRecognizer(recogniser.get());
            takenRecognisers().emplace_back(recogniser.get());
        }
    }
    if (auto lyrics = cast<View>(ivarNamed(self, "_lyricsView")); lyrics && lyrics->superview())
        lyrics->removeFromSuperview();
    return Id(musicTLContainerView);
}

// When isAtLeast71 is false, the host can give an existing content view a new item, so the artwork
// is fetched again here. No views are made: the pictures and colours go into those that
// createViews left. The scaling is forced, so even a picture with a side of 320 is brought to a
// height of 320.
void _updateContentView(Id self, Id contentView, Id item)
{
    if (isAtLeast71) {
        previousUpdateContentView(self, contentView, item);
        return;
    }
    fetchArtwork(item, contentView);
    normaliseArtwork(true);
    previousUpdateContentView(self, contentView, item);
    send(self, "updateMusicImage");
    coloursAfterNewArtwork(self);
}

void createViews(Id self)
{
    // Settled before any comparison, since a null name would match no theme and be treated as a
    // custom one.
    if (!musicSelectedThemeName)
        musicSelectedThemeName = String::make(defaultThemeName);
    if (themeIs(defaultThemeName)) {
        send(self, "performSelector:withObject:afterDelay:", "removeMainView", Id(), removalDelay);
    } else {
        // A cover is built for one theme and reused across tracks. Names are compared as text, so
        // an equal name in a different object keeps the cover; a changed one drops it at once and
        // the next test builds its successor.
        if (musicTLContainerView && stringValue(oldThemeName) != stringValue(musicSelectedThemeName)) {
            musicTLContainerView->removeFromSuperview();
            musicTLContainerView = nullptr;
        }
        if (!musicTLContainerView)
            send(self, "createMainView");
    }
    auto view = cast<View>(contentViewFor(self));
    if (preferenceBool(Preference::MusicArtworkBG)) {
        if (!musicBlurredBGView)
            send(self, "createBGView");
        // Inserting is skipped when the backdrop is already in this view, so track changes do not
        // reorder it. It goes below the controls, which would otherwise be hidden; that needs both
        // to share a superview, hence the test on the controls.
        if (musicBlurredBGView && view && musicBlurredBGView->superview() != view.get()) {
            auto controls = cast<View>(ivarNamed(self, "_playbackControlsView"));
            if (controls && controls->superview() == view.get())
                view->insertSubviewBelow(musicBlurredBGView, controls.get());
            else
                view->addSubview(musicBlurredBGView);
        }
    } else if (musicBlurredBGView) {
        send(self, "performSelector:withObject:afterDelay:", "removeBGView", Id(), removalDelay);
    }
}

// Builds two nested views: the container at the device's outer frame, and inside it the cover at
// the place the theme's metrics give. On a phone 568 points high the outer frame is 320 × 320 and
// the anchor lies at 160, 106.67; at a height of 480 the frame is 265 high and the anchor at 160,
// 88.33.
void createMainView(Id self)
{
    auto [outer, anchor] = coverPlacement(deviceReportsPad(), isLandscape(send<long>(self, "interfaceOrientation")), Screen::main()->bounds().height());
    auto theme = readThemePackage(musicTheme(), family());
    // Music shifts the theme's layout vertically only, by the theme's own offset for this app.
    CoverOffset musicOffset { 0, theme.metrics.musicOffset };
    auto geometry = coverGeometry(theme.metrics, anchor, std::span(&musicOffset, 1));

    auto container = cast<View>(send<Id>(send<Id>(TLContainerView.get(), "alloc"), "initWithFrame:", outer));
    auto cover = View::create(geometry.container);
    cover->setUserInteractionEnabled(true);
    if (deviceReportsPad())
        cover->setAutoresizingMask(keptCentred);
    container->addSubview(cover);
    musicTLContainerView = container;

    musicTLArtworkView = ImageView::create(geometry.artwork);
    musicTLArtworkView->setContentMode(ContentMode::ScaleAspectFill);
    musicTLArtworkView->setAutoresizingMask(keptCentred);
    musicTLArtworkView->setImage(musicCurrentArtwork);
    musicTLArtworkView->setClipsToBounds(true);
    if (theme.mask) {
        auto mask = Layer::create();
        // A mask's frame is in the artwork layer's own coordinates, so it starts at 0, 0 and not
        // at the artwork's place in the cover.
        mask->setFrame({ 0, 0, theme.metrics.artworkSizeX, theme.metrics.artworkSizeY });
        mask->setContents(theme.mask);
        musicTLArtworkView->layer().setMask(mask);
    }
    cover->addSubview(musicTLArtworkView);
    auto background = ImageView::create(geometry.background);
    background->setImage(theme.background);
    background->setAutoresizingMask(keptCentred);
    // Placed relative to the artwork view, which must therefore be in the cover already. The
    // result from back to front is background, artwork, overlay, whatever the order of creation.
    cover->insertSubviewBelow(background, musicTLArtworkView.get());
    auto overlay = ImageView::create(geometry.overlay);
    overlay->setImage(theme.overlay);
    overlay->setAutoresizingMask(keptCentred);
    cover->insertSubviewAbove(overlay, musicTLArtworkView.get());
    // createViews compares this with the selected name to decide whether the cover can be kept.
    oldThemeName = musicSelectedThemeName;

    auto single = TapGestureRecognizer::create(self, "_tapAction:", 1);
    auto twice = TapGestureRecognizer::create(self, "_flipsideAction:", 2);
    // A single tap acts only once a double tap is ruled out; otherwise the first tap of a double
    // would already send _tapAction:. These two are not in takenRecognisers, so they stay for the
    // life of the cover.
    single->requireToFail(twice.get());
    container->addGestureRecognizer(single);
    container->addGestureRecognizer(twice);
}

// Leaves the backdrop without image or superview: createViews puts it in place and
// updateMusicImage fills it. The pad's frame follows the orientation and is changed again on
// rotation; a phone takes the frame of the controller's view.
void createBGView(Id self)
{
    Rect frame;
    if (deviceReportsPad())
        frame = isLandscape(send<long>(self, "interfaceOrientation")) ? Rect { 0, 0, 1024, 768 } : Rect { 0, 0, 768, 1024 };
    else if (auto view = cast<View>(contentViewFor(self)))
        frame = view->frame();
    musicBlurredBGView = ImageView::create(frame);
    musicBlurredBGView->setContentMode(ContentMode::ScaleAspectFill);
    musicBlurredBGView->setClipsToBounds(true);
}

// Reached both directly from resetColours and after a delay from createViews, so a call may find
// the backdrop already gone and then does nothing.
void removeBGView(Id)
{
    if (musicBlurredBGView) {
        musicBlurredBGView->removeFromSuperview();
        musicBlurredBGView = nullptr;
    }
}

void removeMainView(Id)
{
    if (musicTLContainerView) {
        musicTLContainerView->removeFromSuperview();
        // The null reference is what makes createViews build a new cover when a theme is chosen
        // again.
        musicTLContainerView = nullptr;
    }
}

// Shows musicCurrentArtwork wherever it is needed, so fetchArtwork and normaliseArtwork must have
// run for the item first.
void updateMusicImage(Id)
{
    if (musicTLArtworkView)
        crossDissolve(Id(musicTLArtworkView), musicCurrentArtwork);
    if (preferenceBool(Preference::MusicArtworkBG)) {
        auto mode = preferenceMode(Preference::MusicBackgroundMode);
        // Unchanged shows the artwork itself, Light its light blur, and every other mode the dark
        // one.
        auto image = mode == BackgroundMode::Unchanged ? musicCurrentArtwork : mode == BackgroundMode::Light ? imaging::musicLightBlurredImage(musicCurrentArtwork) : imaging::musicDarkBlurredImage(musicCurrentArtwork);
        if (musicBlurredBGView)
            crossDissolve(Id(musicBlurredBGView), image);
    }
    // When a class of this name is loaded, its own image view is kept in step with the track,
    // using the picture it makes from the same artwork.
    if (Class* tweak = PNMusica.get()) {
        Id shared = send<Id>(tweak, "sharedInstance");
        Id imageView = send<Id>(shared, "backgroundAlbumArtImageView");
        auto image = cast<Image>(send<Id>(shared, "backgroundImageWithImage:", Id(musicCurrentArtwork)));
        crossDissolve(imageView, image);
    }
}

void willRotateToInterfaceOrientation(Id self, long orientation, double duration)
{
    previousWillRotate(self, orientation, duration);
    if (!deviceReportsPad())
        return;
    // Runs for the host's own duration, so backdrop and slider backdrops change along with the
    // rotation. The orientation passed in is the one being turned to.
    animate(duration, [orientation] {
        bool landscape = isLandscape(orientation);
        if (musicBlurredBGView)
            musicBlurredBGView->setFrame(landscape ? Rect { 0, 0, 1024, 768 } : Rect { 0, 0, 768, 1024 });
        for (auto* backdrop : { progressBGView.get(), volumeBGView.get() }) {
            if (backdrop) {
                Rect frame = backdrop->frame();
                // Only the width depends on the orientation; position and height stay as they
                // were.
                backdrop->setFrame({ frame.x(), frame.y(), landscape ? 316.0 : 486.0, frame.height() });
            }
        }
    });
}

// Colours sampled from the backdrop depend on where a view lies over it, so they are worked out
// again once the rotation has settled.
void didRotateFromInterfaceOrientation(Id self, long orientation)
{
    previousDidRotate(self, orientation);
    if (deviceReportsPad() && eitherSwitchOn())
        send(self, "updateColours");
}

void viewDidLayoutSubviews(Id self)
{
    previousViewDidLayoutSubviews(self);
    // Set after the host's layout, so that this frame is the one that stands after each pass. The
    // pad's cover is left as the host placed it.
    if (musicTLContainerView && !deviceReportsPad())
        musicTLContainerView->setFrame(phoneCoverFrame(Screen::main()->bounds().height()));
}

// MARK: colours

void updateColoursAnimated(Id self, bool animated)
{
    // Set before the controls are told to recolour, because the slider's track images reach the
    // host only while this is true.
    canUpdateSlider = true;
    if (preferenceBool(Preference::MusicColourFromArtwork)) {
        // The identifier lets colours recorded for the track be used before the picture is
        // analysed; a placeholder has none.
        auto colours = imaging::resolveArtworkColours(musicCurrentArtwork, core::trackIdentifierForImage(musicCurrentArtwork), imaging::ColourSource::RecordFirst);
        musicPCol = colours.primary;
        musicSCol = colours.secondary;
        musicBCol = colours.background;
    } else {
        auto mode = preferenceMode(Preference::MusicBackgroundMode);
        // Light mode gets black text on a white controls background at 0.3; the other modes get
        // white text on black. That black is 0.7 over the dark blur and 0.8 over the unblurred
        // artwork, whose detail needs more covering.
        double text = mode == BackgroundMode::Light ? 0.0 : 1.0;
        musicPCol = Color::grey(text, 0.75);
        musicSCol = Color::grey(text, 0.5);
        musicBCol = mode == BackgroundMode::Light ? Color::grey(1, 0.3) : Color::grey(0, mode == BackgroundMode::Unchanged ? 0.8 : 0.7);
    }
    // The three colours must be in place by now: the transport buttons' hook compares each tint
    // with musicPCol and drops one that differs.
    Id controls = ivarNamed(self, "_playbackControlsView");
    if (respondsToSelector(controls, "updateColoursAnimated:"))
        send(controls, "updateColoursAnimated:", animated);
    // A duration of 0 applies the changes at once, as viewWillAppear asks for.
    animate(animated ? colourDuration : 0, [self] {
        // The track list needs a black status bar on its light page, so a recolouring that happens
        // while it is up leaves the bar alone.
        if (!flipsideActive)
            send(statusBar(), "setForegroundColor:", Id(musicPCol));
        navBar = cast<View>(send<Id>(send<Id>(self, "navigationController"), "navigationBar"));
        send(Id(navBar), "setTintColor:", Id(musicPCol));
        send(ivarNamed(Id(navBar), "_backgroundView"), "setHidden:", true);
        send(ivarNamed(self, "_padFakeNavigationBar"), "setTintColor:", Id(musicPCol));
        Id title = ivarNamed(Id(navBar), "_titleView");
        if (respondsToSelector(title, "setTextColor:")) {
            if (backdropShowing()) {
                Rect frame = send<Rect>(title, "frame");
                auto view = cast<View>(send<Id>(self, "view"));
                // The title's frame is in the navigation bar's space. It is moved into the
                // controller's view so that the colour comes from the part of the backdrop behind
                // the title; without a bar or a view the frame is used unconverted.
                Rect converted = navBar && view ? view->convertRectFromView(frame, navBar.get()) : frame;
                send(title, "setTextColor:", Id(imaging::epicColorFromRect(converted, Id(musicBlurredBGView))));
            } else {
                send(title, "setTextColor:", Id(musicSCol));
            }
        }
        Id titles = ivarNamed(self, "_titlesView");
        send(ivarNamed(titles, "_titleLabel"), "setTextColor:", Id(musicPCol));
        send(ivarNamed(titles, "_detailLabel"), "setTextColor:", Id(musicSCol));
        send(ivarNamed(titles, "_explicitImageView"), "setTintColor:", Id(musicPCol));
    });
}

void updateColours(Id self)
{
    send(self, "updateColoursAnimated:", true);
}

// Undoes updateColoursAnimated: black for the status bar and the texts, the app's tint for the
// bars, and the bar's background shown again. The backdrop goes at once here, without the delay
// that createViews allows it.
void resetColours(Id self)
{
    musicColoursReset = true;
    send(self, "removeBGView");
    Id controls = ivarNamed(self, "_playbackControlsView");
    if (respondsToSelector(controls, "resetColours"))
        send(controls, "resetColours");
    animate(colourDuration, [self] {
        send(statusBar(), "setForegroundColor:", Id(Color::black()));
        Id bar = send<Id>(send<Id>(self, "navigationController"), "navigationBar");
        send(bar, "setTintColor:", musicTint());
        send(ivarNamed(self, "_padFakeNavigationBar"), "setTintColor:", musicTint());
        send(ivarNamed(bar, "_backgroundView"), "setHidden:", false);
        Id title = ivarNamed(bar, "_titleView");
        if (respondsToSelector(title, "setTextColor:"))
            send(title, "setTextColor:", Id(Color::black()));
        Id titles = ivarNamed(self, "_titlesView");
        send(ivarNamed(titles, "_titleLabel"), "setTextColor:", Id(Color::black()));
        send(ivarNamed(titles, "_detailLabel"), "setTextColor:", Id(Color::black()));
    });
}

// Applies the colours already known straight away, so the screen does not appear in the host's,
// then works them out afresh a moment later without animation. With both switches off the host's
// look is left untouched.
void viewWillAppear(Id self, bool animated)
{
    previousViewWillAppear(self, animated);
    if (!eitherSwitchOn())
        return;
    // A delayed perform of updateColoursAnimated: with nil, that is NO.
    RunLoop::main().schedule(0.05, [self] { send(self, "updateColoursAnimated:", false); });
    // Replaced only when a bar is found, so an earlier one stays in use if the controller has no
    // navigation controller yet.
    if (auto bar = cast<View>(send<Id>(send<Id>(self, "navigationController"), "navigationBar")))
        navBar = bar;
    if (navBar) {
        // Both bars carry their tags only while this screen is up; viewWillDisappear sets them
        // back to 0.
        navBar->setTag(navigationBarTag);
        send(ivarNamed(Id(navBar), "_backgroundView"), "setHidden:", true);
        send(Id(navBar), "setTintColor:", Id(musicPCol));
    }
    send(statusBar(), "setTag:", statusBarTag);
    send(statusBar(), "setForegroundColor:", Id(musicPCol));
}

void viewWillDisappear(Id self, bool animated)
{
    previousViewWillDisappear(self, animated);
    // Comes before the test of the switches, so slider updates held back on this screen never stay
    // blocked after it has gone.
    canUpdateSlider = true;
    if (!eitherSwitchOn())
        return;
    send(statusBar(), "setTag:", 0L);
    send(statusBar(), "setForegroundColor:", Id(Color::black()));
    if (navBar) {
        navBar->setTag(0);
        Id bar = Id(navBar);
        // The block keeps its own reference to the bar, so it tints this one even if navBar is
        // assigned another.
        animate(colourDuration, [bar] { send(bar, "setTintColor:", musicTint()); });
        send(ivarNamed(bar, "_backgroundView"), "setHidden:", false);
    }
    animate(colourDuration, [self] { send(ivarNamed(self, "_padFakeNavigationBar"), "setTintColor:", musicTint()); });
}

void _infoButtonAction(Id self, Id sender)
{
    previousInfoButtonAction(self, sender);
    if (deviceReportsPad())
        return;
    // Set whatever the switches say, so that a recolouring started while the actions are up leaves
    // the status bar black. stationActionsViewController clears it when they finish.
    flipsideActive = true;
    if (eitherSwitchOn())
        send(statusBar(), "setForegroundColor:", Id(Color::black()));
}

void stationActionsViewController(Id self, Id controller, long action, Id object, Id error)
{
    previousStationActionsDidFinish(self, controller, action, object, error);
    if (deviceReportsPad())
        return;
    // Cleared before the status bar is coloured, so later recolourings reach it again.
    flipsideActive = false;
    if (eitherSwitchOn())
        send(statusBar(), "setForegroundColor:", Id(musicPCol));
}

// Serves every sender of this class message, musicTint and the buttons' reference tint included.
// The one text tested here counts as no choice and gets the host's own answer, as does a
// preference that holds no text; any other text is decoded at each call.
Id tintColor(Id self)
{
    auto text = stringValue(preferenceValue(Preference::MusicTintColour));
    if (text && *text != "#FFFF2D55")
        return Id(colourFromHexString(String::make(*text)));
    return previousTintColor(self);
}

}

// The replaced methods keep the host's code in their slots; the added ones give the controller the
// selectors this code sends it by name, some after a delay. A name here must match the text in
// those sends exactly, and the type string must match the function: B is the bool of
// updateColoursAnimated:.
std::vector<HookRow> nowPlayingControllerRows()
{
    const char* controller = "MusicNowPlayingViewController";
    return {
        replace(controller, "didRotateFromInterfaceOrientation:", didRotateFromInterfaceOrientation, previousDidRotate),
        replace(controller, "willRotateToInterfaceOrientation:duration:", willRotateToInterfaceOrientation, previousWillRotate),
        replace(controller, "_updateForCurrentItemAnimated:", _updateForCurrentItemAnimated, previousUpdateForCurrentItem),
        replace(controller, "_updateContentView:forItem:", _updateContentView, previousUpdateContentView),
        replace(controller, "_createContentViewForItem:contentViewController:", _createContentViewForItem, previousCreateContentView),
        replace(controller, "viewWillAppear:", viewWillAppear, previousViewWillAppear),
        replace(controller, "viewWillDisappear:", viewWillDisappear, previousViewWillDisappear),
        replace(controller, "viewDidLayoutSubviews", viewDidLayoutSubviews, previousViewDidLayoutSubviews),
        replace(controller, "_infoButtonAction:", _infoButtonAction, previousInfoButtonAction),
        replace(controller, "stationActionsViewController:didFinishAction:withObject:error:", stationActionsViewController, previousStationActionsDidFinish),
        add(controller, "createViews", "v@:", createViews),
        add(controller, "updateMusicImage", "v@:", updateMusicImage),
        add(controller, "updateColours", "v@:", updateColours),
        add(controller, "updateColoursAnimated:", "v@:B", updateColoursAnimated),
        add(controller, "createMainView", "v@:", createMainView),
        add(controller, "createBGView", "v@:", createBGView),
        add(controller, "removeBGView", "v@:", removeBGView),
        add(controller, "removeMainView", "v@:", removeMainView),
        add(controller, "resetColours", "v@:", resetColours),
    };
}

std::vector<HookRow> musicThemeRows()
{
    // A class method, since the tint is asked of the class itself and not of an instance.
    return { replaceClassMethod("MusicTheme", "tintColor", tintColor, previousTintColor) };
}

}
