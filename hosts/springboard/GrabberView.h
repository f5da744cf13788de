#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace springboard {

// "SBLockScreenGrabberView": one of the lock screen's three grabbers (the
// Notification Centre bar at the top, the Control Centre chevron at the
// bottom, the camera at the bottom right). Its glyph is a mask: what shows
// through it is its background view, which the owner sets.
//   -setBackgroundView: / -backgroundView
// Instance variable "_backgroundView".
class GrabberView final : public platform::View {
public:
    static platform::Class* staticClass();

private:
    friend class platform::Construction;
    GrabberView();

public:
    void setGlyph(platform::Ref<platform::Image>);
    platform::Ref<platform::View> backgroundView() const;
    // The view goes behind the glyph, centred on the grabber; the old one leaves.
    void setBackgroundView(platform::Ref<platform::View>);

    void layoutSubviews() override;
};

}
