#include "hosts/music/MusicClasses.h"

#include "hosts/shared/Glyphs.h"
#include "hosts/shared/HostClass.h"
#include "platform/foundation/Array.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/ValueConversions.h"
#include "platform/runtime/RootClass.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

#include <cmath>
#include <cstdio>
#include <functional>

using namespace platform;

namespace music {

namespace {

// The app's red, as MusicTheme answers it.
Ref<Color> musicRed()
{
    return Color::rgba(1, 45 / 255.0, 85 / 255.0, 1);
}

Ref<Color> detailGrey()
{
    return Color::grey(0.56, 1);
}

using hosts::newView;

template<typename T>
Ref<T> ivar(const Id& owner, const char* name)
{
    return cast<T>(ivarNamed(owner, name));
}

std::string timeText(double seconds, bool negative)
{
    long whole = long(std::max(0.0, std::round(seconds)));
    char text[32];
    std::snprintf(text, sizeof text, "%s%ld:%02ld", negative ? "-" : "", whole / 60, whole % 60);
    return text;
}

// Defines a class of plain views (its state is its instance variables).
Class* viewClass(const char* name, std::initializer_list<const char*> ivars, Class* superclass = View::staticClass())
{
    Class* c = hosts::defineHostClass<View>(name, superclass);
    for (auto* ivarName : ivars)
        hosts::addHostIvar(c, ivarName);
    return c;
}

// MARK: items

// The player's items: plain objects whose answers are their ivars.
Class* mediaItemArtworkClass()
{
    static Class* cls = [] {
        Class* c = Class::define("MPMediaItemArtwork", rootClass());
        hosts::addHostIvar(c, "_imageData");
        hosts::addHostIvar(c, "_image");
        // The artwork as the library stores it; the size asked for is where
        // the device would pick a rendition, and this library keeps one. The
        // screen and the tweaks on it each ask for it: the data is decoded
        // once, on the first request (or by whoever made the artwork), and
        // the image kept, as the device's artwork keeps its image.
        c->setMethod("albumImageWithSize:", method<Id(Id, Size)>([](Id self, Size) {
            if (Id kept = ivarNamed(self, "_image"))
                return kept;
            auto data = cast<Data>(ivarNamed(self, "_imageData"));
            Id image = data ? Id(ImageCodec::decode(data->bytes().data(), data->bytes().size()).valueOr(nullptr)) : Id();
            setIvarNamed(self, "_image", image);
            return image;
        }));
        return c;
    }();
    return cls;
}

Class* mediaItemClass()
{
    static Class* cls = [] {
        Class* c = Class::define("MPMediaItem", rootClass());
        const Ivar* artwork = hosts::addHostIvar(c, "_artwork");
        c->setMethod("artwork", hosts::ivarGetter(artwork));
        return c;
    }();
    return cls;
}

Class* radioArtworkClass()
{
    static Class* cls = [] {
        Class* c = Class::define("RadioArtwork", rootClass());
        c->setMethod("URL", hosts::ivarGetter(hosts::addHostIvar(c, "_URL")));
        return c;
    }();
    return cls;
}

Class* radioArtworkCollectionClass()
{
    static Class* cls = [] {
        Class* c = Class::define("RadioArtworkCollection", rootClass());
        const Ivar* artwork = hosts::addHostIvar(c, "_artwork");
        c->setMethod("bestArtworkForPointSize:", method<Id(Id, Size)>([artwork](Id self, Size) { return self && artwork ? self->ivarValue(artwork->index()) : Id(); }));
        return c;
    }();
    return cls;
}

Class* radioTrackClass()
{
    static Class* cls = [] {
        Class* c = Class::define("RadioTrack", rootClass());
        c->setMethod("artworkCollection", hosts::ivarGetter(hosts::addHostIvar(c, "_artworkCollection")));
        return c;
    }();
    return cls;
}

// MARK: playback controls

Class* detailSliderClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<Slider>("MPDetailSlider", Slider::staticClass());
        for (auto* name : { "_currentTimeLabel", "_currentTimeInverseLabel", "_thumbImageView" })
            hosts::addHostIvar(c, name);
        c->setMethod("initWithFrame:", method<Id(Id, Rect)>([c](Id self, Rect frame) {
            self = sendSuper<Id>(c, self, "initWithFrame:", frame);
            auto slider = cast<Slider>(self);
            send(self, "_setStockTrackImages");
            slider->setThumbImage(hosts::Glyphs::musicScrubberThumb(), 0);
            for (auto* name : { "_currentTimeLabel", "_currentTimeInverseLabel" }) {
                auto label = Label::create({});
                label->setFont(Font::system(10));
                label->setTextColor(detailGrey());
                slider->addSubview(label);
                setIvarNamed(self, name, label);
            }
            if (auto current = ivar<Label>(self, "_currentTimeLabel"))
                current->setTextAlignment(Label::Right);
            setIvarNamed(self, "_thumbImageView", ivarNamed(self, "_thumbView"));
            return self;
        }));
        // Both halves of the track are the same faint line; only the
        // playhead shows the position. Set through the slider's own setters
        // at every new item, as the device's slider redraws its track then.
        c->setMethod("_setStockTrackImages", method<void(Id)>([](Id self) {
            send(self, "setMinimumTrackImage:forState:", Id(hosts::Glyphs::musicProgressTrack()), 0L);
            send(self, "setMaximumTrackImage:forState:", Id(hosts::Glyphs::musicProgressTrack()), 0L);
        }));
        // The times sit outside the track's two ends, on its line. The
        // playhead is drawn at the left of the thumb image, so the thumb is
        // moved to put the playhead on the position.
        c->setMethod("layoutSubviews", method<void(Id)>([c](Id self) {
            sendSuper<void>(c, self, "layoutSubviews");
            auto slider = cast<Slider>(self);
            if (!slider)
                return;
            double width = slider->bounds().width();
            double middle = slider->bounds().height() / 2;
            if (auto current = ivar<Label>(self, "_currentTimeLabel"))
                current->setFrame({ -44, middle - 6, 40, 12 });
            if (auto inverse = ivar<Label>(self, "_currentTimeInverseLabel"))
                inverse->setFrame({ width + 4, middle - 6, 40, 12 });
            if (auto thumb = ivar<View>(self, "_thumbView"); thumb && thumb->frame().width() != 15) {
                Rect frame = thumb->frame();
                thumb->setFrame({ frame.midX() - 3, frame.y(), frame.width(), frame.height() });
            }
        }));
        c->setMethod("setTimes:", method<void(Id, Size)>([](Id self, Size times) {
            send(self, "_setStockTrackImages");
            if (auto current = ivar<Label>(self, "_currentTimeLabel"))
                current->setText(timeText(times.width, false));
            if (auto inverse = ivar<Label>(self, "_currentTimeInverseLabel"))
                inverse->setText(timeText(times.height - times.width, true));
            if (auto slider = cast<Slider>(self)) {
                slider->setMaximumValue(std::max(1.0, times.height));
                slider->setValue(times.width);
            }
        }));
        return c;
    }();
    return cls;
}

Class* volumeSliderClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<Slider>("MusicNowPlayingVolumeSlider", Slider::staticClass());
        c->setMethod("initWithFrame:", method<Id(Id, Rect)>([c](Id self, Rect frame) {
            self = sendSuper<Id>(c, self, "initWithFrame:", frame);
            auto slider = cast<Slider>(self);
            slider->setMinimumValueImage(hosts::Glyphs::speakerQuiet()->withRenderingMode(Image::RenderingMode::AlwaysTemplate));
            slider->setMaximumValueImage(hosts::Glyphs::speakerLoud()->withRenderingMode(Image::RenderingMode::AlwaysTemplate));
            for (auto* name : { "_minValueImageView", "_maxValueImageView" })
                send(ivarNamed(self, name), "setTintColor:", Id(detailGrey()));
            slider->setThumbImage(hosts::Glyphs::volumeThumb(), 0);
            slider->setValue(0.6);
            send(self, "_updateTrackTintForVolumeControlAvailability");
            return self;
        }));
        // The device greys the track out while the route has no volume of its
        // own; here the route always has one.
        c->setMethod("_updateTrackTintForVolumeControlAvailability", method<void(Id)>([](Id self) {
            send(self, "setMinimumTrackImage:forState:", Id(hosts::Glyphs::musicVolumeElapsedTrack()), 0L);
            send(self, "setMaximumTrackImage:forState:", Id(hosts::Glyphs::musicVolumeRemainingTrack()), 0L);
            for (auto* name : { "_minTrackView", "_maxTrackView" })
                send(send<Id>(ivarNamed(self, name), "layer"), "setCornerRadius:", 1.5);
        }));
        return c;
    }();
    return cls;
}

Class* transportButtonClass()
{
    static Class* cls = hosts::defineHostClass<Button>("MPTransportButton", Button::staticClass());
    return cls;
}

// A system button: without a title colour of its own its title takes its
// tint, and without a tint the window's, the app's red.
Class* buttonClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<Button>("MPButton", Button::staticClass());
        c->setMethod("initWithFrame:", method<Id(Id, Rect)>([c](Id self, Rect frame) {
            self = sendSuper<Id>(c, self, "initWithFrame:", frame);
            if (auto button = cast<Button>(self))
                button->setButtonType(Button::Type::System);
            return self;
        }));
        return c;
    }();
    return cls;
}

// Its buttons get their black tint once, as they are made and before they
// are inside the controls; the host tints them no more after that.
Class* transportControlsClass()
{
    static Class* cls = [] {
        Class* c = viewClass("MusicNowPlayingTransportControls", { "_previousButton", "_playButton", "_nextButton" });
        c->setMethod("initWithFrame:", method<Id(Id, Rect)>([c](Id self, Rect frame) {
            self = sendSuper<Id>(c, self, "initWithFrame:", frame);
            const std::pair<const char*, Ref<Image>> parts[] = {
                { "_previousButton", hosts::Glyphs::previousTrack() },
                { "_playButton", hosts::Glyphs::pause() },
                { "_nextButton", hosts::Glyphs::nextTrack() },
            };
            for (auto& [name, glyph] : parts) {
                auto button = cast<Button>(newView(transportButtonClass()));
                button->setImage(glyph->withRenderingMode(Image::RenderingMode::AlwaysTemplate), 0);
                send(Id(button), "setTintColor:", Color::black());
                send(self, "addSubview:", Id(button));
                setIvarNamed(self, name, button);
            }
            return self;
        }));
        c->setMethod("layoutSubviews", method<void(Id)>([](Id self) {
            auto view = cast<View>(self);
            double width = view->bounds().width();
            double height = view->bounds().height();
            const char* names[] = { "_previousButton", "_playButton", "_nextButton" };
            for (int i = 0; i < 3; ++i) {
                if (auto button = ivar<View>(self, names[i]))
                    button->setFrame({ width / 2 + (i - 1) * width / 3.2 - 30, 0, 60, height });
            }
        }));
        return c;
    }();
    return cls;
}

// A button of the app's red; `titleFollowsTint`: its title takes the
// button's tint, with no colour of its own.
Id textButton(const char* title, Rect frame, bool titleFollowsTint = false)
{
    auto button = cast<Button>(newView(buttonClass(), frame));
    button->setTitle(String::make(title), 0);
    if (titleFollowsTint)
        button->setButtonType(Button::Type::System);
    else
        send(Id(button), "setTitleColor:forState:", send<Id>(objc_getClass("MusicTheme"), "tintColor"), 0L);
    send(Id(button), "setTintColor:", send<Id>(objc_getClass("MusicTheme"), "tintColor"));
    return button;
}

using PlacePart = std::function<void(const char*, Rect)>;

// From the top: the progress slider with its times, room for the titles
// (the controller's), the transport, the volume, the buttons. A pad's
// portrait screen keeps the rows in a column of its own width, with the
// progress track as wide as that column.
void layoutRows(double width, double height, const PlacePart& place)
{
    double inset = isPad() ? (width - padColumnWidth) / 2 : 0;
    double row = std::min(1.0, height / controlRowsHeight);
    if (isPad())
        place("_progressControl", { inset, 6, padColumnWidth, 23 });
    else
        place("_progressControl", { 48, -6, width - 96, 23 });
    // On a short screen the rows close up from the bottom rather than run
    // into each other.
    double buttons = std::min(height - 26, 160 * row);
    double volume = std::min(128 * row + 2, buttons - 28);
    double transport = std::min(86 * row, volume - 40);
    place("_transportControls", { inset, transport, width - 2 * inset, 40 });
    place("_volumeSlider", { inset + 26, volume, width - 2 * inset - 52, 28 });
    place("_repeatButton", { inset + 12, buttons, 60, 22 });
    place("_createButton", { width / 2 - 30, buttons, 60, 22 });
    place("_shuffleButton", { width - inset - 72, buttons, 60, 22 });
    place("_infoButton", { width - inset - 40, transport + 8, 24, 24 });
}

// A pad's landscape screen has room under the cover for one low bar only,
// laid out like a desktop player's: the transport on the left with repeat
// and create under it, the titles (the controller's) over the progress
// slider in the middle, the volume on the right with shuffle under it.
void layoutPadBar(double width, const PlacePart& place)
{
    double middle = (width - padBarProgressWidth) / 2;
    place("_transportControls", { 16, 2, padBarSideWidth, 40 });
    place("_infoButton", { padBarSideWidth + 16, 10, 24, 24 });
    place("_repeatButton", { 16, 48, 60, 22 });
    place("_createButton", { padBarSideWidth - 44, 48, 60, 22 });
    place("_progressControl", { middle, 46, padBarProgressWidth, 23 });
    place("_volumeSlider", { width - 16 - padBarSideWidth, 6, padBarSideWidth, 28 });
    place("_shuffleButton", { width - 76, 48, 60, 22 });
}

// The lower half of the screen. Its order, which other code may rely on:
//   initWithFrame:    clear background; each part made through alloc and
//                     initWithFrame:, so the sliders set their track images
//                     through their setters; the volume slider then asks
//                     _updateTrackTintForVolumeControlAvailability
//   layoutSubviews    at every display pass after a change; the parts' own
//                     layouts follow (the sliders place their tracks, thumb
//                     and value images there)
//   setTimes: on the progress slider for each new item (from the
//                     controller's _updateForCurrentItemAnimated:), which
//                     sets its track images again through its setters
Class* playbackControlsClass()
{
    static Class* cls = [] {
        Class* c = viewClass("MusicNowPlayingPlaybackControlsView",
            { "_transportControls", "_progressControl", "_volumeSlider", "_createButton", "_infoButton", "_repeatButton", "_shuffleButton" });
        c->setMethod("initWithFrame:", method<Id(Id, Rect)>([c](Id self, Rect frame) {
            self = sendSuper<Id>(c, self, "initWithFrame:", frame);
            cast<View>(self)->setBackgroundColor(Color::clear());
            auto add = [&](const char* name, Id part) {
                send(self, "addSubview:", part);
                setIvarNamed(self, name, part);
            };
            add("_progressControl", newView(detailSliderClass()));
            add("_transportControls", newView(transportControlsClass()));
            add("_volumeSlider", newView(volumeSliderClass()));
            add("_repeatButton", textButton("Repeat", {}));
            add("_createButton", textButton("Create", {}, true));
            add("_shuffleButton", textButton("Shuffle", {}));
            auto info = cast<Button>(newView(buttonClass()));
            info->setImage(hosts::Glyphs::infoGlyph()->withRenderingMode(Image::RenderingMode::AlwaysTemplate), 0);
            send(Id(info), "setTintColor:", Color::black());
            add("_infoButton", info);
            return self;
        }));
        c->setMethod("layoutSubviews", method<void(Id)>([](Id self) {
            auto view = cast<View>(self);
            auto place = [&](const char* name, Rect frame) {
                if (auto part = ivar<View>(self, name))
                    part->setFrame(frame);
            };
            double width = view->bounds().width();
            if (isPad() && width >= padBarWidth)
                layoutPadBar(width, place);
            else
                layoutRows(width, view->bounds().height(), place);
        }));
        return c;
    }();
    return cls;
}

// The stars are set by _updateImageViewsForRatingAnimated:, which init and
// every setRating: send; layoutSubviews runs at the display pass after a
// layout was asked for (the controller asks when it shows the rating).
Class* ratingControlClass()
{
    static Class* cls = [] {
        Class* c = viewClass("MPURatingControl", { "_imageViews" });
        hosts::addHostIvar(c, "_rating");
        c->setMethod("initWithFrame:", method<Id(Id, Rect)>([c](Id self, Rect frame) {
            self = sendSuper<Id>(c, self, "initWithFrame:", frame);
            std::vector<Id> stars;
            for (int i = 0; i < 5; ++i) {
                auto star = ImageView::create(Rect { double(i) * 24, 0, 20, 20 });
                star->setContentMode(4);
                send(self, "addSubview:", Id(star));
                stars.push_back(star);
            }
            setIvarNamed(self, "_imageViews", Array::make(std::move(stars)));
            send(self, "_updateImageViewsForRatingAnimated:", false);
            return self;
        }));
        c->setMethod("setRating:", method<void(Id, long)>([](Id self, long rating) {
            setIvarNamed(self, "_rating", Number::make(rating));
            send(self, "_updateImageViewsForRatingAnimated:", false);
        }));
        c->setMethod("_updateImageViewsForRatingAnimated:", method<void(Id, bool)>([](Id self, bool) {
            long rating = integerValue(ivarNamed(self, "_rating"));
            auto stars = cast<Array>(ivarNamed(self, "_imageViews"));
            for (size_t i = 0; stars && i < stars->count(); ++i) {
                if (auto star = cast<ImageView>(stars->objectAtIndex(i)))
                    star->setImage(long(i) < rating ? hosts::Glyphs::filledStar() : hosts::Glyphs::emptyStar());
            }
        }));
        c->setMethod("layoutSubviews", method<void(Id)>([](Id) {}));
        return c;
    }();
    return cls;
}

// init sends setExplicitImage: with the app's badge; setTitle:detail:explicit:
// shows or hides the badge and asks for a layout, whose layoutSubviews
// places the badge after the title.
Class* titlesViewClass()
{
    static Class* cls = [] {
        Class* c = viewClass("MusicNowPlayingTitlesView", { "_titleLabel", "_detailLabel", "_explicitImageView" });
        c->setMethod("initWithFrame:", method<Id(Id, Rect)>([c](Id self, Rect frame) {
            self = sendSuper<Id>(c, self, "initWithFrame:", frame);
            auto title = Label::create({});
            title->setFont(Font::boldSystem(15));
            title->setTextAlignment(Label::Centre);
            auto detail = Label::create({});
            detail->setFont(Font::system(13));
            detail->setTextAlignment(Label::Centre);
            detail->setTextColor(detailGrey());
            auto badge = ImageView::create(Rect {});
            badge->setHidden(true);
            for (auto& [name, part] : { std::pair<const char*, Ref<View>> { "_titleLabel", title }, { "_detailLabel", detail }, { "_explicitImageView", badge } }) {
                send(self, "addSubview:", Id(part));
                setIvarNamed(self, name, part);
            }
            send(self, "setExplicitImage:", hosts::Glyphs::explicitBadgeGrey());
            return self;
        }));
        c->setMethod("setExplicitImage:", method<void(Id, Id)>([](Id self, Id image) {
            if (auto badge = ivar<ImageView>(self, "_explicitImageView"))
                badge->setImage(cast<Image>(image));
        }));
        c->setMethod("setTitle:detail:explicit:", method<void(Id, Id, Id, bool)>([](Id self, Id title, Id detail, bool isExplicit) {
            if (auto label = ivar<Label>(self, "_titleLabel"))
                label->setText(stringValue(title).value_or(""));
            if (auto label = ivar<Label>(self, "_detailLabel"))
                label->setText(stringValue(detail).value_or(""));
            if (auto badge = ivar<View>(self, "_explicitImageView"))
                badge->setHidden(!isExplicit);
            cast<View>(self)->setNeedsLayout();
        }));
        c->setMethod("layoutSubviews", method<void(Id)>([](Id self) {
            auto view = cast<View>(self);
            double width = view->bounds().width();
            auto title = ivar<Label>(self, "_titleLabel");
            if (title)
                title->setFrame({ 20, 0, width - 40, 20 });
            if (auto detail = ivar<Label>(self, "_detailLabel"))
                detail->setFrame({ 10, 22, width - 20, 18 });
            if (auto badge = ivar<View>(self, "_explicitImageView")) {
                double textWidth = title ? std::min(width - 40, title->font()->widthOf(title->text())) : 0;
                badge->setFrame({ width / 2 + textWidth / 2 + 4, 4, 12, 12 });
            }
        }));
        return c;
    }();
    return cls;
}

// Darkens the foot of the artwork so the controls read over a light cover.
Class* vignetteClass()
{
    static Class* cls = [] {
        Class* c = viewClass("MPUVignetteBackgroundView", { "_imageView" });
        c->setMethod("initWithFrame:", method<Id(Id, Rect)>([c](Id self, Rect frame) {
            self = sendSuper<Id>(c, self, "initWithFrame:", frame);
            auto image = ImageView::create(Rect { 0, 0, frame.width(), frame.height() });
            image->setImage(hosts::Glyphs::vignette());
            image->setAutoresizingMask(2 | 16);
            send(self, "addSubview:", Id(image));
            setIvarNamed(self, "_imageView", image);
            cast<View>(self)->setUserInteractionEnabled(false);
            return self;
        }));
        return c;
    }();
    return cls;
}

Class* contentViewClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<ImageView>("MusicNowPlayingItemContentView", ImageView::staticClass());
        c->setMethod("initWithFrame:", method<Id(Id, Rect)>([c](Id self, Rect frame) {
            self = sendSuper<Id>(c, self, "initWithFrame:", frame);
            auto view = cast<ImageView>(self);
            view->setContentMode(2);
            view->setClipsToBounds(true);
            view->setUserInteractionEnabled(true);
            view->setBackgroundColor(Color::grey(0.9, 1));
            return self;
        }));
        return c;
    }();
    return cls;
}

Class* musicThemeClass()
{
    static Class* cls = [] {
        Class* c = Class::define("MusicTheme", rootClass());
        c->metaclass()->setMethod("tintColor", method<Id(Id)>([](Id) { return Id(musicRed()); }));
        return c;
    }();
    return cls;
}

}

Class* avItemClass()
{
    static Class* cls = [] {
        Class* c = Class::define("MPAVItem", rootClass());
        for (auto* name : { "artworkImageData", "mediaItem", "title", "artist", "album" })
            c->setMethod(name, hosts::ivarGetter(hosts::addHostIvar(c, (std::string("_") + name).c_str())));
        for (auto* name : { "_persistentID", "_duration", "_rating", "_explicit" })
            hosts::addHostIvar(c, name);
        // The unsigned 64-bit identifier travels in a long, as the runtime carries it.
        c->setMethod("persistentID", method<long(Id)>([](Id self) { return integerValue(ivarNamed(self, "_persistentID")); }));
        c->setMethod("duration", method<double(Id)>([](Id self) { return doubleValue(ivarNamed(self, "_duration")); }));
        c->setMethod("rating", method<long(Id)>([](Id self) { return integerValue(ivarNamed(self, "_rating")); }));
        c->setMethod("isExplicitTrack", method<bool(Id)>([](Id self) { return boolValue(ivarNamed(self, "_explicit")); }));
        mediaItemClass();
        mediaItemArtworkClass();
        return c;
    }();
    return cls;
}

Class* radioItemClass()
{
    static Class* cls = [] {
        Class* c = Class::define("MPRadioAVItem", avItemClass());
        c->setMethod("radioTrack", hosts::ivarGetter(hosts::addHostIvar(c, "_radioTrack")));
        radioTrackClass();
        radioArtworkCollectionClass();
        radioArtworkClass();
        return c;
    }();
    return cls;
}

Class* applicationClass()
{
    static Class* cls = hosts::defineHostClass<Application>("MusicApplication", Application::staticClass());
    return cls;
}

void registerClasses()
{
    applicationClass();
    musicThemeClass();
    avItemClass();
    radioItemClass();
    detailSliderClass();
    volumeSliderClass();
    transportButtonClass();
    buttonClass();
    transportControlsClass();
    playbackControlsClass();
    ratingControlClass();
    titlesViewClass();
    vignetteClass();
    contentViewClass();
    flipsideClass();
    nowPlayingControllerClass();
}

}
