#pragma once

#include "platform/runtime/Object.h"

#include <optional>

namespace platform {

class Image;

// "UIColor": a device-RGB colour with alpha (doubles in 0..1, not
// premultiplied), a grey colour (white level and alpha), or a pattern colour
// that tiles an image.
class Color final : public Object {
public:
    enum class Space {
        Grey,
        RGB,
        Pattern,
    };

    static Class* staticClass();

    static Ref<Color> rgba(double red, double green, double blue, double alpha);
    static Ref<Color> grey(double white, double alpha);
    static Ref<Color> hsba(double hue, double saturation, double brightness, double alpha);
    static Ref<Color> pattern(Ref<Image>);
    static Ref<Color> clear(); // grey (0, 0)
    static Ref<Color> white(); // grey (1, 1)
    static Ref<Color> black(); // grey (0, 1)

    Space space() const { return m_space; }

    // The components in RGB: a grey colour (w, a) reads as (w, w, w, a). A
    // pattern colour has none and answers false.
    bool getRGBA(double& red, double& green, double& blue, double& alpha) const;
    // Only a grey colour answers.
    bool getWhite(double& white, double& alpha) const;
    bool getHSBA(double& hue, double& saturation, double& brightness, double& alpha) const;

    double red() const { return m_components[0]; }
    double green() const { return m_components[1]; }
    double blue() const { return m_components[2]; }
    double alpha() const { return m_components[3]; }
    const Ref<Image>& patternImage() const { return m_pattern; }

    Ref<Color> withAlpha(double alpha) const;

    // The platform's equality: same kind of colour and equal components (a
    // grey and an RGB colour of the same look are not equal); pattern colours
    // are equal when they hold the same image.
    bool isEqual(const Color& other) const;

    std::string description() const override;

private:
    friend class Construction;
    Color(Space, double red, double green, double blue, double alpha, Ref<Image> pattern = nullptr);

    Space m_space;
    double m_components[4];
    Ref<Image> m_pattern;
};

bool colorsEqual(const Ref<Color>& a, const Ref<Color>& b);

}
