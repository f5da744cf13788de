#pragma once

#include "platform/foundation/String.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/ControlStateTable.h"
#include "platform/ui/Font.h"

#include <string>

namespace platform {

// "UIButton": per-state background image (stretched over the bounds), image
// and title (side by side, centred), and title colour. A system button draws
// its title and its images in automatic rendering mode in its tint colour; a
// custom button draws titles white unless a colour is set, and tints only
// template images.
class Button : public Control {
public:
    enum class Type : long {
        Custom = 0,
        System = 1,
    };

    static Class* staticClass();
    static Ref<Button> create(Type = Type::Custom, Rect frame = {});

    Type buttonType() const { return m_type; }
    void setButtonType(Type type) { m_type = type; }

    Ref<Image> imageForState(long state) const { return m_images.forState(state); }
    void setImage(Ref<Image> image, long state) { m_images.set(state, std::move(image)); }
    Ref<Image> backgroundImageForState(long state) const { return m_backgroundImages.forState(state); }
    void setBackgroundImage(Ref<Image> image, long state) { m_backgroundImages.set(state, std::move(image)); }
    Ref<String> titleForState(long state) const { return m_titles.forState(state); }
    void setTitle(Ref<String> title, long state) { m_titles.set(state, std::move(title)); }
    // Null when none is set for the state or the normal state.
    Ref<Color> titleColorForState(long state) const { return m_titleColors.forState(state); }
    void setTitleColor(Ref<Color> color, long state) { m_titleColors.set(state, std::move(color)); }

    Ref<Image> currentImage() const { return imageForState(state()); }
    Ref<Image> currentBackgroundImage() const { return backgroundImageForState(state()); }
    std::string currentTitle() const;
    // The colour the title is drawn in: the state's, else the type's default.
    Ref<Color> currentTitleColor() const;

    // The system font at 15 points.
    const Ref<Font>& titleFont() const { return m_titleFont; }
    // Nil gives the system font at 15 points back.
    void setTitleFont(Ref<Font> font) { m_titleFont = font ? std::move(font) : Font::system(15); }

    // Whether an image is drawn in the tint colour rather than its own.
    bool drawsTinted(const Image&) const;

    // The image and title side by side, at least the background image.
    Size sizeThatFits(Size) const override;

protected:
    friend class Construction;
    Button();

private:
    Type m_type = Type::Custom;
    ControlStateTable<Image> m_images;
    ControlStateTable<Image> m_backgroundImages;
    ControlStateTable<String> m_titles;
    ControlStateTable<Color> m_titleColors;
    Ref<Font> m_titleFont;
};

}
