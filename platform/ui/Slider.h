#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/ControlStateTable.h"

namespace platform {

class ImageView;
class Ivar;

// "UISlider": a value between a minimum and a maximum, drawn by subviews
// that its layout places, each also an instance variable of the name the
// platform gives it: "_minValueImageView" and "_maxValueImageView" (the
// value images at the ends), "_minTrackView" (the track left of the thumb),
// "_maxTrackClipView" (clips the track right of the thumb) holding
// "_maxTrackView", and "_thumbView". Layout sets the parts' frames and
// images only, so other changes made to the parts (alpha, hidden, colours,
// corner radii) stay. Without images the tracks are 2 points high, the left
// one in the minimum track tint (else the inherited tint) and the right one
// in the maximum track tint (else a light grey), and the thumb is a white
// disc (the thumb tint when set) 28 points across. As on the device,
// setting a track tint releases that side's track images (of every state),
// so that the tint shows: a host that wants both sets the tint first.
class Slider : public Control {
public:
    static Class* staticClass();
    static Ref<Slider> create(Rect frame = {});

protected:
    friend class Construction;
    Slider();

public:
    double value() const { return m_value; }
    // Clamped to the range; NaN is ignored.
    void setValue(double);
    double minimumValue() const { return m_minimumValue; }
    // Moves the maximum up when needed.
    void setMinimumValue(double);
    double maximumValue() const { return m_maximumValue; }
    // Moves the minimum down when needed.
    void setMaximumValue(double);

    Ref<Image> minimumTrackImageForState(long state) const { return m_minimumTrackImages.forState(state); }
    void setMinimumTrackImage(Ref<Image>, long state);
    Ref<Image> maximumTrackImageForState(long state) const { return m_maximumTrackImages.forState(state); }
    void setMaximumTrackImage(Ref<Image>, long state);
    Ref<Image> thumbImageForState(long state) const { return m_thumbImages.forState(state); }
    void setThumbImage(Ref<Image>, long state);
    Ref<Image> currentMinimumTrackImage() const { return minimumTrackImageForState(state()); }
    Ref<Image> currentMaximumTrackImage() const { return maximumTrackImageForState(state()); }
    Ref<Image> currentThumbImage() const { return thumbImageForState(state()); }

    const Ref<Image>& minimumValueImage() const { return m_minimumValueImage; }
    void setMinimumValueImage(Ref<Image>);
    const Ref<Image>& maximumValueImage() const { return m_maximumValueImage; }
    void setMaximumValueImage(Ref<Image>);

    const Ref<Color>& minimumTrackTintColor() const { return m_minimumTrackTintColor; }
    void setMinimumTrackTintColor(Ref<Color>);
    const Ref<Color>& maximumTrackTintColor() const { return m_maximumTrackTintColor; }
    void setMaximumTrackTintColor(Ref<Color>);
    const Ref<Color>& thumbTintColor() const { return m_thumbTintColor; }
    void setThumbTintColor(Ref<Color>);

    // The value a touch at a point (in the slider's coordinates) asks for.
    double valueAtPoint(Point) const;

    void layoutSubviews() override;

private:
    struct Track {
        double left;
        double width;
        Size thumb;
    };
    Track track() const;
    template<typename T>
    T* part(const Ivar*) const;
    void setPart(const Ivar*, const Ref<View>&);

    double m_value = 0;
    double m_minimumValue = 0;
    double m_maximumValue = 1;
    ControlStateTable<Image> m_minimumTrackImages;
    ControlStateTable<Image> m_maximumTrackImages;
    ControlStateTable<Image> m_thumbImages;
    Ref<Image> m_minimumValueImage;
    Ref<Image> m_maximumValueImage;
    Ref<Color> m_minimumTrackTintColor;
    Ref<Color> m_maximumTrackTintColor;
    Ref<Color> m_thumbTintColor;
};

}
