#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// "UILabel": text in a font and colour, aligned left (0), centred (1) or
// right (2), centred vertically. With one line (the default) it is cut with
// an ellipsis when it is too wide; with more ("numberOfLines", 0 for as
// many as it takes) it wraps at spaces, and the last line that is allowed
// takes the ellipsis. Not interactive, as on the device.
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
    long numberOfLines() const { return m_numberOfLines; }
    // Negative counts read as 0.
    void setNumberOfLines(long);
    // The lines `text` is drawn in, in a label `width` wide.
    std::vector<std::string> linesFor(std::string_view text, double width) const;

    // The widest line's width and the lines' height, rounded up; a label
    // of several lines wraps to the width asked for (when it is positive).
    Size sizeThatFits(Size) const override;

private:
    std::string m_text;
    Ref<Font> m_font;
    Ref<Color> m_textColor;
    long m_textAlignment = Left;
    long m_numberOfLines = 1;
};

}
