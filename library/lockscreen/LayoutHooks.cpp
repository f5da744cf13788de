// The lock screen while the now-playing plug-in shows: the date view and
// the media controls move by the user's offset, full-screen backdrops go
// behind the foreground (the artwork with a tint over it, or the artwork's
// background colour), and the controls, grabbers, date and status bar take
// the primary and secondary colours, from the artwork or the user's choice.
#include "library/lockscreen/LayoutHooks.h"

#include "library/imaging/BurnTint.h"
#include "library/lockscreen/ControlColours.h"
#include "library/lockscreen/LockScreenClasses.h"
#include "library/lockscreen/LockScreenGlobals.h"
#include "library/lockscreen/NowPlayingArtwork.h"
#include "library/core/DeviceIdiom.h"
#include "library/core/Preferences.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/ContentMode.h"
#include "platform/ui/Control.h"

#include <functional>

using namespace platform;
using namespace tessaline::core;

namespace tessaline::lockscreen {

namespace {

constexpr double colourAnimationDuration = 0.2;
constexpr double controlsOffsetBase = 20;
constexpr long padAutoresizing = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;

template<typename T>
Ref<T> fullScreenBackdrop(Rect frame)
{
    auto view = T::create(frame);
    if (deviceReportsPad())
        view->setAutoresizingMask(padAutoresizing);
    return view;
}

// Directly below the foreground, so that every backdrop stays behind the
// lock screen's content. A host without a foreground view in the lock-screen
// view gets the backdrop at the very back instead, where it is still behind
// everything.
void insertBelowForeground(const Id& lockScreenView, const Ref<View>& backdrop)
{
    auto foreground = cast<View>(ivarNamed(lockScreenView, "_foregroundView"));
    if (foreground && foreground->superview() == lockScreenView.get())
        send(lockScreenView, "insertSubview:belowSubview:", backdrop, foreground);
    else
        send(lockScreenView, "insertSubview:atIndex:", backdrop, 0);
}

Ref<Color> darkeningColour()
{
    switch (preferenceMode(Preference::LSBackgroundMode)) {
    case BackgroundMode::Light:
        return Color::grey(1, 0.3);
    case BackgroundMode::Unchanged:
        return Color::grey(0, 0.8);
    case BackgroundMode::Dark:
        break;
    }
    return Color::grey(0, 0.7);
}

void placeArtworkBackdrop(const Id& self, Rect frame)
{
    if (!backgroundArtworkView) {
        backgroundArtworkView = fullScreenBackdrop<ImageView>(frame);
        backgroundArtworkView->setContentMode(ContentMode::ScaleAspectFill);
        backgroundArtworkView->setClipsToBounds(true);
    }
    if (backgroundArtworkView->superview() != self.get()) {
        insertBelowForeground(self, backgroundArtworkView);
        send(self, "updateControlColours:", true);
    }
    if (!backgroundArtworkDarkenView) {
        backgroundArtworkDarkenView = fullScreenBackdrop<View>(frame);
        backgroundArtworkDarkenView->setHidden(true);
    }
    backgroundArtworkDarkenView->setBackgroundColor(darkeningColour());
    if (backgroundArtworkDarkenView->superview() != backgroundArtworkView.get())
        backgroundArtworkView->addSubview(backgroundArtworkDarkenView);
}

void placeColourBackdrop(const Id& self, Rect frame)
{
    if (!backgroundColourView) {
        backgroundColourView = fullScreenBackdrop<View>(frame);
        backgroundColourView->setContentMode(ContentMode::ScaleAspectFill);
        backgroundColourView->setClipsToBounds(true);
        backgroundColourView->setHidden(true);
    }
    if (backgroundColourView->superview() != self.get())
        insertBelowForeground(self, backgroundColourView);
}

void removeBackdrops()
{
    if (backgroundArtworkView)
        backgroundArtworkView->removeFromSuperview();
    backgroundArtworkView = nullptr;
    if (backgroundColourView)
        backgroundColourView->removeFromSuperview();
    backgroundColourView = nullptr;
}

// The lock-screen view lays out: it becomes the active one, the date view
// and the controls take their places, and the backdrop of the configuration
// is put in place (or, with neither backdrop on, the fixed colours applied).

constinit Slot<void(Id)> previousLayoutSubviews;
void layoutSubviews(Id self)
{
    previousLayoutSubviews(self);
    if (isConvergence)
        return;
    activeLockScreenView = cast<View>(self);

    Id dateView = send<Id>(self, "dateView");
    Point dateCentre = send<Point>(dateView, "center");
    if (lsClockOrigY == 0)
        lsClockOrigY = dateCentre.y;
    send(send<Id>(self, "mediaControlsView"), "setHidden:", preferenceBool(Preference::HideControls));

    if (!send<bool>(self, "isMediaPluginActive")) {
        send(dateView, "setCenter:", Point { dateCentre.x, lsClockOrigY });
        send(dateView, "setTextColor:", send<Id>(send<Id>(self, "legibilitySettings"), "primaryColor"));
        return;
    }
    send(dateView, "setCenter:", Point { dateCentre.x, lsClockOrigY + offsetPreference(Preference::ControlsOffset) });

    Rect frame = send<Rect>(self, "frame");
    if (preferenceBool(Preference::ArtworkBG)) {
        placeArtworkBackdrop(self, frame);
    } else if (preferenceBool(Preference::ColourFromArtwork)) {
        placeColourBackdrop(self, frame);
    } else {
        send(self, "updateControlColours:", true);
        removeBackdrops();
    }
}

constinit Slot<double(Id)> previousMediaControlsY;
double mediaControlsY(Id self)
{
    if (send<bool>(self, "isMediaPluginActive") && hasPreference(Preference::ControlsOffset))
        return static_cast<float>(offsetPreference(Preference::ControlsOffset)) + static_cast<float>(controlsOffsetBase);
    return previousMediaControlsY(self);
}

// The status bar asks for its colour here. Before any colour update has
// run there is no primary colour yet, and the host's colour stays.
constinit Slot<Id(Id)> previousEffectiveStatusBarColor;
Id effectiveStatusBarColor(Id self)
{
    bool tinted = preferenceBool(Preference::ColourFromArtwork) || hasPreference(Preference::LSPrimaryCol);
    if (pCol && tinted && lockScreenActive && send<bool>(self, "isMediaPluginActive"))
        return pCol;
    return previousEffectiveStatusBarColor(self);
}

void updateControlColours(Id self)
{
    send(self, "updateControlColours:", false);
}

void updateControlColours(Id self, bool useFixedColours)
{
    std::function<void()> animations = [self, useFixedColours] { applyControlColours(self, useFixedColours); };
    send(View::staticClass(), "animateWithDuration:animations:", colourAnimationDuration, animations);
}

bool isMediaPluginActive(Id self)
{
    return isKindOfClass(ivarNamed(self, "_pluginView"), classes::NowPlayingArtView.get());
}

// Every transport button of the process takes the primary colour.
constinit Slot<void(Id, Id, Id)> previousSetImage;
void setImage(Id self, Id image, Id button)
{
    previousSetImage(self, image, button);
    if (!tintConditionHolds())
        return;
    Ref<Image> tinted = imaging::imageWithBurnTint(cast<Image>(image), pCol);
    send(button, "setImage:forState:", tinted, ControlState::Normal);
    send(button, "setImage:forState:", tinted, ControlState::Highlighted);
}

// The now-playing plug-in's blurred overlay is withheld whenever a backdrop,
// artwork colours or the user's "NoBlur" asks for it; the preferences are
// read afresh first, since the overlay comes before any change notification
// could have been seen.
constinit Slot<void(Id, Id)> previousSetOverlay;
void setOverlay(Id self, Id overlay)
{
    if (!isEqualToString(send<Id>(self, "bundleName"), "NowPlayingArtLockScreen")) {
        previousSetOverlay(self, overlay);
        return;
    }
    reloadPreferencesDictionary();
    if (!preferenceBool(Preference::ArtworkBG) && !preferenceBool(Preference::ColourFromArtwork) && !preferenceBool(Preference::NoBlur))
        previousSetOverlay(self, overlay);
}

// The explicit-content badge: white in the Music app and in the Control
// Center, the primary colour on the lock screen when tinting is on.
constinit Slot<void(Id)> previousTitlesLayoutSubviews;
void titlesLayoutSubviews(Id self)
{
    previousTitlesLayoutSubviews(self);
    Id sectionView = send<Id>(send<Id>(send<Id>(self, "superview"), "superview"), "superview");
    bool stockBadge = isKindOfClass(self, classes::MusicNowPlayingTitlesView.get()) || isKindOfClass(sectionView, classes::SBControlCenterSectionView.get());
    Ref<Color> tint = !stockBadge && pCol && tintConditionHolds() ? pCol : Color::white();
    send(ivarNamed(self, "_explicitImageView"), "setTintColor:", tint);
}

// The badge is drawn as a template, so that it takes its tint colour.
constinit Slot<void(Id, Id)> previousSetExplicitImage;
void setExplicitImage(Id self, Id image)
{
    previousSetExplicitImage(self, send<Id>(image, "imageWithRenderingMode:", static_cast<long>(Image::RenderingMode::AlwaysTemplate)));
}

}

std::vector<core::HookRow> layoutRows()
{
    return {
        replace("SBLockScreenView", "layoutSubviews", layoutSubviews, previousLayoutSubviews),
        replace("SBLockScreenView", "_mediaControlsY", mediaControlsY, previousMediaControlsY),
        replace("SBLockScreenView", "_effectiveStatusBarColor", effectiveStatusBarColor, previousEffectiveStatusBarColor),
        add("SBLockScreenView", "updateControlColours", "v@:", static_cast<void (*)(Id)>(updateControlColours)),
        add("SBLockScreenView", "updateControlColours:", "v@:B", static_cast<void (*)(Id, bool)>(updateControlColours)),
        add("SBLockScreenView", "isMediaPluginActive", "B@:", isMediaPluginActive),
        replace("MPUTransportControlsView", "_setImage:forButton:", setImage, previousSetImage),
        replace("SBLockScreenPlugin", "setOverlay:", setOverlay, previousSetOverlay),
        replace("MPUNowPlayingTitlesView", "layoutSubviews", titlesLayoutSubviews, previousTitlesLayoutSubviews),
        replace("MPUNowPlayingTitlesView", "setExplicitImage:", setExplicitImage, previousSetExplicitImage),
    };
}

}
