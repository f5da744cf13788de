// A stand-in for Convergence, an outside lock-screen replacement: a tweak for
// the lock-screen process that draws a lock screen of its own over the
// system's (its own window, a paged scroll view, its own wallpaper and
// blurred wallpaper, a clock and a music view with its own artwork) while
// its switch is on. Like the real one it hooks the lock-screen process's
// classes and reaches them by name only.
//
// Its classes, as outside code finds them:
//   CVResources  +lockScreenEnabled        bool(Id): its own switch, the
//                                          preference "Enabled" (default on)
//   CVAPI        +mainWindow               its lock window ("CVLockWindow":
//                                          -background, -blurredBackground
//                                          image views, -artwork view)
//                +mainScrollView           the paged scroll view
//   CVLockController +sharedInstance
//                -didRecieveNewNotificationWithBulletin:   a notification arrived
//                -showMusicView                            the music view shows
//   CVLockTimeContainerView (the clock and music page)
//                -changedPlaybackState:          void(Id, long): 0 paused
//                -updateMusicDataWithDictionary: void(Id, Id): now-playing data
#include "hosts/shared/HostClass.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/foundation/ValueConversions.h"
#include "platform/graphics/CairoSurface.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/runtime/Hooking.h"
#include "platform/runtime/RootClass.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/ContentMode.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <numbers>

using namespace platform;

namespace {

constexpr const char* preferencesFile = "/var/mobile/Library/Preferences/com.standin.convergence.plist";

struct CairoDeleter {
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};

Ref<Image> drawnImage(Size size, double blur)
{
    double scale = Screen::main()->scale();
    int width = int(std::ceil(size.width * scale));
    int height = int(std::ceil(size.height * scale));
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1)));
    {
        std::unique_ptr<cairo_t, CairoDeleter> cairo(cairo_create(surface.get()));
        cairo_t* c = cairo.get();
        cairo_scale(c, scale, scale);
        // Its own wallpaper: a warm evening, plum to amber; the blurred one
        // the same, softer and darker.
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, size.width, size.height);
        cairo_pattern_add_color_stop_rgb(sky, 0, 0.20, 0.07, 0.22);
        cairo_pattern_add_color_stop_rgb(sky, 0.55, 0.55, 0.18, 0.26);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0.92, 0.52, 0.22);
        cairo_set_source(c, sky);
        cairo_paint(c);
        cairo_pattern_destroy(sky);
        double extent = std::max(size.width, size.height);
        const double rings[][3] = { { 0.25, 0.30, 0.30 }, { 0.80, 0.55, 0.42 }, { 0.45, 0.85, 0.25 } };
        for (auto& ring : rings) {
            double x = ring[0] * size.width, y = ring[1] * size.height, radius = ring[2] * extent * (1 + blur);
            cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, radius);
            cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.8, 0.6, 0.35 - blur * 0.15);
            cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.8, 0.6, 0);
            cairo_set_source(c, glow);
            cairo_paint(c);
            cairo_pattern_destroy(glow);
        }
        if (blur > 0) {
            cairo_set_source_rgba(c, 0, 0, 0, 0.35);
            cairo_paint(c);
        }
    }
    auto bitmap = bitmapFromCairoSurface(surface.get());
    return bitmap ? Image::withBitmap(std::move(bitmap), scale) : nullptr;
}

bool lockScreenEnabled()
{
    auto preferences = PropertyList::readDictionary(preferencesFile);
    Id enabled = preferences ? preferences->objectForKey("Enabled") : Id();
    return enabled ? boolValue(enabled) : true;
}

using hosts::newView;

Ref<Label> label(Rect frame, Ref<Font> font, long alignment, double whiteAlpha = 1)
{
    auto made = Label::create(frame);
    made->setFont(std::move(font));
    made->setTextAlignment(alignment);
    made->setTextColor(Color::grey(1, whiteAlpha));
    return made;
}

// MARK: the lock window

struct WindowIvars {
    const Ivar* background;
    const Ivar* blurredBackground;
    const Ivar* artwork;
    const Ivar* scrollView;
    const Ivar* timeContainer;
} windowIvars;

struct ContainerIvars {
    const Ivar* timeLabel;
    const Ivar* dateLabel;
    const Ivar* musicView;
    const Ivar* titleLabel;
    const Ivar* artistLabel;
    const Ivar* notificationView;
} containerIvars;

Class* lockWindowClass;
Class* containerClass;
Class* lockControllerClass;
Id sharedWindow;
Id sharedController;
bool musicPlaying = false;

// The music page's artwork: a square in the middle of the band 600 points
// tall that ends at the bottom of the page, which is where outside code is
// told to put a cover of its own (its centre 300 points above the bottom),
// so that the title and artist below it stay clear of either.
Rect artworkSquare(Size page)
{
    double side = std::min(page.width - 80, std::round(page.height * 0.3));
    return { (page.width - side) / 2, page.height - 300 - side / 2, side, side };
}

Id mainWindow()
{
    if (!sharedWindow) {
        Rect screen = Screen::main()->bounds();
        double width = screen.width(), height = screen.height();
        sharedWindow = newView(lockWindowClass, screen);
        auto window = cast<Window>(sharedWindow);
        auto background = ImageView::create(screen);
        background->setImage(drawnImage(screen.size, 0));
        background->setContentMode(ContentMode::ScaleAspectFill);
        auto blurred = ImageView::create(screen);
        blurred->setImage(drawnImage(screen.size, 1));
        blurred->setContentMode(ContentMode::ScaleAspectFill);
        blurred->setAlpha(0);
        auto scroll = ScrollView::create(screen);
        scroll->setContentSize({ width * 3, height });
        scroll->setPagingEnabled(true);
        scroll->setContentOffset({ width, 0 });
        window->addSubview(background);
        window->addSubview(blurred);
        window->addSubview(scroll);

        auto container = cast<View>(newView(containerClass, { width, 0, width, height }));
        scroll->addSubview(container);
        // Its own artwork, in the music page's artwork band.
        auto artwork = ImageView::create(artworkSquare(screen.size).offsetBy(width, 0));
        artwork->setContentMode(ContentMode::ScaleAspectFill);
        artwork->setClipsToBounds(true);
        artwork->layer().setCornerRadius(6);
        artwork->setHidden(true);
        scroll->addSubview(artwork);

        object_setIvar(sharedWindow, windowIvars.background, background);
        object_setIvar(sharedWindow, windowIvars.blurredBackground, blurred);
        object_setIvar(sharedWindow, windowIvars.artwork, artwork);
        object_setIvar(sharedWindow, windowIvars.scrollView, scroll);
        object_setIvar(sharedWindow, windowIvars.timeContainer, container);
    }
    return sharedWindow;
}

Id timeContainer()
{
    return object_getIvar(mainWindow(), windowIvars.timeContainer);
}

Id lockController()
{
    if (!sharedController)
        sharedController = send<Id>(send<Id>(lockControllerClass, "alloc"), "init");
    return sharedController;
}

bool isShowing()
{
    return sharedWindow && !cast<View>(sharedWindow)->isHidden();
}

void defineLockWindow()
{
    lockWindowClass = Class::define("CVLockWindow", Window::staticClass());
    windowIvars = { lockWindowClass->addIvar("_background"), lockWindowClass->addIvar("_blurredBackground"),
        lockWindowClass->addIvar("_artwork"), lockWindowClass->addIvar("_scrollView"), lockWindowClass->addIvar("_timeContainer") };
    lockWindowClass->setMethod("background", method<Id(Id)>([](Id self) { return object_getIvar(self, windowIvars.background); }));
    lockWindowClass->setMethod("blurredBackground", method<Id(Id)>([](Id self) { return object_getIvar(self, windowIvars.blurredBackground); }));
    lockWindowClass->setMethod("artwork", method<Id(Id)>([](Id self) { return object_getIvar(self, windowIvars.artwork); }));
}

// MARK: the clock and music page

void showMusic(bool visible)
{
    Id container = timeContainer();
    if (auto music = cast<View>(object_getIvar(container, containerIvars.musicView)))
        music->setHidden(!visible);
    if (auto artwork = cast<View>(object_getIvar(mainWindow(), windowIvars.artwork)))
        artwork->setHidden(!visible);
    if (auto blurred = cast<View>(object_getIvar(mainWindow(), windowIvars.blurredBackground)))
        blurred->setAlpha(visible ? 1 : 0);
}

void defineTimeContainer()
{
    containerClass = Class::define("CVLockTimeContainerView", View::staticClass());
    containerIvars = { containerClass->addIvar("_timeLabel"), containerClass->addIvar("_dateLabel"), containerClass->addIvar("_musicView"),
        containerClass->addIvar("_titleLabel"), containerClass->addIvar("_artistLabel"), containerClass->addIvar("_notificationView") };
    Class* cls = containerClass;
    containerClass->setMethod("initWithFrame:", method<Id(Id, Rect)>([cls](Id self, Rect frame) {
        self = sendSuper<Id>(cls, self, "initWithFrame:", frame);
        auto view = cast<View>(self);
        if (!view)
            return self;
        double width = frame.width(), height = frame.height();
        // The clock at the bottom left, large and thin, the date under it;
        // the music above it, a notification at the top.
        // On a pad the band leaves no room below it, so the clock goes above.
        double clockHeight = std::round(height * 0.15);
        double clockTop = height >= 1000 ? 40 : height - clockHeight - 70;
        auto time = label({ 24, clockTop, width - 48, clockHeight }, Font::thinSystem(clockHeight), Label::Left);
        time->setText("9:41");
        auto date = label({ 26, clockTop + clockHeight, width - 48, 24 }, Font::system(17), Label::Left, 0.8);
        date->setText("TUESDAY 11 MARCH");
        auto music = View::create({ 0, artworkSquare(frame.size).maxY() + 10, width, 48 });
        auto title = label({ 20, 0, width - 40, 26 }, Font::boldSystem(17), Label::Centre);
        auto artist = label({ 20, 26, width - 40, 22 }, Font::system(15), Label::Centre, 0.75);
        music->addSubview(title);
        music->addSubview(artist);
        music->setHidden(true);
        auto notification = View::create({ 16, 30, width - 32, 58 });
        notification->setBackgroundColor(Color::grey(1, 0.18));
        notification->layer().setCornerRadius(10);
        notification->setHidden(true);
        for (auto& part : { Ref<View>(time), Ref<View>(date), music, notification })
            view->addSubview(part);
        object_setIvar(self, containerIvars.timeLabel, time);
        object_setIvar(self, containerIvars.dateLabel, date);
        object_setIvar(self, containerIvars.musicView, music);
        object_setIvar(self, containerIvars.titleLabel, title);
        object_setIvar(self, containerIvars.artistLabel, artist);
        object_setIvar(self, containerIvars.notificationView, notification);
        return self;
    }));
    containerClass->setMethod("changedPlaybackState:", method<void(Id, long)>([](Id, long state) {
        musicPlaying = state != 0;
    }));
    containerClass->setMethod("updateMusicDataWithDictionary:", method<void(Id, Id)>([](Id self, Id dictionary) {
        auto info = cast<Dictionary>(dictionary);
        auto text = [&](const char* key) { return info ? stringValue(info->objectForKey(key)).value_or("") : std::string(); };
        if (auto title = cast<Label>(object_getIvar(self, containerIvars.titleLabel)))
            title->setText(text("title"));
        if (auto artist = cast<Label>(object_getIvar(self, containerIvars.artistLabel)))
            artist->setText(text("artist"));
        auto data = info ? cast<Data>(info->objectForKey("artworkData")) : nullptr;
        if (auto artwork = cast<ImageView>(object_getIvar(mainWindow(), windowIvars.artwork)))
            artwork->setImage(data ? ImageCodec::decode(data->bytes().data(), data->bytes().size()).valueOr(nullptr) : nullptr);
    }));
}

// MARK: the controller

void defineLockController()
{
    lockControllerClass = Class::define("CVLockController", rootClass());
    lockControllerClass->metaclass()->setMethod("sharedInstance", method<Id(Id)>([](Id) { return lockController(); }));
    lockControllerClass->setMethod("showMusicView", method<void(Id)>([](Id) { showMusic(true); }));
    lockControllerClass->setMethod("didRecieveNewNotificationWithBulletin:", method<void(Id, Id)>([](Id, Id bulletin) {
        auto card = cast<View>(object_getIvar(timeContainer(), containerIvars.notificationView));
        if (!card)
            return;
        for (auto subviews = card->subviews(); auto& old : subviews)
            old->removeFromSuperview();
        double width = card->bounds().width();
        auto title = label({ 14, 8, width - 28, 20 }, Font::boldSystem(14), Label::Left);
        title->setText(stringValue(send<Id>(bulletin, "title")).value_or(""));
        auto message = label({ 14, 28, width - 28, 20 }, Font::system(14), Label::Left, 0.9);
        message->setText(stringValue(send<Id>(bulletin, "message")).value_or(""));
        card->addSubview(title);
        card->addSubview(message);
        card->setHidden(false);
    }));
}

void defineAPI()
{
    Class* resources = Class::define("CVResources", rootClass());
    resources->metaclass()->setMethod("lockScreenEnabled", method<bool(Id)>([](Id) { return lockScreenEnabled(); }));
    Class* api = Class::define("CVAPI", rootClass());
    api->metaclass()->setMethod("mainWindow", method<Id(Id)>([](Id) { return mainWindow(); }));
    api->metaclass()->setMethod("mainScrollView", method<Id(Id)>([](Id) { return object_getIvar(mainWindow(), windowIvars.scrollView); }));
}

// MARK: its hooks on the lock-screen process

Slot<void(Id, long, Id)> previousLock;
Slot<void(Id, long, Id)> previousUnlock;
Slot<void(Id, Id)> previousSetNowPlayingInfo;
Slot<void(Id, bool)> previousSetPlaying;
Slot<void(Id, Id, Id, long)> previousAddBulletin;

Id mediaController()
{
    return send<Id>(objc_getClass("SBMediaController"), "sharedInstance");
}

// Its lock screen comes up over the system's; its music page fills itself
// from what plays as it appears, on the next turn of the run loop.
void lockUI(Id self, long source, Id options)
{
    previousLock(self, source, options);
    if (!lockScreenEnabled())
        return;
    send(mainWindow(), "makeKeyAndVisible");
    RunLoop::main().schedule(0, [] {
        if (!isShowing())
            return;
        Id media = mediaController();
        Id info = send<Id>(media, "nowPlayingInfo");
        bool playing = send<bool>(media, "isPlaying");
        if (info)
            send(timeContainer(), "updateMusicDataWithDictionary:", info);
        send(timeContainer(), "changedPlaybackState:", playing ? 1L : 0L);
        if (playing)
            send(lockController(), "showMusicView");
    });
}

void unlockUI(Id self, long source, Id options)
{
    previousUnlock(self, source, options);
    if (sharedWindow)
        send(sharedWindow, "setHidden:", true);
    showMusic(false);
}

void setNowPlayingInfo(Id self, Id info)
{
    previousSetNowPlayingInfo(self, info);
    if (isShowing())
        send(timeContainer(), "updateMusicDataWithDictionary:", info);
}

void setPlaying(Id self, bool playing)
{
    previousSetPlaying(self, playing);
    if (!isShowing())
        return;
    send(timeContainer(), "changedPlaybackState:", playing ? 1L : 0L);
    if (playing)
        send(lockController(), "showMusicView");
}

void addBulletin(Id self, Id observer, Id bulletin, long feed)
{
    previousAddBulletin(self, observer, bulletin, feed);
    if (isShowing())
        send(lockController(), "didRecieveNewNotificationWithBulletin:", bulletin);
}

void loadConvergence()
{
    defineLockWindow();
    defineTimeContainer();
    defineLockController();
    defineAPI();
    MSHookMessageEx(objc_getClass("SBLockScreenManager"), "lockUIFromSource:withOptions:", lockUI, &previousLock);
    MSHookMessageEx(objc_getClass("SBLockScreenManager"), "unlockUIFromSource:withOptions:", unlockUI, &previousUnlock);
    MSHookMessageEx(objc_getClass("SBMediaController"), "setNowPlayingInfo:", setNowPlayingInfo, &previousSetNowPlayingInfo);
    MSHookMessageEx(objc_getClass("SBMediaController"), "setPlaying:", setPlaying, &previousSetPlaying);
    MSHookMessageEx(objc_getClass("SBLockScreenNotificationListController"), "observer:addBulletin:forFeed:", addBulletin, &previousAddBulletin);
}

// Run by the loader's dlopen, after this file's globals above (the slots)
// are initialised: declaration order within one file.
const struct Loading {
    Loading() { loadConvergence(); }
} loading;

}
