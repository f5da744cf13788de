// MusicFlipsideTracksViewController: the album's track list behind the
// artwork (two taps on it). The now-playing controller hands it the playing
// item ("_item") after init, then sends viewWillAppear:, puts the view on
// the window and sends viewDidAppear:; on the way back viewWillDisappear:,
// the view goes, viewDidDisappear:. The list's bar ("MusicFlipsideBar")
// holds the segmented control ("_segmentedControl") and, in its
// "__backgroundView", the bar's shade and its bottom hairline.
#include "hosts/music/MusicClasses.h"

#include "hosts/music/MusicLibrary.h"
#include "hosts/shared/Glyphs.h"
#include "hosts/shared/HostClass.h"
#include "platform/foundation/String.h"
#include "platform/foundation/ValueConversions.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace platform;

namespace music {

namespace {

// Builds the track-list screen in a single pass when the controller's view loads. loadView reads
// the item from the controller, albumTracks turns it into rows, and the frames are then worked out
// from the top down: bar space, album header, one row per track. The bar goes in last, and the
// finished view is handed to the controller. The helpers keep no state apart from the two class
// objects, each defined once on first use; what outlives the build sits in instance variables on
// the controller and the bar.
constexpr double barHeight = 64;
constexpr double headerHeight = 96;
constexpr double rowHeight = 44;

// Asks MusicTheme by message at each use, so the colour follows whatever tintColor answers while
// the screen is being built. The class has to be registered before the view loads.
Ref<Color> appTint()
{
    return cast<Color>(send<Id>(objc_getClass("MusicTheme"), "tintColor"));
}

Ref<Color> secondaryGrey()
{
    return Color::grey(0.56, 1);
}

Ref<View> hairline(Rect frame)
{
    auto line = View::create(frame);
    line->setBackgroundColor(Color::grey(0.78, 1));
    return line;
}

Ref<Label> label(Rect frame, const std::string& text, Ref<Font> font, Ref<Color> colour, Label::Alignment alignment = Label::Left)
{
    auto made = Label::create(frame, text);
    made->setFont(std::move(font));
    made->setTextColor(std::move(colour));
    made->setTextAlignment(alignment);
    return made;
}

// Rounds to whole seconds before splitting, so 59.6 gives 1:00 and not 0:60. Negative lengths
// become 0:00, and there is no hours field: 3725 gives 62:05.
std::string minutesAndSeconds(double seconds)
{
    long whole = long(std::max(0.0, std::round(seconds)));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

Class* flipsideBarClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<View>("MusicFlipsideBar", View::staticClass());
        hosts::addHostIvar(c, "__backgroundView");
        return c;
    }();
    return cls;
}

// "Tracks" chosen, "Album" not, in the app's tint.
Ref<View> segmentedControl(double width)
{
    // Centred in the bar: a width of 320 puts it at x 70, ending at 250. Each half is 90 wide.
    auto control = View::create({ width / 2 - 90, 27, 180, 29 });
    // The chosen half is a square-cornered fill; clipping cuts it to the control's rounded
    // corners.
    control->setClipsToBounds(true);
    control->layer().setCornerRadius(4.5);
    control->layer().setBorderWidth(1);
    control->layer().setBorderColor(appTint());
    auto chosen = View::create({ 0, 0, 90, 29 });
    chosen->setBackgroundColor(appTint());
    control->addSubview(chosen);
    control->addSubview(label({ 0, 0, 90, 29 }, "Tracks", Font::system(13), Color::white(), Label::Centre));
    control->addSubview(label({ 90, 0, 90, 29 }, "Album", Font::system(13), appTint(), Label::Centre));
    return control;
}

// Besides making the bar, this stores the segmented control on the controller, not on the bar, so
// it needs a controller whose class has "_segmentedControl".
Ref<View> bar(const Id& controller, double width)
{
    // Made through alloc and initWithFrame: on the runtime class, so the object is a
    // MusicFlipsideBar and not a plain View.
    auto made = cast<View>(send<Id>(send<Id>(flipsideBarClass(), "alloc"), "initWithFrame:", Rect { 0, 0, width, barHeight }));
    auto backdrop = View::create(made->bounds());
    auto shade = View::create(made->bounds());
    shade->setBackgroundColor(Color::grey(0.97, 1));
    backdrop->addSubview(shade);
    backdrop->addSubview(hairline({ 0, barHeight - 0.5, width, 0.5 }));
    // The backdrop goes in before the segments so that it lies behind them.
    made->addSubview(backdrop);
    setIvarNamed(Id(made), "__backgroundView", Id(backdrop));
    auto segments = segmentedControl(width);
    made->addSubview(segments);
    setIvarNamed(controller, "_segmentedControl", Id(segments));
    return made;
}

// What one row shows; `playing` picks both the title's colour and the speaker in place of the
// number.
struct ListedTrack {
    std::string title;
    double duration;
    bool playing;
};

// The playing item's album as the device's music library holds it, in the
// library's order; an item the library does not know is its album alone.
std::vector<ListedTrack> albumTracks(const Id& item, const std::string& album)
{
    // A null item gives an empty title and zeros, so the list still gets one row.
    std::string title = stringValue(send<Id>(item, "title")).value_or("");
    double duration = item ? send<double>(item, "duration") : 0;
    long persistentID = item ? send<long>(item, "persistentID") : 0;
    std::vector<ListedTrack> tracks;
    bool playingListed = false;
    if (!album.empty()) {
        for (auto& track : libraryTracks()) {
            if (track.album != album)
                continue;
            // The library's identifier is cast to long because the item answers its own that way;
            // large unsigned values then compare equal as the same signed number.
            bool playing = long(track.persistentID) == persistentID;
            playingListed = playingListed || playing;
            tracks.push_back({ track.title, track.duration, playing });
        }
    }
    // The result is never empty and always has a playing row. If ten library tracks share the
    // album's name but none has the item's identifier, the item is added after them as the
    // eleventh.
    if (!playingListed)
        tracks.push_back({ title, duration, true });
    return tracks;
}

}

Class* flipsideClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<ViewController>("MusicFlipsideTracksViewController", ViewController::staticClass());
        hosts::addHostIvar(c, "_segmentedControl");
        hosts::addHostIvar(c, "_item");
        // The album of the playing item: its artwork and names at the top,
        // then its tracks, the playing one marked in the app's tint.
        c->setMethod("loadView", method<void(Id)>([](Id self) {
            // The whole screen as the app shows it, which is its window's
            // bounds: a pad's turns with it.
            Window* window = Application::shared()->keyWindow();
            auto view = View::create(Rect { {}, window ? window->bounds().size : screenSize(1) });
            double width = view->bounds().width();
            view->setBackgroundColor(Color::white());
            // Read only here, so the item must be set before the view loads; setting another later
            // does not rebuild the list.
            Id item = ivarNamed(self, "_item");
            std::string playing = stringValue(send<Id>(item, "title")).value_or("");
            std::string album = stringValue(send<Id>(item, "album")).value_or("");
            auto tracks = albumTracks(item, album);
            double total = 0;
            for (auto& track : tracks)
                total += track.duration;

            // The 72-point cover with 12 points above and below fills the 96-point header exactly.
            auto artwork = ImageView::create(Rect { 12, barHeight + 12, 72, 72 });
            artwork->setContentMode(2);
            artwork->setClipsToBounds(true);
            artwork->setBackgroundColor(Color::grey(0.9, 1));
            artwork->setImage(cast<Image>(send<Id>(send<Id>(send<Id>(item, "mediaItem"), "artwork"), "albumImageWithSize:", Size { 320, 320 })));
            view->addSubview(artwork);
            double textX = 96;
            std::string artist = stringValue(send<Id>(item, "artist")).value_or("");
            // An item without an album name is headed by its own title.
            view->addSubview(label({ textX, barHeight + 16, width - textX - 12, 20 }, album.empty() ? playing : album, Font::boldSystem(15), Color::black()));
            view->addSubview(label({ textX, barHeight + 38, width - textX - 12, 18 }, artist, Font::system(13), Color::black()));
            char summary[48];
            // Minutes are rounded from the summed seconds, and the noun is tested on the same
            // rounded value so the two agree: tracks of 200 and 250 seconds give 7.5, shown as "2
            // Songs, 8 Mins".
            std::snprintf(summary, sizeof summary, "%zu %s, %ld %s", tracks.size(), tracks.size() == 1 ? "Song" : "Songs", long(std::round(total / 60)),
                std::round(total / 60) == 1 ? "Min" : "Mins");
            view->addSubview(label({ textX, barHeight + 60, width - textX - 12, 16 }, summary, Font::system(12), secondaryGrey()));
            // The first row starts at 64 + 96 = 160; the header's hairline takes the half point
            // above it.
            double y = barHeight + headerHeight;
            view->addSubview(hairline({ 0, y - 0.5, width, 0.5 }));

            // Counts the playing row too, though it shows no number: with the second of three
            // playing, the rows read 1, speaker, 3.
            int number = 1;
            for (auto& track : tracks) {
                Ref<Color> colour = track.playing ? appTint() : Color::black();
                if (track.playing) {
                    auto speaker = ImageView::create(Rect { 14, y + 13, 20, 18 });
                    speaker->setContentMode(4);
                    // Template rendering lets the tint set below colour the glyph.
                    speaker->setImage(hosts::Glyphs::speakerLoud()->withRenderingMode(Image::RenderingMode::AlwaysTemplate));
                    speaker->setTintColor(appTint());
                    view->addSubview(speaker);
                } else {
                    view->addSubview(label({ 8, y, 26, rowHeight }, std::to_string(number), Font::system(15), secondaryGrey(), Label::Right));
                }
                // The title ends where the time column begins: at width 320 it spans 44 to 256,
                // and the time 256 to 308.
                view->addSubview(label({ 44, y, width - 44 - 64, rowHeight }, track.title, Font::system(15), colour));
                view->addSubview(label({ width - 64, y, 52, rowHeight }, minutesAndSeconds(track.duration), Font::system(15), secondaryGrey(), Label::Right));
                view->addSubview(hairline({ 44, y + rowHeight - 0.5, width - 44, 0.5 }));
                y += rowHeight;
                ++number;
            }
            // Added last so the bar stays in front of the rest of the view; this call also fills
            // the controller's "_segmentedControl".
            view->addSubview(bar(self, width));
            cast<ViewController>(self)->setView(view);
        }));
        return c;
    }();
    return cls;
}

}
