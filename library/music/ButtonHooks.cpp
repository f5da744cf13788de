// The now-playing screen's buttons, rating stars and explicit badge take the
// Music colours and keep them against the host's own colour changes; the
// vignette under the rating goes.
#include "library/music/ButtonHooks.h"

#include "library/imaging/BurnTint.h"
#include "library/imaging/SeeThroughColour.h"
#include "library/music/MusicGlobals.h"
#include "library/music/MusicSwitches.h"
#include "library/core/ClassLookup.h"
#include "library/core/Preferences.h"
#include "platform/foundation/Array.h"
#include "platform/runtime/Association.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

using namespace platform;
using namespace tessaline::core;

namespace tessaline::music {

namespace {

ClassLookup MusicNowPlayingTransportControls { "MusicNowPlayingTransportControls" };
ClassLookup UITableViewCellContentView { "UITableViewCellContentView" };
ClassLookup MusicTheme { "MusicTheme" };

constexpr double colourDuration = 0.2;
constexpr double newButtonDelay = 0.2;
constexpr long normalState = 0;
constexpr long templateRendering = 2;

// The app's tint, as the theme's replaced +tintColor answers it.
Id referenceTint()
{
    return send<Id>(MusicTheme.get(), "tintColor");
}

bool sameColour(const Id& colour, const Ref<Color>& other)
{
    auto given = cast<Color>(colour);
    return given && other && given->isEqual(*other);
}

void animate(double duration, std::function<void()> body)
{
    send(View::staticClass(), "animateWithDuration:animations:", duration, std::move(body));
}

// The backdrop behind the button. The button's frame is in its superview's
// space, so it is measured in the backdrop's own before the cut: otherwise a
// button low on the screen would show a part of the picture far above it.
Id seeThroughColour(const Id& button)
{
    auto view = cast<View>(button);
    if (!view || !musicBlurredBGView)
        return Id(Color::clear());
    Rect behind = musicBlurredBGView->convertRectFromView(view->bounds(), view.get());
    return Id(imaging::epicColorFromRect(behind, Id(musicBlurredBGView)));
}

// A tinted star remembers the host's star it was made from, so that every
// later pass tints the host's star again. Tinting the tinted one would
// multiply a translucent colour's alpha in at every layout pass until the
// stars faded away.
Id hostImageKey()
{
    static Id key = newPlainObject();
    return key;
}

Ref<Image> hostStar(const Id& shown)
{
    auto source = cast<Image>(objc_getAssociatedObject(shown, hostImageKey()->identity()));
    return source ? source : cast<Image>(shown);
}

}

// MARK: rating control

namespace {

constinit Slot<void(Id)> previousRatingLayoutSubviews;
constinit Slot<void(Id, bool)> previousUpdateImageViewsForRating;

void fixColours(Id self)
{
    auto control = cast<View>(self);
    if (!control || !control->superview())
        return;
    if (!eitherSwitchOn())
        return;
    // A rating in a table row keeps the list's own look.
    if (isKindOfClass(Id::retain(control->superview()), UITableViewCellContentView.get()))
        return;
    auto imageViews = cast<Array>(ivarNamed(self, "_imageViews"));
    for (size_t index = 0; imageViews && index < imageViews->count(); ++index) {
        Id imageView = imageViews->objectAtIndex(index);
        auto star = hostStar(send<Id>(imageView, "image"));
        if (!star)
            continue;
        auto tinted = imaging::imageWithBurnTint(star, musicPCol);
        if (tinted && tinted.get() != star.get())
            objc_setAssociatedObject(Id(tinted), hostImageKey()->identity(), Id(star), AssociationPolicy::RetainNonatomic);
        send(imageView, "setImage:", Id(tinted));
    }
}

void ratingLayoutSubviews(Id self)
{
    previousRatingLayoutSubviews(self);
    send(self, "fixColours");
}

void _updateImageViewsForRatingAnimated(Id self, bool animated)
{
    previousUpdateImageViewsForRating(self, animated);
    send(self, "fixColours");
}

}

std::vector<HookRow> ratingControlRows()
{
    const char* control = "MPURatingControl";
    return {
        replace(control, "layoutSubviews", ratingLayoutSubviews, previousRatingLayoutSubviews),
        replace(control, "_updateImageViewsForRatingAnimated:", _updateImageViewsForRatingAnimated, previousUpdateImageViewsForRating),
        add(control, "fixColours", "v@:", fixColours),
    };
}

// MARK: transport buttons

namespace {

constinit Slot<void(Id, Id)> previousTransportSetTintColor;

// While the screen is restyled only the primary colour reaches the
// transport buttons; the host's own tints are dropped.
void transportSetTintColor(Id self, Id colour)
{
    auto button = cast<View>(self);
    bool guarded = eitherSwitchOn() && button && button->superview()
        && isKindOfClass(Id::retain(button->superview()), MusicNowPlayingTransportControls.get());
    if (guarded && !sameColour(colour, musicPCol))
        return;
    previousTransportSetTintColor(self, colour);
}

void transportUpdateColours(Id self)
{
    animate(colourDuration, [self] {
        if (eitherSwitchOn())
            send(self, "setTintColor:", Id(musicPCol));
    });
}

void transportResetColours(Id self)
{
    send(self, "setTintColor:", Id(Color::black()));
}

}

std::vector<HookRow> transportButtonRows()
{
    const char* button = "MPTransportButton";
    return {
        replace(button, "setTintColor:", transportSetTintColor, previousTransportSetTintColor),
        add(button, "updateColours", "v@:", transportUpdateColours),
        add(button, "resetColours", "v@:", transportResetColours),
    };
}

// MARK: buttons

namespace {

constinit Slot<Id(Id, Rect)> previousButtonInitWithFrame;
constinit Slot<void(Id, Id, long)> previousSetTitleColor;

Id buttonInitWithFrame(Id self, Rect frame)
{
    Id button = previousButtonInitWithFrame(self, frame);
    send(button, "performSelector:withObject:afterDelay:", "updateColours", Id(), newButtonDelay);
    return button;
}

// Only the app's tint is redirected: a title the host gives the app's tint
// keeps the restyled look, any other colour the host picks passes.
void setTitleColor(Id self, Id colour, long state)
{
    if (sameColour(colour, cast<Color>(referenceTint()))) {
        if (backdropShowing())
            colour = seeThroughColour(self);
        else if (eitherSwitchOn())
            colour = Id(musicSCol);
    }
    previousSetTitleColor(self, colour, state);
}

void buttonUpdateColours(Id self)
{
    animate(colourDuration, [self] {
        bool backdrop = backdropShowing();
        // Before any colours a button keeps the host's: a tint of none would
        // hand it its superview's, the app's red over the host's black.
        if (!backdrop && !musicSCol)
            return;
        send(self, "setTitleColor:forState:", backdrop ? seeThroughColour(self) : Id(musicSCol), normalState);
        send(self, "setTintColor:", backdrop ? seeThroughColour(self) : Id(musicSCol));
    });
}

void buttonResetColours(Id self)
{
    send(self, "setTitleColor:forState:", referenceTint(), normalState);
    send(self, "setTintColor:", referenceTint());
}

}

std::vector<HookRow> buttonRows()
{
    const char* button = "MPButton";
    return {
        replace(button, "initWithFrame:", buttonInitWithFrame, previousButtonInitWithFrame),
        replace(button, "setTitleColor:forState:", setTitleColor, previousSetTitleColor),
        add(button, "updateColours", "v@:", buttonUpdateColours),
        add(button, "resetColours", "v@:", buttonResetColours),
    };
}

// MARK: vignette

namespace {

constinit Slot<Id(Id, Rect)> previousVignetteInitWithFrame;

// The shade would darken the foot of every cover and backdrop.
Id vignetteInitWithFrame(Id self, Rect frame)
{
    Id view = previousVignetteInitWithFrame(self, frame);
    send(ivarNamed(view, "_imageView"), "setHidden:", true);
    return view;
}

}

std::vector<HookRow> vignetteRows()
{
    return { replace("MPUVignetteBackgroundView", "initWithFrame:", vignetteInitWithFrame, previousVignetteInitWithFrame) };
}

// MARK: titles

namespace {

constinit Slot<void(Id)> previousTitlesLayoutSubviews;
constinit Slot<void(Id, Id)> previousSetExplicitImage;

void titlesLayoutSubviews(Id self)
{
    previousTitlesLayoutSubviews(self);
    send(ivarNamed(self, "_explicitImageView"), "setTintColor:", eitherSwitchOn() ? Id(musicPCol) : Id(Color::black()));
}

// As a template the badge is drawn in its view's tint, the primary colour.
void setExplicitImage(Id self, Id image)
{
    if (eitherSwitchOn() && image)
        image = send<Id>(image, "imageWithRenderingMode:", templateRendering);
    previousSetExplicitImage(self, image);
}

}

std::vector<HookRow> titlesViewRows()
{
    const char* titles = "MusicNowPlayingTitlesView";
    return {
        replace(titles, "layoutSubviews", titlesLayoutSubviews, previousTitlesLayoutSubviews),
        replace(titles, "setExplicitImage:", setExplicitImage, previousSetExplicitImage),
    };
}

}
