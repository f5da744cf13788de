/*
 * Has the host's wallpaper controller build a view around an image, then has the host's fake blur
 * class render that view as a blurred image. The view passes between the two steps through the
 * exported global _wallpaperView. A missing class or controller ends the call with nil.
 */
#include "library/imaging/WallpaperBlur.h"

#include "library/core/ClassLookup.h"
#include "library/core/LoadTimeRegistration.h"
#include "platform/runtime/Message.h"

using namespace platform;

extern "C" {
Id _wallpaperView;
}

namespace tessaline::imaging {

namespace {

core::ClassLookup wallpaperControllerClass("SBWallpaperController");
core::ClassLookup fakeBlurViewClass("_SBFakeBlurView");

constexpr const char* newWallpaperView = "_newWallpaperViewForProcedural:orImage:";
constexpr const char* newWallpaperViewForVariant = "_newWallpaperViewForProcedural:orImage:forVariant:";

}

Ref<Image> SBblurredImage(const Ref<Image>& image)
{
    Class* controllerClass = wallpaperControllerClass.get();
    Class* fakeBlurView = fakeBlurViewClass.get();
    if (!image || !controllerClass || !fakeBlurView)
        return nullptr;
    Id controller = send<Id>(controllerClass, "sharedInstance");
    if (!controller)
        return nullptr;
    // The longer selector is tried only when the shorter is absent, and gets variant 0. With
    // neither, the result is nil and _wallpaperView keeps its earlier value.
    if (respondsToSelector(controller, newWallpaperView))
        _wallpaperView = send<Id>(controller, newWallpaperView, Id(), image);
    else if (respondsToSelector(controller, newWallpaperViewForVariant))
        _wallpaperView = send<Id>(controller, newWallpaperViewForVariant, Id(), image, 0L);
    else
        return nullptr;
    if (respondsToSelector(_wallpaperView, "removeFromSuperview"))
        send(_wallpaperView, "removeFromSuperview");
    // The style is passed by address, so it needs a variable that lives through the call.
    long style = 4;
    return cast<Image>(send<Id>(fakeBlurView, "_imageForStyle:withSource:", &style, _wallpaperView));
}

static void registerWallpaperBlur()
{
    Image::staticClass()->setMethod("SBblurredImage", method<Id(Id)>([](Id self) { return Id(SBblurredImage(cast<Image>(self))); }));
}

// Priority 101 comes before ordinary dynamic initialisers, so registerWallpaperBlur must not touch
// the ClassLookup objects above; only the method body uses them, when it is called.
__attribute__((init_priority(101))) static const core::LoadTimeRegistration registration(&registerWallpaperBlur);

}
