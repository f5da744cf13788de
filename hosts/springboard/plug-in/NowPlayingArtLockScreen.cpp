// The lock screen's now-playing plug-in, a bundle of its own: while music
// plays the lock screen shows its view, the track's artwork large in the
// middle of the screen.
//
// "NowPlayingArtPluginController" (a "UIViewController"):
//   -loadView                 a _NowPlayingArtView of the screen's bounds
//   -viewWillAppear:, -viewWillDisappear:
//   -_nowPlayingInfoChanged   the lock screen's word that the music changed
// "_NowPlayingArtView" (a "UIView"):
//   -artworkView / -setArtworkView:   the artwork's image view (instance
//                                     variable "_artworkView"); setting
//                                     another takes the old one out
//   -layoutSubviews
#include "hosts/springboard/Metrics.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Dictionary.h"
#include "platform/graphics/CairoSurface.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/runtime/Message.h"
#include "platform/ui/ContentMode.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

#include <cmath>
#include <numbers>

using namespace platform;

namespace {

// Both are set by registerArtView when the bundle loads, and the methods registered below read
// them at each call.
Class* artViewClass = nullptr;
const Ivar* artworkViewIvar = nullptr;

// Lets a unique_ptr end the drawing context at the close of its scope.
struct CairoDeleter {
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};

// The stand-in for a track without artwork: a grey square with a note.
Ref<Image> placeholderArtwork()
{
    // Drawn on first use and then shared by every track without artwork.
    static Ref<Image> image = [] {
        constexpr int side = 256;
        CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side));
        {
            // The context lives in an inner block, so it is destroyed before the surface's pixels
            // are read into a bitmap.
            std::unique_ptr<cairo_t, CairoDeleter> cairo(cairo_create(surface.get()));
            cairo_t* c = cairo.get();
            cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, side);
            cairo_pattern_add_color_stop_rgb(fill, 0, 0.80, 0.80, 0.82);
            cairo_pattern_add_color_stop_rgb(fill, 1, 0.62, 0.62, 0.65);
            cairo_set_source(c, fill);
            cairo_paint(c);
            // The context holds its own reference to the pattern as its source, so this gives up
            // only the one from creation.
            cairo_pattern_destroy(fill);
            cairo_set_source_rgba(c, 1, 1, 1, 0.85);
            // The note heads have a radius of 24, the second 16 higher than the first. Each fill
            // clears the path, so no line joins one head to the next.
            cairo_arc(c, 100, 180, 24, 0, 2 * std::numbers::pi);
            cairo_fill(c);
            cairo_arc(c, 172, 164, 24, 0, 2 * std::numbers::pi);
            cairo_fill(c);
            // Each stem is 8 wide and ends flush with its head's right edge: 116 + 8 = 100 + 24,
            // and 188 + 8 = 172 + 24.
            cairo_rectangle(c, 116, 70, 8, 112);
            cairo_rectangle(c, 188, 54, 8, 112);
            cairo_fill(c);
            // The beam slants from the top of the left stem to the top of the right one, 22 deep
            // at both ends.
            cairo_move_to(c, 116, 70);
            cairo_line_to(c, 196, 54);
            cairo_line_to(c, 196, 76);
            cairo_line_to(c, 116, 92);
            cairo_close_path(c);
            cairo_fill(c);
        }
        auto bitmap = bitmapFromCairoSurface(surface.get());
        return bitmap ? Image::withBitmap(std::move(bitmap), 1) : nullptr;
    }();
    return image;
}

// Finds the media controller by its runtime name and reads the artwork bytes from its information.
// Missing information, missing data and bytes that do not decode all lead to the placeholder.
Ref<Image> currentArtwork()
{
    Id media = send<Id>(objc_getClass("SBMediaController"), "sharedInstance");
    auto info = cast<Dictionary>(send<Id>(media, "nowPlayingInfo"));
    auto data = info ? cast<Data>(info->objectForKey("artworkData")) : nullptr;
    Ref<Image> artwork = data ? ImageCodec::decode(data->bytes().data(), data->bytes().size(), 1).valueOr(nullptr) : nullptr;
    return artwork ? artwork : placeholderArtwork();
}

// Goes through the view's artworkView message, so it updates whichever image view is set at that
// moment. If that is not an ImageView, nothing happens.
void refreshArtwork(const Id& controller)
{
    Id view = send<Id>(controller, "view");
    if (auto artworkView = cast<ImageView>(send<Id>(view, "artworkView")))
        artworkView->setImage(currentArtwork());
}

void registerArtView()
{
    artViewClass = Class::define("_NowPlayingArtView", View::staticClass());
    if (!artViewClass)
        return;
    artworkViewIvar = artViewClass->addIvar("_artworkView");
    artViewClass->setMethod("artworkView", method<Id(Id)>([](Id self) { return object_getIvar(self, artworkViewIvar); }));
    artViewClass->setMethod("setArtworkView:", method<void(Id, Id)>([](Id self, Id artworkView) {
        Id old = object_getIvar(self, artworkViewIvar);
        // Setting the same view again must not take it out and put it back.
        if (old == artworkView)
            return;
        send(old, "removeFromSuperview");
        // The variable is updated before the new view is added, so a layout from then on places
        // the new one. A null argument only removes the old view.
        object_setIvar(self, artworkViewIvar, artworkView);
        if (artworkView)
            send(self, "addSubview:", artworkView);
        send(self, "setNeedsLayout");
    }));
    artViewClass->setMethod("layoutSubviews", method<void(Id)>([](Id self) {
        auto view = cast<View>(self);
        if (!view)
            return;
        // The frame is worked out from the bounds at each layout, which is why loadView can start
        // with an empty one. On a 320 × 568 view it is 196 square at (62, 126).
        send(object_getIvar(self, artworkViewIvar), "setFrame:", springboard::Metrics::pluginArtwork(view->bounds().size));
    }));
}

void registerController()
{
    Class* controllerClass = Class::define("NowPlayingArtPluginController", ViewController::staticClass());
    if (!controllerClass)
        return;
    controllerClass->setMethod("loadView", method<void(Id)>([](Id self) {
        Rect bounds = Screen::main()->bounds();
        Id view = send<Id>(send<Id>(artViewClass, "alloc"), "initWithFrame:", bounds);
        // Touches are not taken by this view, which covers the whole screen, and can reach what
        // lies beneath it.
        send(view, "setUserInteractionEnabled:", false);
        auto artwork = ImageView::create(Rect {});
        artwork->setContentMode(ContentMode::ScaleAspectFill);
        // Aspect fill lets artwork that is not square spill over its frame; clipping cuts it to
        // the square.
        artwork->setClipsToBounds(true);
        // Sent as a message so that the setter both stores the image view and adds it as a
        // subview.
        send(view, "setArtworkView:", artwork);
        send(self, "setView:", view);
    }));
    // Fetches the artwork on each appearance, as the track may have changed while the view was
    // away.
    controllerClass->setMethod("viewWillAppear:", method<void(Id, bool)>([](Id self, bool) { refreshArtwork(self); }));
    controllerClass->setMethod("viewWillDisappear:", method<void(Id, bool)>([](Id, bool) { }));
    controllerClass->setMethod("_nowPlayingInfoChanged", method<void(Id)>([](Id self) { refreshArtwork(self); }));
}

// Runs as the bundle is loaded, so the classes exist before the host can ask for them. The view's
// class comes first because the controller's loadView allocates it.
__attribute__((constructor)) void registerPlugin()
{
    registerArtView();
    registerController();
}

}
