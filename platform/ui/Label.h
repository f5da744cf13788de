#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <string>

namespace platform {

// "UILabel": one line of text in a font and colour, aligned left (0),
// centred (1) or right (2), centred vertically, cut with an ellipsis when it
// is too wide. Not interactive, as on the device.
class Label : public View {
public:
    enum Alignment : long {
        Left = 0,
        Centre = 1,
        Right = 2,
    };

    static Class* staticClass();
    static Ref<Label> create(Rect frame, std::string text = {});

protected:
    friend class Construction;
    Label();

public:
    const std::string& text() const { return m_text; }
    void setText(std::string);
    // The system font at 17 points until set; nil restores it.
    const Ref<Font>& font() const { return m_font; }
    void setFont(Ref<Font>);
    // Null means black.
    const Ref<Color>& textColor() const { return m_textColor; }
    void setTextColor(Ref<Color>);
    long textAlignment() const { return m_textAlignment; }
    void setTextAlignment(long alignment) { m_textAlignment = alignment; }

    // The text's width and the font's line height, rounded up.
    Size sizeThatFits(Size) const override;

private:
    std::string m_text;
    Ref<Font> m_font;
    Ref<Color> m_textColor;
    long m_textAlignment = Left;
};

}
