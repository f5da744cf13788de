/*
 * Builds the media controls as four row views (progress, titles, transport buttons and volume) and
 * stacks them in SystemMediaControlsView. Registering a class fills the file-level
 * instance-variable descriptors, through which the accessors find the subviews, so each view's
 * constructor calls staticClass() before it stores anything. showNowPlaying() takes the
 * information dictionary apart and hands texts, times and the playing flag to the rows. The rows
 * change their labels and images at once and leave frames to the next layout pass.
 * setControlCentreStyle() recolours the finished rows dark and closes the gaps between them.
 */
#include "hosts/springboard/MediaControls.h"

#include "hosts/shared/Glyphs.h"
#include "hosts/shared/HostClass.h"
#include "hosts/springboard/NowPlayingInfo.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "platform/foundation/ValueConversions.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/TextAttributes.h"

#include <algorithm>
#include <cmath>

using namespace platform;
using namespace platform::MethodBinding;

namespace springboard {

namespace {

using hosts::newView;

// Gives null for a null dictionary or for a value that is not a colour, and the callers pass that
// null on to the label.
Ref<Color> attributeColor(const Ref<Dictionary>& attributes)
{
    return attributes ? cast<Color>(attributes->objectForKey(NSForegroundColorAttributeName)) : nullptr;
}

Ref<Dictionary> colorAttributes(Ref<Color> color)
{
    return Dictionary::make({ { NSForegroundColorAttributeName, Id(std::move(color)) } });
}

// "3:07", or "-3:07" for time still to go; hours when there are any.
std::string clockText(double seconds, bool remaining)
{
    // NaN and infinity have to become 0 before the cast, which is undefined for them. Fractions
    // are dropped, so 187.9 counts as 187 and reads "3:07".
    long total = std::isfinite(seconds) && seconds > 0 ? long(std::floor(seconds)) : 0;
    char text[32];
    // 3725 seconds gives 3725 / 3600 = 1 hour, 62 % 60 = 2 minutes and 5 seconds: "1:02:05". The
    // first field is not padded, and the minus sign stays at zero, as "-0:00".
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%s%ld:%02ld:%02ld", remaining ? "-" : "", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%s%ld:%02ld", remaining ? "-" : "", total / 60, total % 60);
    return text;
}

// Null until TitlesView::staticClass() has run, then shared by all its instances. The other
// descriptors below are filled the same way by their own classes.
struct TitlesIvars {
    const Ivar* titleLabel;
    const Ivar* detailLabel;
    const Ivar* explicitImageView;
} titlesIvars;

struct ProgressIvars {
    const Ivar* currentTimeLabel;
    const Ivar* remainingTimeLabel;
    const Ivar* slider;
} progressIvars;

// Left, middle, right. button(index), the glyph array and the layout all count in this order.
const Ivar* transportButtonIvars[3];
const Ivar* volumeSliderIvar;

struct SystemIvars {
    const Ivar* trackInformationView;
    const Ivar* timeInformationView;
    const Ivar* transportControlsView;
    const Ivar* volumeView;
} systemIvars;

// A Slider under its own runtime class name, with no methods added here. Callers therefore treat
// the object as a plain Slider.
Class* detailSliderClass()
{
    static Class* cls = hosts::defineHostClass<Slider>("MPDetailSlider", Slider::staticClass());
    return cls;
}

Class* volumeSliderClass()
{
    static Class* cls = hosts::defineHostClass<Slider>("MPVolumeSlider", Slider::staticClass());
    return cls;
}

}

// MARK: titles

Class* TitlesView::staticClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<TitlesView>("MPUNowPlayingTitlesView", View::staticClass());
        titlesIvars = { hosts::addHostIvar(c, "_titleLabel"), hosts::addHostIvar(c, "_detailLabel"), hosts::addHostIvar(c, "_explicitImageView") };
        // The super call names c rather than the class of self, so the lookup starts above this
        // class even when self belongs to a subclass. The badge view gets its image here, not in
        // the constructor, and layout keeps it hidden while it has none.
        c->setMethod("initWithFrame:", method<Id(Id, Rect)>([c](Id self, Rect frame) {
            self = sendSuper<Id>(c, self, "initWithFrame:", frame);
            send(self, "setExplicitImage:", hosts::Glyphs::explicitBadge());
            return self;
        }));
        c->setMethod("layoutSubviews", command<&TitlesView::layoutSubviews>());
        c->setMethod("explicitImage", method<Id(Id)>([](Id self) {
            auto view = cast<TitlesView>(self);
            auto badge = view ? view->explicitImageView() : nullptr;
            return badge ? Id(badge->image()) : Id();
        }));
        c->setMethod("setExplicitImage:", method<void(Id, Id)>([](Id self, Id image) {
            auto view = cast<TitlesView>(self);
            if (auto badge = view ? view->explicitImageView() : nullptr) {
                badge->setImage(cast<Image>(image));
                // The image's width decides how much room the title gives up, so a new image moves
                // the title too.
                view->setNeedsLayout();
            }
        }));
        c->setMethod("titleTextAttributes", getter<&TitlesView::titleTextAttributes>());
        c->setMethod("setTitleTextAttributes:", setter<&TitlesView::setTitleTextAttributes>());
        c->setMethod("detailTextAttributes", getter<&TitlesView::detailTextAttributes>());
        c->setMethod("setDetailTextAttributes:", setter<&TitlesView::setDetailTextAttributes>());
        c->setMethod("setExplicit:", setter<&TitlesView::setExplicit>());
        return c;
    }();
    return cls;
}

TitlesView::TitlesView()
{
    staticClass();
    setUserInteractionEnabled(false);
    auto title = Label::create({});
    title->setTextAlignment(Label::Centre);
    auto detail = Label::create({});
    detail->setTextAlignment(Label::Centre);
    auto badge = ImageView::create(Rect {});
    badge->setHidden(true);
    addSubview(title);
    addSubview(detail);
    addSubview(badge);
    hosts::setIvarObject(*this, titlesIvars.titleLabel, title);
    hosts::setIvarObject(*this, titlesIvars.detailLabel, detail);
    hosts::setIvarObject(*this, titlesIvars.explicitImageView, badge);
    // These setters reach the labels through the instance variables, so the variables must be
    // filled first. Before that the setters would find no label and skip the fonts and colours.
    setFontSizes(16, 14);
    setTitleTextAttributes(colorAttributes(Color::white()));
    setDetailTextAttributes(colorAttributes(Color::grey(1, 0.62)));
}

Ref<Label> TitlesView::titleLabel() const { return hosts::ivarObject<Label>(*this, titlesIvars.titleLabel); }
Ref<Label> TitlesView::detailLabel() const { return hosts::ivarObject<Label>(*this, titlesIvars.detailLabel); }
Ref<ImageView> TitlesView::explicitImageView() const { return hosts::ivarObject<ImageView>(*this, titlesIvars.explicitImageView); }

void TitlesView::setTitleTextAttributes(Ref<Dictionary> attributes)
{
    // The whole dictionary is kept for the getter, though only its foreground colour is applied to
    // the label.
    m_titleAttributes = std::move(attributes);
    if (auto label = titleLabel())
        label->setTextColor(attributeColor(m_titleAttributes));
}

void TitlesView::setDetailTextAttributes(Ref<Dictionary> attributes)
{
    m_detailAttributes = std::move(attributes);
    if (auto label = detailLabel())
        label->setTextColor(attributeColor(m_detailAttributes));
}

void TitlesView::setTexts(std::string title, std::string artist, std::string album)
{
    if (auto label = titleLabel())
        label->setText(std::move(title));
    m_artist = std::move(artist);
    m_album = std::move(album);
    std::string detail = m_artist;
    if (!m_album.empty())
        detail += (detail.empty() ? "" : " \u2014 ") + m_album;
    if (auto label = detailLabel())
        label->setText(detail);
    // The title's frame is measured from its text, so new text needs a new layout.
    setNeedsLayout();
}

void TitlesView::setExplicit(bool isExplicit)
{
    // Only the flag changes here. The badge is shown or hidden by layoutSubviews, together with
    // the room the title leaves for it.
    m_explicit = isExplicit;
    setNeedsLayout();
}

void TitlesView::setFontSizes(double title, double detail)
{
    if (auto label = titleLabel())
        label->setFont(Font::boldSystem(title));
    if (auto label = detailLabel())
        label->setFont(Font::system(detail));
    setNeedsLayout();
}

// Centres the title and the badge as one group on the upper line and gives the detail text the
// rest of the height, inset by 12 on both sides.
void TitlesView::layoutSubviews()
{
    double width = bounds().width();
    double height = bounds().height();
    auto title = titleLabel();
    auto detail = detailLabel();
    auto badge = explicitImageView();
    // At a height of 46 this is 23.92, rounded to 24, which leaves 22 for the detail line. Taking
    // the remainder there makes the two lines fill the height exactly.
    double titleHeight = std::round(height * 0.52);
    Size badgeSize = badge && badge->image() ? badge->image()->size() : Size();
    bool showBadge = m_explicit && badge && badge->image();
    // The 5 is the space between text and badge. Without a badge the room is 0, so the title is
    // centred alone.
    double badgeRoom = showBadge ? badgeSize.width + 5 : 0;
    if (title) {
        // With width 300, a badge 12 wide and text 100 wide, the room is 17 and the text may take
        // up to 259. The left edge is (300 - 100 - 17) / 2 = 91.5, and the badge runs from 196.5
        // to 208.5, leaving 91.5 on the right as well.
        double textWidth = std::min(title->font()->widthOf(title->text()), std::max(0.0, width - 24 - badgeRoom));
        double left = (width - textWidth - badgeRoom) / 2;
        title->setFrame({ left, 0, textWidth, titleHeight });
        if (badge) {
            badge->setHidden(!showBadge);
            badge->setFrame({ left + textWidth + 5, (titleHeight - badgeSize.height) / 2, badgeSize.width, badgeSize.height });
        }
    }
    if (detail)
        detail->setFrame({ 12, titleHeight, std::max(0.0, width - 24), height - titleHeight });
}

// MARK: progress

Class* ProgressView::staticClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<ProgressView>("MPUChronologicalProgressView", View::staticClass());
        progressIvars = { hosts::addHostIvar(c, "_currentTimeLabel"), hosts::addHostIvar(c, "_remainingTimeLabel"), hosts::addHostIvar(c, "_slider") };
        c->setMethod("layoutSubviews", command<&ProgressView::layoutSubviews>());
        // setTimes limits the position to the stored duration, so on a fresh view, whose duration
        // is 0, a position sent before setTotalDuration: ends up as 0.
        c->setMethod("setCurrentTime:", method<void(Id, double)>([](Id self, double seconds) {
            if (auto view = cast<ProgressView>(self))
                view->setTimes(seconds, view->m_duration);
        }));
        // The stored position is limited again. Going from 200 to 100 seconds at position 150
        // moves it to 100, and a longer duration later does not bring 150 back.
        c->setMethod("setTotalDuration:", method<void(Id, double)>([](Id self, double seconds) {
            if (auto view = cast<ProgressView>(self))
                view->setTimes(view->m_current, seconds);
        }));
        return c;
    }();
    return cls;
}

ProgressView::ProgressView()
{
    staticClass();
    auto current = Label::create({});
    auto remaining = Label::create({});
    remaining->setTextAlignment(Label::Right);
    for (auto& label : { current, remaining }) {
        label->setFont(Font::system(11));
        label->setTextColor(Color::grey(1, 0.62));
        addSubview(label);
    }
    auto slider = newView<Slider>(detailSliderClass());
    slider->setMinimumTrackImage(hosts::Glyphs::scrubberMinimumTrack(), ControlState::Normal);
    slider->setMaximumTrackImage(hosts::Glyphs::scrubberMaximumTrack(), ControlState::Normal);
    slider->setThumbImage(hosts::Glyphs::scrubberThumb(), ControlState::Normal);
    addSubview(slider);
    hosts::setIvarObject(*this, progressIvars.currentTimeLabel, current);
    hosts::setIvarObject(*this, progressIvars.remainingTimeLabel, remaining);
    hosts::setIvarObject(*this, progressIvars.slider, slider);
    // Comes after the instance variables are set, since setTimes finds the labels and slider
    // through them. The labels start as "0:00" and "-0:00".
    setTimes(0, 0);
}

Ref<Label> ProgressView::currentTimeLabel() const { return hosts::ivarObject<Label>(*this, progressIvars.currentTimeLabel); }
Ref<Label> ProgressView::remainingTimeLabel() const { return hosts::ivarObject<Label>(*this, progressIvars.remainingTimeLabel); }
Ref<Slider> ProgressView::slider() const { return hosts::ivarObject<Slider>(*this, progressIvars.slider); }

void ProgressView::setTimes(double current, double duration)
{
    // An unusable duration becomes 0, which also keeps the upper bound of the clamp below from
    // falling under its lower bound, something std::clamp does not allow.
    m_duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    m_current = std::isfinite(current) ? std::clamp(current, 0.0, m_duration) : 0;
    if (auto label = currentTimeLabel())
        label->setText(clockText(m_current, false));
    // At 12.5 of 200 seconds the labels read "0:12" and "-3:07". Each time is rounded down by
    // itself, so the two can add up to one second less than the duration.
    if (auto label = remainingTimeLabel())
        label->setText(clockText(m_duration - m_current, true));
    if (auto scrubber = slider()) {
        // The maximum is at least 1, so the slider keeps a range when the duration is 0. It is set
        // before the value so that the value meets the new range.
        scrubber->setMaximumValue(std::max(m_duration, 1.0));
        scrubber->setValue(m_current);
    }
}

void ProgressView::layoutSubviews()
{
    double width = bounds().width();
    double height = bounds().height();
    constexpr double labelWidth = 42;
    constexpr double margin = 8;
    if (auto label = currentTimeLabel())
        label->setFrame({ margin, 0, labelWidth, height });
    if (auto label = remainingTimeLabel())
        label->setFrame({ width - margin - labelWidth, 0, labelWidth, height });
    // Each side gives up 8 + 42 + 4 = 54, so a width of 320 leaves 212 for the slider. Below 108
    // the width stays at 0 instead of going negative.
    if (auto scrubber = slider())
        scrubber->setFrame({ margin + labelWidth + 4, 0, std::max(0.0, width - 2 * (margin + labelWidth + 4)), height });
}

// MARK: transport

Class* TransportControlsView::staticClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<TransportControlsView>("MPUTransportControlsView", View::staticClass());
        transportButtonIvars[0] = hosts::addHostIvar(c, "_leftButton");
        transportButtonIvars[1] = hosts::addHostIvar(c, "_middleButton");
        transportButtonIvars[2] = hosts::addHostIvar(c, "_rightButton");
        c->setMethod("layoutSubviews", command<&TransportControlsView::layoutSubviews>());
        // _updateTransportControlButtons sends this message for each of the three buttons, so a
        // method that overrides it decides what they show.
        c->setMethod("_setImage:forButton:", method<void(Id, Id, Id)>([](Id, Id image, Id button) {
            if (auto target = cast<Button>(button))
                target->setImage(cast<Image>(image), ControlState::Normal);
        }));
        c->setMethod("_updateTransportControlButtons", method<void(Id)>([](Id self) {
            auto view = cast<TransportControlsView>(self);
            if (!view)
                return;
            // The middle button shows what a press would do: pause while playing, play while
            // paused.
            Ref<Image> images[] = { hosts::Glyphs::previousTrack(), view->isPlaying() ? hosts::Glyphs::pause() : hosts::Glyphs::play(), hosts::Glyphs::nextTrack() };
            for (int index = 0; index < 3; ++index) {
                // A template image is drawn in the button's tint colour instead of its own, which
                // is how the tint from setDarkGlyphs reaches the glyph.
                Ref<Image> image = view->hasDarkGlyphs() ? images[index]->withRenderingMode(Image::RenderingMode::AlwaysTemplate) : images[index];
                send(self, "_setImage:forButton:", image, view->button(index));
            }
        }));
        return c;
    }();
    return cls;
}

TransportControlsView::TransportControlsView()
{
    staticClass();
    // The buttons get no images here. They stay bare until setPlaying or setDarkGlyphs sends the
    // update message.
    for (auto* ivar : transportButtonIvars) {
        auto button = Button::create(Button::Type::Custom);
        addSubview(button);
        hosts::setIvarObject(*this, ivar, button);
    }
}

Ref<Button> TransportControlsView::button(int index) const
{
    // An index outside 0 to 2 gives null, so callers check the result before using it.
    return index >= 0 && index < 3 ? hosts::ivarObject<Button>(*this, transportButtonIvars[index]) : nullptr;
}

void TransportControlsView::setPlaying(bool playing)
{
    // An unchanged value is not skipped, because the first call, setPlaying(false) from the
    // constructor of the whole view, has to load the first glyphs.
    m_playing = playing;
    send(Id::retain(this), "_updateTransportControlButtons");
}

void TransportControlsView::setDarkGlyphs(bool dark)
{
    m_darkGlyphs = dark;
    for (int index = 0; index < 3; ++index) {
        // A null tint removes the button's own colour when the dark style is switched off.
        if (auto target = button(index))
            target->setTintColor(dark ? Color::grey(0.1, 1) : nullptr);
    }
    send(Id::retain(this), "_updateTransportControlButtons");
}

void TransportControlsView::layoutSubviews()
{
    double width = bounds().width();
    double height = bounds().height();
    // The play button in the middle, the others a third of the way out.
    double spacing = std::min(width * 0.29, 110.0);
    // At width 320 the spacing is 92.8, so the centres lie at 67.2, 160 and 252.8, and subtracting
    // 30 centres each 60-wide button there. From a width of about 380 the spacing stays at 110, so
    // the buttons do not drift further apart.
    for (int index = 0; index < 3; ++index) {
        if (auto target = button(index))
            target->setFrame({ width / 2 + (index - 1) * spacing - 30, 0, 60, height });
    }
}

// MARK: volume

Class* VolumeView::staticClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<VolumeView>("MPUMediaControlsVolumeView", View::staticClass());
        volumeSliderIvar = hosts::addHostIvar(c, "_slider");
        c->setMethod("slider", hosts::ivarGetter(volumeSliderIvar));
        c->setMethod("layoutSubviews", command<&VolumeView::layoutSubviews>());
        return c;
    }();
    return cls;
}

VolumeView::VolumeView()
{
    staticClass();
    auto slider = newView<Slider>(volumeSliderClass());
    slider->setMinimumValueImage(hosts::Glyphs::speakerQuiet());
    slider->setMaximumValueImage(hosts::Glyphs::speakerLoud());
    slider->setMinimumTrackImage(hosts::Glyphs::volumeMinimumTrack(), ControlState::Normal);
    slider->setMaximumTrackImage(hosts::Glyphs::volumeMaximumTrack(), ControlState::Normal);
    slider->setThumbImage(hosts::Glyphs::volumeThumb(), ControlState::Normal);
    slider->setValue(0.62);
    addSubview(slider);
    // slider() and layoutSubviews find the slider through this variable, not through the subview
    // list.
    hosts::setIvarObject(*this, volumeSliderIvar, slider);
}

Ref<Slider> VolumeView::slider() const
{
    return hosts::ivarObject<Slider>(*this, volumeSliderIvar);
}

void VolumeView::layoutSubviews()
{
    // A margin of 16 on each side. A view narrower than 32 gets a slider of width 0.
    if (auto volume = slider())
        volume->setFrame({ 16, 0, std::max(0.0, bounds().width() - 32), bounds().height() });
}

// MARK: the whole

Class* SystemMediaControlsView::staticClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<SystemMediaControlsView>("_MPUSystemMediaControlsView", View::staticClass());
        // The getters below are built from these descriptors, so the variables have to be added
        // first.
        systemIvars = { hosts::addHostIvar(c, "_trackInformationView"), hosts::addHostIvar(c, "_timeInformationView"), hosts::addHostIvar(c, "_transportControlsView"), hosts::addHostIvar(c, "_volumeView") };
        c->setMethod("trackInformationView", hosts::ivarGetter(systemIvars.trackInformationView));
        c->setMethod("timeInformationView", hosts::ivarGetter(systemIvars.timeInformationView));
        c->setMethod("transportControlsView", hosts::ivarGetter(systemIvars.transportControlsView));
        c->setMethod("volumeView", hosts::ivarGetter(systemIvars.volumeView));
        c->setMethod("layoutSubviews", command<&SystemMediaControlsView::layoutSubviews>());
        return c;
    }();
    return cls;
}

SystemMediaControlsView::SystemMediaControlsView()
{
    staticClass();
    auto progress = newView<ProgressView>(ProgressView::staticClass());
    auto titles = newView<TitlesView>(TitlesView::staticClass());
    auto transport = newView<TransportControlsView>(TransportControlsView::staticClass());
    auto volume = newView<VolumeView>(VolumeView::staticClass());
    addSubview(progress);
    addSubview(titles);
    addSubview(transport);
    addSubview(volume);
    // The names differ from the local ones: the titles are the track information and the progress
    // row is the time information.
    hosts::setIvarObject(*this, systemIvars.trackInformationView, titles);
    hosts::setIvarObject(*this, systemIvars.timeInformationView, progress);
    hosts::setIvarObject(*this, systemIvars.transportControlsView, transport);
    hosts::setIvarObject(*this, systemIvars.volumeView, volume);
    // Gives the buttons their first glyphs, now that the row is complete.
    transport->setPlaying(false);
}

Ref<TitlesView> SystemMediaControlsView::trackInformationView() const { return hosts::ivarObject<TitlesView>(*this, systemIvars.trackInformationView); }
Ref<ProgressView> SystemMediaControlsView::timeInformationView() const { return hosts::ivarObject<ProgressView>(*this, systemIvars.timeInformationView); }
Ref<TransportControlsView> SystemMediaControlsView::transportControlsView() const { return hosts::ivarObject<TransportControlsView>(*this, systemIvars.transportControlsView); }
Ref<VolumeView> SystemMediaControlsView::volumeView() const { return hosts::ivarObject<VolumeView>(*this, systemIvars.volumeView); }

// Replaces everything shown, so nothing of the previous track stays behind. Null information gives
// empty texts, zero times and no explicit badge, while the playing flag is still applied. The lock
// screen's controller calls this at each now-playing change while it is active.
void SystemMediaControlsView::showNowPlaying(const Ref<Dictionary>& info, bool playing)
{
    // A value that is not text becomes an empty string, and setTexts then leaves out that part of
    // the detail line.
    auto text = [&](const char* key) { return info ? stringValue(info->objectForKey(key)).value_or("") : std::string(); };
    auto seconds = [&](const char* key) { return info ? doubleValue(info->objectForKey(key)) : 0.0; };
    if (auto titles = trackInformationView()) {
        titles->setTexts(text(NowPlayingInfo::title), text(NowPlayingInfo::artist), text(NowPlayingInfo::album));
        titles->setExplicit(info && boolValue(info->objectForKey(NowPlayingInfo::isExplicit)));
    }
    // The position is the one in the dictionary at this call, and no timer here moves it on.
    // setTimes limits it to the duration passed with it.
    if (auto progress = timeInformationView())
        progress->setTimes(seconds(NowPlayingInfo::elapsedTime), seconds(NowPlayingInfo::duration));
    if (auto transport = transportControlsView())
        transport->setPlaying(playing);
}

// Works on the images and labels the constructors have put in place, so it belongs after
// construction. There is no way back to the light style here, since nothing clears m_compact.
void SystemMediaControlsView::setControlCentreStyle()
{
    m_compact = true;
    auto dark = Color::grey(0.1, 1);
    auto soft = Color::grey(0.1, 0.55);
    if (auto titles = trackInformationView()) {
        titles->setTitleTextAttributes(colorAttributes(dark));
        titles->setDetailTextAttributes(colorAttributes(soft));
    }
    // Null passes through, as the progress slider is darkened by the same lambda but is given no
    // images for its ends.
    auto templated = [](const Ref<Image>& image) { return image ? image->withRenderingMode(Image::RenderingMode::AlwaysTemplate) : nullptr; };
    auto darken = [&](const Ref<Slider>& slider) {
        if (!slider)
            return;
        // The template images set below take their colour from this tint.
        slider->setTintColor(dark);
        // The tint first: it would release a track image set before it.
        slider->setMaximumTrackTintColor(Color::grey(0.1, 0.25));
        slider->setMinimumTrackImage(templated(slider->minimumTrackImageForState(ControlState::Normal)), ControlState::Normal);
        slider->setMaximumTrackImage(templated(slider->maximumTrackImageForState(ControlState::Normal)), ControlState::Normal);
        slider->setMinimumValueImage(templated(slider->minimumValueImage()));
        slider->setMaximumValueImage(templated(slider->maximumValueImage()));
    };
    if (auto progress = timeInformationView()) {
        for (auto& label : { progress->currentTimeLabel(), progress->remainingTimeLabel() }) {
            if (label)
                label->setTextColor(soft);
        }
        darken(progress->slider());
        // Only the progress slider's thumb is made a template. The volume slider keeps its thumb
        // image as it was.
        if (auto slider = progress->slider())
            slider->setThumbImage(templated(slider->thumbImageForState(ControlState::Normal)), ControlState::Normal);
    }
    if (auto volume = volumeView())
        darken(volume->slider());
    // Sets the tint and sends the glyphs again as templates, and later play or pause changes keep
    // the dark look through the stored flag.
    if (auto transport = transportControlsView())
        transport->setDarkGlyphs(true);
    // m_compact changes the height and position of all four rows.
    setNeedsLayout();
}

void SystemMediaControlsView::layoutSubviews()
{
    double width = bounds().width();
    double height = bounds().height();
    // Rows of the device's proportions: progress, titles, transport, volume.
    const double shares[] = { 26, 46, 46, 34 };
    double total = 0;
    for (double share : shares)
        total += share;
    // The shares add up to 152, and the 12 stands for three gaps of 4 units. At height 164 a unit
    // is 1 and the rows start at 0, 30, 80 and 130. In the compact style a height of 152 puts them
    // at 0, 26, 72 and 118.
    double unit = height / (total + (m_compact ? 0 : 12));
    double gap = m_compact ? 0 : unit * 4;
    double y = 0;
    // Top to bottom, in the same order as the shares. These plain pointers do not keep the rows
    // alive once the temporary references are gone, so nothing in the loop may release a row.
    View* rows[] = { timeInformationView().get(), trackInformationView().get(), transportControlsView().get(), volumeView().get() };
    for (int index = 0; index < 4; ++index) {
        double rowHeight = shares[index] * unit;
        if (rows[index])
            rows[index]->setFrame({ 0, std::round(y), width, std::round(rowHeight) });
        // y itself is not rounded, only the frames made from it, so rounding errors do not add up
        // down the rows. A missing row still takes its space, and the others keep their places.
        y += rowHeight + gap;
    }
}

}
