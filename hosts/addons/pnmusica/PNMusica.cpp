// A stand-in for PNMusica, an outside tweak for the Music app that shows the
// artwork, dimmed, behind the now-playing screen. Like the real one it hooks
// the app's classes and is reached by name only.
//
// Its class, as outside code finds it:
//   PNMusica  +sharedInstance
//             -backgroundAlbumArtImageView   the image view behind the screen
//             -backgroundImageWithImage:     Id(Id, Id): its own backdrop from
//                                            an artwork, a darkened copy
#include "platform/graphics/CairoSurface.h"
#include "platform/runtime/Hooking.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"
#include "platform/ui/ContentMode.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {

Ref<ImageView>& backgroundView()
{
    static Ref<ImageView> view = [] {
        auto made = ImageView::create();
        made->setFrame(Screen::main()->bounds());
        made->setContentMode(ContentMode::ScaleAspectFill);
        return made;
    }();
    return view;
}

Ref<Image> darkenedCopy(const Ref<Image>& image)
{
    if (!image || !image->bitmap())
        return nullptr;
    CairoSurface surface = cairoSurfaceFromBitmap(*image->bitmap());
    cairo_t* cairo = cairo_create(surface.get());
    cairo_set_source_rgba(cairo, 0, 0, 0, 0.55);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    auto bitmap = bitmapFromCairoSurface(surface.get());
    return bitmap ? Image::withBitmap(std::move(bitmap), image->scale()) : nullptr;
}

Slot<void(Id, bool)> previousViewWillAppear;

// The backdrop goes to the back of the now-playing screen each time it shows.
void viewWillAppear(Id self, bool animated)
{
    previousViewWillAppear(self, animated);
    if (auto screen = cast<View>(send<Id>(self, "view")))
        screen->insertSubviewAtIndex(backgroundView(), 0);
}

const struct Loading {
    Loading()
    {
        Class* c = Class::define("PNMusica", rootClass());
        c->metaclass()->setMethod("sharedInstance", method<Id(Id)>([c](Id) {
            static Id shared = send<Id>(c, "new");
            return shared;
        }));
        c->setMethod("backgroundAlbumArtImageView", method<Id(Id)>([](Id) { return Id(backgroundView()); }));
        c->setMethod("backgroundImageWithImage:", method<Id(Id, Id)>([](Id, Id image) { return Id(darkenedCopy(cast<Image>(image))); }));
        MSHookMessageEx(objc_getClass("MusicNowPlayingViewController"), "viewWillAppear:", viewWillAppear, &previousViewWillAppear);
    }
} loading;

}
