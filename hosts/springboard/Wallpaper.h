#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

namespace springboard {

// "SBWallpaperController": the wallpaper, in a window of its own behind
// everything else.
//   +sharedInstance
//   -_newWallpaperViewForProcedural:orImage:   Id(Id, Id procedural, Id image):
//        a new wallpaper view showing the image (or the wallpaper), placed in
//        the wallpaper window; the caller owns it
//   -wallpaperImage, -wallpaperWindow
class WallpaperController final : public platform::Object {
public:
    static platform::Class* staticClass();
    static platform::Ref<WallpaperController> shared();

private:
    friend class platform::Construction;
    WallpaperController();

public:
    const platform::Ref<platform::Image>& wallpaperImage() const { return m_image; }
    const platform::Ref<platform::Window>& window() const { return m_window; }
    // Shows the wallpaper window (the lock screen does when it appears).
    void show();

private:
    platform::Ref<platform::Image> m_image;
    platform::Ref<platform::Window> m_window;
};

// "SBFStaticWallpaperView": a wallpaper image filling its bounds.
platform::Class* staticWallpaperViewClass();

// "_SBFakeBlurView": shows a blurred, tinted copy of the wallpaper.
//   +_imageForStyle:withSource:   Id(Id, long* style, Id wallpaperView): the
//        blur of the wallpaper view's image in that style (nil without one)
//   -setStyle:                    redraws from the wallpaper
// Style 4 is the dark blur behind the lock screen's plug-ins; 0 is light.
class FakeBlurView final : public platform::ImageView {
public:
    static platform::Class* staticClass();

private:
    friend class platform::Construction;
    FakeBlurView();

public:
    long style() const { return m_style; }
    void setStyle(long);

private:
    long m_style = 4;
};

// The wallpaper blur of a style, for views that show it.
platform::Ref<platform::Image> blurredWallpaperImage(const platform::Image&, long style);

}
