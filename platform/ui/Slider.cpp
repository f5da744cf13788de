/*
 * Builds a slider out of six views and keeps its value within a minimum and a maximum. The
 * constructor makes the views and stores them in the class's ivars; after that the setters only
 * record state and ask for layout. layoutSubviews reads that state and gives the parts their
 * images, colours and frames. It shares the geometry from track() with valueAtPoint, so that a
 * touch position and the drawn thumb agree on the value.
 */
#include "platform/ui/Slider.h"

#include "platform/runtime/Message.h"
#include "platform/ui/FiniteGeometry.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/runtime/MethodBinding.h"

#include <algorithm>
#include <cstring>

namespace platform {

using namespace MethodBinding;

namespace {

// Sizes in points for a track or thumb that has no image, and the space left between a value image
// and the track.
constexpr double plainTrackHeight = 2;
constexpr double plainThumbSize = 28;
constexpr double valueImageGap = 6;

struct Parts {
    const Ivar* minValueImageView;
    const Ivar* maxValueImageView;
    const Ivar* minTrackView;
    const Ivar* maxTrackClipView;
    const Ivar* maxTrackView;
    const Ivar* thumbView;
};

Parts& parts()
{
    // The pointers are null until staticClass() fills them in. Being a local static, it exists
    // even when another static initializer gets here first.
    static Parts ivars {};
    return ivars;
}

// One white pixel in template mode: drawn stretched in the track view's tint.
Ref<Image> plainTrackImage()
{
    static Image* image = [] {
        auto bitmap = Bitmap::allocate(1, 1);
        std::memset(bitmap->data(), 0xff, bitmap->byteCount());
        // The reference is leaked on purpose, so the shared image lasts as long as the process and
        // is not destroyed at exit; callers get a reference of their own.
        return Image::withBitmap(bitmap, 1)->withRenderingMode(Image::RenderingMode::AlwaysTemplate).leak();
    }();
    return Ref<Image>::retain(image);
}

Ref<Color> plainMaximumTrackColor()
{
    return Color::grey(0.72, 1);
}

}

Class* Slider::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UISlider", Control::staticClass(), [](Class* cls) { return Id(makeOfClass<Slider>(cls)); });
        // The order must match the fields of Parts. They all have the same type, so a swapped pair
        // would compile and put views in the wrong places.
        parts() = {
            c->addIvar("_minValueImageView"),
            c->addIvar("_maxValueImageView"),
            c->addIvar("_minTrackView"),
            c->addIvar("_maxTrackClipView"),
            c->addIvar("_maxTrackView"),
            c->addIvar("_thumbView"),
        };
        c->setMethod("value", getter<&Slider::value>());
        c->setMethod("setValue:", setter<&Slider::setValue>());
        // The animated flag is ignored: the thumb moves at the next layout.
        c->setMethod("setValue:animated:", method<void(Id, double, bool)>([](Id self, double value, bool) {
            if (auto slider = cast<Slider>(self))
                slider->setValue(value);
        }));
        c->setMethod("minimumValue", getter<&Slider::minimumValue>());
        c->setMethod("setMinimumValue:", setter<&Slider::setMinimumValue>());
        c->setMethod("maximumValue", getter<&Slider::maximumValue>());
        c->setMethod("setMaximumValue:", setter<&Slider::setMaximumValue>());
        c->setMethod("minimumTrackImageForState:", keyedGetter<&Slider::minimumTrackImageForState>());
        c->setMethod("setMinimumTrackImage:forState:", keyedSetter<&Slider::setMinimumTrackImage>());
        c->setMethod("maximumTrackImageForState:", keyedGetter<&Slider::maximumTrackImageForState>());
        c->setMethod("setMaximumTrackImage:forState:", keyedSetter<&Slider::setMaximumTrackImage>());
        c->setMethod("thumbImageForState:", keyedGetter<&Slider::thumbImageForState>());
        c->setMethod("setThumbImage:forState:", keyedSetter<&Slider::setThumbImage>());
        c->setMethod("currentMinimumTrackImage", getter<&Slider::currentMinimumTrackImage>());
        c->setMethod("currentMaximumTrackImage", getter<&Slider::currentMaximumTrackImage>());
        c->setMethod("currentThumbImage", getter<&Slider::currentThumbImage>());
        c->setMethod("minimumValueImage", getter<&Slider::minimumValueImage>());
        c->setMethod("setMinimumValueImage:", setter<&Slider::setMinimumValueImage>());
        c->setMethod("maximumValueImage", getter<&Slider::maximumValueImage>());
        c->setMethod("setMaximumValueImage:", setter<&Slider::setMaximumValueImage>());
        c->setMethod("minimumTrackTintColor", getter<&Slider::minimumTrackTintColor>());
        c->setMethod("setMinimumTrackTintColor:", setter<&Slider::setMinimumTrackTintColor>());
        c->setMethod("maximumTrackTintColor", getter<&Slider::maximumTrackTintColor>());
        c->setMethod("setMaximumTrackTintColor:", setter<&Slider::setMaximumTrackTintColor>());
        c->setMethod("thumbTintColor", getter<&Slider::thumbTintColor>());
        c->setMethod("setThumbTintColor:", setter<&Slider::setThumbTintColor>());
        return c;
    }();
    return cls;
}

Ref<Slider> Slider::create(Rect frame)
{
    auto slider = make<Slider>();
    slider->setFrame(frame);
    return slider;
}

Slider::Slider()
{
    // The class defines the part ivars; make sure it exists before they are used.
    staticClass();
    auto maxTrackClipView = View::create();
    maxTrackClipView->setClipsToBounds(true);
    // Lets touches to the right of the thumb reach the slider and not stop at this view.
    maxTrackClipView->setUserInteractionEnabled(false);
    auto maxTrackView = ImageView::create();
    // The maximum track sits inside the clip view and is not a direct subview of the slider, so
    // its frame is in the clip view's coordinates.
    maxTrackClipView->addSubview(maxTrackView);
    setPart(parts().maxTrackView, maxTrackView);
    for (auto* ivar : { parts().minValueImageView, parts().maxValueImageView, parts().minTrackView }) {
        auto part = ImageView::create();
        addSubview(part);
        setPart(ivar, part);
    }
    addSubview(maxTrackClipView);
    setPart(parts().maxTrackClipView, maxTrackClipView);
    // Added last, so that it is drawn over both tracks.
    auto thumbView = ImageView::create();
    addSubview(thumbView);
    setPart(parts().thumbView, thumbView);
}

void Slider::setPart(const Ivar* ivar, const Ref<View>& view)
{
    // The parts are kept in ivars and not in C++ members, so that code looking one up by name,
    // such as "_thumbView", finds it.
    setIvarValue(ivar->index(), view);
}

// Answers null when the ivar is empty or holds another type, so callers have to check. The pointer
// does not own the view.
template<typename T>
T* Slider::part(const Ivar* ivar) const
{
    // A host may have put something else there; then that part is left alone.
    return dynamic_cast<T*>(ivarValue(ivar->index()).get());
}

void Slider::setValue(double value)
{
    // NaN compares false with both limits and would pass through the clamp. Infinities need no
    // check, as they clamp to an end.
    if (std::isnan(value))
        return;
    // std::clamp needs the minimum not to exceed the maximum, which the two limit setters keep
    // true.
    m_value = std::clamp(value, m_minimumValue, m_maximumValue);
    setNeedsLayout();
}

void Slider::setMinimumValue(double minimum)
{
    // An infinite limit would make the range infinite and the fraction in layoutSubviews
    // meaningless.
    if (!std::isfinite(minimum))
        return;
    m_minimumValue = minimum;
    // The limit just set wins and pushes the other: with a range of 0 to 1, a minimum of 5 gives 5
    // to 5, and the value then becomes 5.
    m_maximumValue = std::max(m_maximumValue, minimum);
    setValue(m_value);
}

void Slider::setMaximumValue(double maximum)
{
    if (!std::isfinite(maximum))
        return;
    m_maximumValue = maximum;
    // The mirror case: with a range of 0 to 1, a maximum of -2 pulls the minimum and the value
    // down to -2.
    m_minimumValue = std::min(m_minimumValue, maximum);
    setValue(m_value);
}

void Slider::setMinimumTrackImage(Ref<Image> image, long state)
{
    m_minimumTrackImages.set(state, std::move(image));
    // Layout looks up the current image again, so nothing else has to be updated here.
    setNeedsLayout();
}

void Slider::setMaximumTrackImage(Ref<Image> image, long state)
{
    m_maximumTrackImages.set(state, std::move(image));
    setNeedsLayout();
}

void Slider::setThumbImage(Ref<Image> image, long state)
{
    m_thumbImages.set(state, std::move(image));
    setNeedsLayout();
}

void Slider::setMinimumValueImage(Ref<Image> image)
{
    m_minimumValueImage = std::move(image);
    setNeedsLayout();
}

void Slider::setMaximumValueImage(Ref<Image> image)
{
    m_maximumValueImage = std::move(image);
    setNeedsLayout();
}

void Slider::setMinimumTrackTintColor(Ref<Color> color)
{
    // Drops the images of every state, so that layout falls back to the plain track, which shows
    // the tint.
    m_minimumTrackImages = {};
    m_minimumTrackTintColor = std::move(color);
    setNeedsLayout();
}

void Slider::setMaximumTrackTintColor(Ref<Color> color)
{
    m_maximumTrackImages = {};
    m_maximumTrackTintColor = std::move(color);
    setNeedsLayout();
}

void Slider::setThumbTintColor(Ref<Color> color)
{
    // The thumb images stay, unlike those of the tracks, and layout uses this colour only when
    // there is no current thumb image.
    m_thumbTintColor = std::move(color);
    setNeedsLayout();
}

Slider::Track Slider::track() const
{
    // A slider 200 wide with a minimum image 20 wide and no maximum image has its track from 26 to
    // 200, a width of 174.
    double left = m_minimumValueImage ? m_minimumValueImage->size().width + valueImageGap : 0;
    double right = bounds().width() - (m_maximumValueImage ? m_maximumValueImage->size().width + valueImageGap : 0);
    auto thumb = currentThumbImage();
    // Value images wider than the slider would make the width negative, so it stops at 0.
    return { left, std::max(0.0, right - left), thumb ? thumb->size() : Size { plainThumbSize, plainThumbSize } };
}

double Slider::valueAtPoint(Point point) const
{
    Track geometry = track();
    // The thumb stays within the track, so its centre travels the track's width less one thumb:
    // 174 - 28 = 146 for the plain thumb.
    double travel = geometry.width - geometry.thumb.width;
    // The point is taken as the thumb's centre, hence the half thumb. With the track starting at
    // 26, x 113 gives (113 - 26 - 14) / 146 = 0.5, which is 5 in a range of 0 to 10. With no room
    // to travel the answer is the minimum.
    double fraction = travel > 0 ? (FiniteGeometry::finiteOr(point.x, 0) - geometry.left - geometry.thumb.width / 2) / travel : 0;
    return m_minimumValue + (m_maximumValue - m_minimumValue) * std::clamp(fraction, 0.0, 1.0);
}

void Slider::layoutSubviews()
{
    Size size = bounds().size;
    auto placeValueImage = [&](ImageView* view, const Ref<Image>& image, bool atLeft) {
        if (!view)
            return;
        view->setImage(image);
        // Without an image the view gets an empty frame, so nothing of an earlier image stays
        // visible.
        Size imageSize = image ? image->size() : Size();
        double x = atLeft ? 0 : size.width - imageSize.width;
        view->setFrame({ x, (size.height - imageSize.height) / 2, imageSize.width, imageSize.height });
    };
    placeValueImage(part<ImageView>(parts().minValueImageView), m_minimumValueImage, true);
    placeValueImage(part<ImageView>(parts().maxValueImageView), m_maximumValueImage, false);

    Track geometry = track();
    double range = m_maximumValue - m_minimumValue;
    // Equal limits would divide by zero; the thumb then rests at the left end.
    double fraction = range > 0 ? (m_value - m_minimumValue) / range : 0;
    // The reverse of valueAtPoint: a value of 5 in 0 to 10 puts the thumb at 26 + 146 * 0.5 = 99,
    // with its centre at 113.
    double thumbX = geometry.left + std::max(0.0, geometry.width - geometry.thumb.width) * fraction;
    // The two tracks meet at this point, where the thumb covers the join.
    double thumbCentre = thumbX + geometry.thumb.width / 2;
    double right = geometry.left + geometry.width;

    if (auto* minTrack = part<ImageView>(parts().minTrackView)) {
        auto image = currentMinimumTrackImage();
        double height = image ? image->size().height : plainTrackHeight;
        minTrack->setImage(image ? image : plainTrackImage());
        // May be null, in which case the view inherits its tint from the slider.
        minTrack->setTintColor(m_minimumTrackTintColor);
        minTrack->setFrame({ geometry.left, (size.height - height) / 2, std::max(0.0, thumbCentre - geometry.left), height });
    }
    auto image = currentMaximumTrackImage();
    // Worked out before the part checks because the clip view and the track inside it share these
    // sizes, and either one may be absent.
    double maxTrackHeight = image ? image->size().height : plainTrackHeight;
    double remaining = std::max(0.0, right - thumbCentre);
    if (auto* clip = part<View>(parts().maxTrackClipView))
        clip->setFrame({ thumbCentre, (size.height - maxTrackHeight) / 2, remaining, maxTrackHeight });
    if (auto* maxTrack = part<ImageView>(parts().maxTrackView)) {
        maxTrack->setImage(image ? image : plainTrackImage());
        // Needs a colour of its own when unset, since a null tint would inherit and look the same
        // as the minimum side.
        maxTrack->setTintColor(m_maximumTrackTintColor ? m_maximumTrackTintColor : plainMaximumTrackColor());
        maxTrack->setFrame({ 0, 0, remaining, maxTrackHeight });
    }

    if (auto* thumb = part<ImageView>(parts().thumbView)) {
        auto thumbImage = currentThumbImage();
        thumb->setImage(thumbImage);
        thumb->setFrame({ thumbX, (size.height - geometry.thumb.height) / 2, geometry.thumb.width, geometry.thumb.height });
        Layer& layer = thumb->layer();
        // One view serves both looks, so each branch has to undo the other; otherwise an image set
        // later would keep the plain thumb's background, rounding and border.
        if (thumbImage) {
            thumb->setBackgroundColor(nullptr);
            layer.setCornerRadius(0);
            layer.setBorderWidth(0);
        } else {
            thumb->setBackgroundColor(m_thumbTintColor ? m_thumbTintColor : Color::white());
            // Half the height turns the square plain thumb into a circle: 28 gives a radius of 14.
            layer.setCornerRadius(geometry.thumb.height / 2);
            layer.setBorderWidth(0.5);
            layer.setBorderColor(Color::grey(0, 0.25));
        }
    }
}

[[maybe_unused]] static Class* const registered = Slider::staticClass();

}
