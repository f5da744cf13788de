// The lower half of the now-playing screen: the transport, the progress
// slider with its times, the volume slider and the buttons, recoloured with
// the screen's colours. Over the blurred backdrop the times, the empty parts
// of the tracks and the create button show the backdrop itself instead of a
// flat colour, so they read as cut out of the controls' wash.
#include "library/music/PlaybackControlsHooks.h"

#include "library/imaging/BurnTint.h"
#include "library/imaging/SeeThroughColour.h"
#include "library/music/MusicGlobals.h"
#include "library/music/MusicSwitches.h"
#include "library/music/ViewAnimations.h"
#include "library/core/ClassLookup.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Control.h"
#include "platform/ui/Layer.h"

using namespace platform;
using namespace tessaline::core;

namespace tessaline::music {

namespace {

ClassLookup MPTransportButton { "MPTransportButton" };
ClassLookup MusicTheme { "MusicTheme" };

constexpr double colourDuration = 0.2;
constexpr long normalState = ControlState::Normal;
constexpr double trackCornerRadius = 1.5;
// A volume track shorter than this has no room for a rounded patch.
constexpr double smallestVolumeBackdrop = 10;
constexpr double elapsedAlphaOverBackdrop = 0.4;
// A round thumb is 15 points across and gets a disc; any other thumb gets a
// thin bar, shorter in a thumb only 11 points high.
constexpr double discThumbSide = 15;
constexpr double barWidth = 2;
constexpr double shortThumbHeight = 11;

Slot<void(Id)> previousLayoutSubviews;
Slot<void(Id)> previousUpdateTrackTint;
Slot<void(Id, Id, long)> previousSetMinimumTrackImage;
Slot<void(Id, Id, long)> previousSetMaximumTrackImage;

Ref<Color> opaque(const Ref<Color>& colour)
{
    return colour ? colour->withAlpha(1) : nullptr;
}

void sendIfAnswered(const Id& receiver, const char* selector)
{
    if (respondsToSelector(receiver, selector))
        send(receiver, selector);
}

void eachTransportButton(const Id& controls, const char* selector)
{
    auto transport = cast<View>(ivarNamed(controls, "_transportControls"));
    if (!transport)
        return;
    auto buttons = transport->subviews();
    for (auto& button : buttons) {
        if (isKindOfClass(Id(button), MPTransportButton.get()))
            sendIfAnswered(Id(button), selector);
    }
}

// The slider's track image of one kind, the same size, in one flat colour.
void fillTrack(const Id& slider, bool minimum, const Ref<Color>& colour)
{
    auto current = cast<Image>(send<Id>(slider, minimum ? "currentMinimumTrackImage" : "currentMaximumTrackImage"));
    send(slider, minimum ? "setMinimumTrackImage:forState:" : "setMaximumTrackImage:forState:", Id(imaging::filledImageWithColor(current, colour)), normalState);
}

void setLayerCornerRadius(const Id& view, double radius)
{
    send(send<Id>(view, "layer"), "setCornerRadius:", radius);
}

// The part of the backdrop behind an element. The frame is taken in the
// coordinates of `from` (the element's slider, or the controls) and cut
// from the backdrop where it lies on the screen.
Ref<Color> seeThroughColour(const Id& element, const Id& from)
{
    auto origin = cast<View>(from);
    if (!element || !origin || !musicBlurredBGView)
        return Color::clear();
    Rect frame = send<Rect>(element, "frame");
    return imaging::epicColorFromRect(musicBlurredBGView->convertRectFromView(frame, origin.get()), Id(musicBlurredBGView));
}

void dropView(Ref<View>& view)
{
    if (view) {
        view->removeFromSuperview();
        view = nullptr;
    }
}

void showRemainingTracks(const Id& progress, const Id& volume, bool shown)
{
    for (const Id& slider : { progress, volume })
        send(ivarNamed(slider, "_maxTrackView"), "setHidden:", !shown);
}

// A patch standing in for the slider's remaining track, made once the track
// is wide enough, kept under the track's clip view at the track's place.
void placeBackdrop(Ref<View>& backdrop, const Id& slider, double smallestWidth, bool rounded)
{
    auto owner = cast<View>(slider);
    auto clip = cast<View>(ivarNamed(slider, "_maxTrackClipView"));
    auto track = cast<View>(ivarNamed(slider, "_maxTrackView"));
    if (!owner || !clip || !track)
        return;
    // The host moves the playhead for a new item just before the colour
    // update, ahead of its next layout pass: the track is placed first so
    // the patch lands where the track is about to be drawn.
    owner->layoutIfNeeded();
    Rect place = owner->convertRectFromView(track->frame(), clip.get());
    if (!backdrop && place.width() > 0 && place.width() >= smallestWidth) {
        backdrop = View::create();
        if (rounded)
            backdrop->layer().setCornerRadius(trackCornerRadius);
    }
    if (!backdrop)
        return;
    backdrop->setFrame(place);
    if (backdrop->superview() != owner.get())
        owner->insertSubviewBelow(backdrop, clip.get());
}

// The coloured mark inside the progress thumb: a disc filling the round
// thumb, a thin bar in the others. Rebuilt only when the thumb's shape
// changes between the two.
void markThumb(const Id& progress)
{
    auto thumb = cast<View>(ivarNamed(progress, "_thumbImageView"));
    if (!thumb)
        return;
    Size size = thumb->frame().size;
    if (size.width == discThumbSide) {
        if (scrubThumbView && scrubThumbView->frame().width() != discThumbSide)
            dropView(scrubThumbView);
        if (!scrubThumbView) {
            scrubThumbView = View::create({ 0, 0, discThumbSide, discThumbSide });
            scrubThumbView->setClipsToBounds(true);
            scrubThumbView->layer().setCornerRadius(discThumbSide / 2);
        }
    } else {
        if (scrubThumbView && scrubThumbView->frame().width() != barWidth)
            dropView(scrubThumbView);
        if (!scrubThumbView)
            scrubThumbView = View::create({ 2, 2, barWidth, 15 });
        scrubThumbView->setFrame(size.height == shortThumbHeight ? Rect { 2, 0, barWidth, shortThumbHeight } : Rect { 2, 2, barWidth, 15 });
    }
    scrubThumbView->setBackgroundColor(opaque(musicPCol));
    if (scrubThumbView->superview() != thumb.get())
        thumb->addSubview(scrubThumbView);
}

// The volume slider's own images, kept the first time they are needed.
void rememberVolumeThumb(const Id& volume)
{
    if (!volSliderBaseImage)
        volSliderBaseImage = cast<Image>(send<Id>(volume, "thumbImageForState:", normalState));
}

void rememberVolumeEnds(const Id& volume)
{
    if (!volMinImg)
        volMinImg = cast<Image>(send<Id>(volume, "minimumValueImage"));
    if (!volMaxImg)
        volMaxImg = cast<Image>(send<Id>(volume, "maximumValueImage"));
}

struct Controls {
    Id view;
    Id progress;
    Id volume;

    explicit Controls(const Id& controls)
        : view(controls)
        , progress(ivarNamed(controls, "_progressControl"))
        , volume(ivarNamed(controls, "_volumeSlider"))
    {
    }
};

void recolour(const Controls& controls, bool backdrop)
{
    const Id& progress = controls.progress;
    const Id& volume = controls.volume;
    send(controls.view, "setBackgroundColor:", Id(musicBCol));

    for (const char* name : { "_currentTimeLabel", "_currentTimeInverseLabel" }) {
        Id label = ivarNamed(progress, name);
        send(label, "setTextColor:", Id(backdrop ? seeThroughColour(label, progress) : musicSCol));
    }
    if (backdrop) {
        send(ivarNamed(progress, "_maxTrackView"), "setBackgroundColor:", Id(Color::clear()));
        if (progressBGView)
            progressBGView->setBackgroundColor(seeThroughColour(Id(progressBGView), progress));
    } else {
        fillTrack(progress, false, musicSCol);
        dropView(progressBGView);
    }
    send(ivarNamed(progress, "_minTrackView"), "setAlpha:", backdrop ? elapsedAlphaOverBackdrop : 1.0);
    fillTrack(progress, true, musicPCol);
    markThumb(progress);

    Id volumeRemaining = ivarNamed(volume, "_maxTrackView");
    Id volumeElapsed = ivarNamed(volume, "_minTrackView");
    if (backdrop) {
        send(volumeRemaining, "setBackgroundColor:", Id(Color::clear()));
        if (volumeBGView)
            volumeBGView->setBackgroundColor(seeThroughColour(Id(volumeBGView), volume));
    } else {
        fillTrack(volume, false, musicSCol);
        setLayerCornerRadius(volumeRemaining, trackCornerRadius);
    }
    send(volumeElapsed, "setAlpha:", backdrop ? elapsedAlphaOverBackdrop : 1.0);
    fillTrack(volume, true, musicPCol);
    setLayerCornerRadius(volumeElapsed, trackCornerRadius);

    // Over any backdrop the knob keeps its white: a tinted knob would sink
    // into the picture.
    rememberVolumeThumb(volume);
    auto thumb = preferenceBool(Preference::MusicArtworkBG) ? volSliderBaseImage : imaging::imageWithBurnTint(volSliderBaseImage, opaque(musicPCol));
    send(volume, "setThumbImage:forState:", Id(thumb), normalState);

    rememberVolumeEnds(volume);
    auto quiet = backdrop ? seeThroughColour(ivarNamed(volume, "_minValueImageView"), volume) : musicSCol;
    auto loud = backdrop ? seeThroughColour(ivarNamed(volume, "_maxValueImageView"), volume) : musicSCol;
    send(volume, "setMinimumValueImage:", Id(imaging::opaqueImageWithBurnTint(volMinImg, quiet)));
    send(volume, "setMaximumValueImage:", Id(imaging::opaqueImageWithBurnTint(volMaxImg, loud)));

    sendIfAnswered(ivarNamed(controls.view, "_repeatButton"), "updateColours");
    sendIfAnswered(ivarNamed(controls.view, "_shuffleButton"), "updateColours");
    Id create = ivarNamed(controls.view, "_createButton");
    send(create, "setTintColor:", Id(backdrop ? seeThroughColour(create, controls.view) : musicSCol));
}

void restore(const Controls& controls)
{
    const Id& progress = controls.progress;
    const Id& volume = controls.volume;
    auto faint = Color::grey(0, 0.2);
    send(Id(musicTLContainerView), "setBackgroundColor:", Id(Color::clear()));
    send(controls.view, "setBackgroundColor:", Id(Color::clear()));
    for (const char* name : { "_currentTimeLabel", "_currentTimeInverseLabel" })
        send(ivarNamed(progress, name), "setTextColor:", Id(Color::black()));

    fillTrack(progress, false, faint);
    send(ivarNamed(progress, "_minTrackView"), "setAlpha:", 1.0);
    fillTrack(progress, true, faint);

    Id volumeElapsed = ivarNamed(volume, "_minTrackView");
    fillTrack(volume, false, faint);
    setLayerCornerRadius(ivarNamed(volume, "_maxTrackView"), trackCornerRadius);
    send(volumeElapsed, "setAlpha:", 1.0);
    fillTrack(volume, true, Color::black());
    setLayerCornerRadius(volumeElapsed, trackCornerRadius);

    rememberVolumeEnds(volume);
    send(volume, "setMinimumValueImage:", Id(volMinImg));
    send(volume, "setMaximumValueImage:", Id(volMaxImg));

    sendIfAnswered(ivarNamed(controls.view, "_repeatButton"), "resetColours");
    sendIfAnswered(ivarNamed(controls.view, "_shuffleButton"), "resetColours");
    send(ivarNamed(controls.view, "_createButton"), "setTintColor:", send<Id>(MusicTheme.get(), "tintColor"));
    send(ivarNamed(controls.view, "_infoButton"), "setTintColor:", Id(Color::black()));

    rememberVolumeThumb(volume);
    send(volume, "setThumbImage:forState:", Id(volSliderBaseImage), normalState);
}

// MARK: MusicNowPlayingPlaybackControlsView

void layoutSubviews(Id self)
{
    previousLayoutSubviews(self);
    if (!eitherSwitchOn())
        return;
    // The host lays out with its clear background; the wash must come back
    // under the controls whenever it does.
    auto background = cast<Color>(send<Id>(self, "backgroundColor"));
    if (background && background->isEqual(*Color::clear()))
        send(self, "setBackgroundColor:", Id(musicBCol));
}

void updateColoursAnimated(Id self, bool animated)
{
    Controls controls(self);
    eachTransportButton(self, "updateColours");
    bool backdrop = backdropShowing();
    if (backdrop) {
        placeBackdrop(progressBGView, controls.progress, 0, false);
        placeBackdrop(volumeBGView, controls.volume, smallestVolumeBackdrop, true);
        showRemainingTracks(controls.progress, controls.volume, false);
    } else {
        dropView(volumeBGView);
        dropView(progressBGView);
        showRemainingTracks(controls.progress, controls.volume, true);
    }
    animate(animated ? colourDuration : 0, [controls, backdrop] { recolour(controls, backdrop); });
    // The body has run by now: the images it set stay, and the host's own
    // later track images are turned away until the next colour update.
    canUpdateSlider = false;
}

void resetColours(Id self)
{
    Controls controls(self);
    dropView(volumeBGView);
    dropView(progressBGView);
    showRemainingTracks(controls.progress, controls.volume, true);
    dropView(scrubThumbView);
    eachTransportButton(self, "resetColours");
    animate(colourDuration, [controls] { restore(controls); });
}

// MARK: the sliders

void _updateTrackTintForVolumeControlAvailability(Id self)
{
    previousUpdateTrackTint(self);
    if (eitherSwitchOn())
        fillTrack(self, true, musicPCol);
}

bool trackImagesPass()
{
    return !eitherSwitchOn() || canUpdateSlider;
}

void setMinimumTrackImage(Id self, Id image, long state)
{
    if (trackImagesPass())
        previousSetMinimumTrackImage(self, image, state);
}

void setMaximumTrackImage(Id self, Id image, long state)
{
    if (trackImagesPass())
        previousSetMaximumTrackImage(self, image, state);
}

}

std::vector<HookRow> playbackControlsRows()
{
    const char* controls = "MusicNowPlayingPlaybackControlsView";
    return {
        replace(controls, "layoutSubviews", layoutSubviews, previousLayoutSubviews),
        add(controls, "updateColoursAnimated:", "v@:B", updateColoursAnimated),
        add(controls, "resetColours", "v@:", resetColours),
    };
}

std::vector<HookRow> volumeSliderRows()
{
    return { replace("MusicNowPlayingVolumeSlider", "_updateTrackTintForVolumeControlAvailability", _updateTrackTintForVolumeControlAvailability, previousUpdateTrackTint) };
}

std::vector<HookRow> detailSliderRows()
{
    return {
        replace("MPDetailSlider", "setMinimumTrackImage:forState:", setMinimumTrackImage, previousSetMinimumTrackImage),
        replace("MPDetailSlider", "setMaximumTrackImage:forState:", setMaximumTrackImage, previousSetMaximumTrackImage),
    };
}

}
