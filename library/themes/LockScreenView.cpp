/*
 * Defines the lock screen's cover class at load time and holds the bodies of its methods.
 * Construction reads the theme's package, turns its metrics into frames and builds the tree of
 * views once. The artwork view is then kept in an instance variable, which is how a later update
 * finds it. Updates replace only that view's picture; frames, mask and the other layers stay as
 * construction left them.
 */
#include "library/themes/LockScreenView.h"

#include "library/core/DeviceIdiom.h"
#include "library/core/LoadTimeRegistration.h"
#include "library/core/PreferenceSchema.h"
#include "library/themes/CoverGeometry.h"
#include "library/themes/ThemePackage.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/String.h"
#include "platform/foundation/ValueConversions.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/ContentMode.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"

using namespace platform;

namespace tessaline::themes::TLLockScreenView {

namespace {

constexpr long flexibleSize = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight; // 18
constexpr long flexibleMargins = Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin | Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleBottomMargin; // 45

// initWithFrame hands this to sendSuper, so it must be set before the first view is made. Its null
// is a constant initialiser, so no later start-up step overwrites what registration stores.
Class* lockScreenViewClass = nullptr;

double mainScreenHeight()
{
    Id screen = send<Id>(objc_getClass("UIScreen"), "mainScreen");
    return send<Rect>(screen, "bounds").height();
}

float manualOffset(const Id& preferences, core::Preference offset)
{
    // Preferences that are not a dictionary count as no offset, leaving the cover where the theme
    // puts it.
    auto dictionary = cast<Dictionary>(preferences);
    return dictionary ? floatValue(dictionary->objectForKey(core::preferenceKey(offset))) : 0;
}

Ref<ImageView> imageView(Rect frame, Ref<Image> image)
{
    auto view = ImageView::create(frame);
    view->setImage(std::move(image));
    return view;
}

void registerThemedCoverView()
{
    Class* cls = Class::define("TLLockScreenView", View::staticClass());
    if (!cls)
        return;
    // These names are the keys the method bodies use to store and read the values, so the
    // spellings must agree.
    cls->addIvar("currentTheme");
    cls->addIvar("albumArtworkView");
    cls->setMethod("initWithFrame:andThemeName:andPreferences:", method(initWithFrame));
    cls->setMethod("updateWithImage:", method(updateWithImage));
    cls->setMethod("themeName", method(themeName));
    cls->setMethod("image", method(image));
    cls->setMethod("setImage:", method(setImage));
    lockScreenViewClass = cls;
}

__attribute__((init_priority(101))) const core::LoadTimeRegistration registration(&registerThemedCoverView);

}

Id initWithFrame(Id self, Rect frame, Id themeName, Id preferences)
{
    // The superclass's initialiser may answer another object, so self is replaced before anything
    // is stored in it.
    self = sendSuper<Id>(lockScreenViewClass, self, "initWithFrame:", frame);
    auto view = cast<View>(self);
    if (!view)
        return nullptr;
    setIvarNamed(self, "currentTheme", themeName);

    // The view decides the family itself rather than trusting `deviceName`.
    bool pad = core::deviceReportsPad();
    std::string family = pad ? "iPad" : "iPhone";
    // A theme that cannot be read does not stop construction: the tree is still built, with
    // zero-sized layers and no images.
    ThemePackage theme = readThemePackage(stringValue(themeName).value_or(""), family);

    if (pad)
        view->setAutoresizingMask(flexibleSize);

    // The theme's position around the view's centre, then the legacy offset,
    // then the user's offsets, in that order.
    auto offsets = lockScreenCoverOffsets(theme.metrics, mainScreenHeight(), manualOffset(preferences, core::Preference::ManualOffsetX), manualOffset(preferences, core::Preference::ManualOffsetY));
    // The anchor is the centre in the view's own coordinates: a 320 by 480 frame gives 160, 240,
    // whatever the frame's origin.
    CoverGeometry geometry = coverGeometry(theme.metrics, { frame.width() * 0.5, frame.height() * 0.5 }, offsets);
    auto container = View::create(geometry.container);
    if (pad)
        container->setAutoresizingMask(flexibleMargins);
    view->addSubview(container);

    auto artwork = imageView(geometry.artwork, theme.placeholder);
    // Aspect fill lets a picture that is not of the frame's shape spill over its edges, which is
    // why the view clips to its bounds below.
    artwork->setContentMode(ContentMode::ScaleAspectFill);
    artwork->setAutoresizingMask(flexibleMargins);
    artwork->setClipsToBounds(true);
    if (theme.mask) {
        auto mask = Layer::create();
        mask->setContents(theme.mask);
        // A mask's frame is in the coordinates of the layer it masks, so it starts at 0, 0 and not
        // at the artwork's origin.
        mask->setFrame({ 0, 0, theme.metrics.artworkSizeX, theme.metrics.artworkSizeY });
        artwork->layer().setMask(mask);
    }
    container->addSubview(artwork);
    // updateWithImage finds the view through this variable.
    setIvarNamed(self, "albumArtworkView", artwork);

    auto background = imageView(geometry.background, theme.background);
    if (pad)
        background->setAutoresizingMask(flexibleMargins);
    // The artwork is already in the container, so both other layers are placed relative to it, and
    // the stacking does not depend on the order they are made in.
    container->insertSubviewBelow(background, artwork.get());

    auto overlay = imageView(geometry.overlay, theme.overlay);
    if (pad)
        overlay->setAutoresizingMask(flexibleMargins);
    container->insertSubviewAbove(overlay, artwork.get());
    return self;
}

void updateWithImage(Id self, Id image)
{
    Id artworkView = ivarNamed(self, "albumArtworkView");
    // Captures copies, so the closure does not depend on this call's parameters still being there
    // when it runs.
    std::function<void()> showImage = [artworkView, image] {
        if (auto view = cast<ImageView>(artworkView))
            view->setImage(cast<Image>(image));
    };
    send(View::staticClass(), "transitionWithView:duration:options:animations:completion:", artworkView, 0.2, ViewAnimation::transitionCrossDissolve, showImage, std::function<void(bool)>());
}

Id themeName(Id self)
{
    return ivarNamed(self, "currentTheme");
}

Id image(Id)
{
    // Nil even after updateWithImage, which gives the artwork to the image view alone.
    return nullptr;
}

void setImage(Id, Id)
{
}

}
