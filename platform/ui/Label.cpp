/*
 * Wraps and measures a label's text, and publishes the label to the message runtime as "UILabel".
 * The stored font and line limit steer linesFor, which splits a string into lines; sizeThatFits
 * passes the label's own text through it and measures the result. Changes of text and colour are
 * announced to ViewAnimation before the new value is stored.
 */
#include "platform/ui/Label.h"

#include "platform/foundation/String.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/MethodBinding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

using namespace MethodBinding;

Class* Label::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UILabel", View::staticClass(), [](Class* cls) { return Id(makeOfClass<Label>(cls)); });
        // Empty text reads as nil here, and "setText:" turns nil back into empty text, so the two
        // selectors agree.
        c->setMethod("text", method<Id(Id)>([](Id self) {
            auto label = cast<Label>(self);
            return label && !label->text().empty() ? Id(String::make(label->text())) : Id();
        }));
        c->setMethod("setText:", method<void(Id, Id)>([](Id self, Id text) {
            if (auto label = cast<Label>(self))
                label->setText(stringValue(text).value_or(std::string()));
        }));
        c->setMethod("font", getter<&Label::font>());
        c->setMethod("setFont:", setter<&Label::setFont>());
        c->setMethod("textColor", getter<&Label::textColor>());
        c->setMethod("setTextColor:", setter<&Label::setTextColor>());
        c->setMethod("textAlignment", getter<&Label::textAlignment>());
        c->setMethod("setTextAlignment:", setter<&Label::setTextAlignment>());
        c->setMethod("numberOfLines", getter<&Label::numberOfLines>());
        c->setMethod("setNumberOfLines:", setter<&Label::setNumberOfLines>());
        return c;
    }();
    return cls;
}

Ref<Label> Label::create(Rect frame, std::string text)
{
    auto label = make<Label>();
    label->setFrame(frame);
    label->setText(std::move(text));
    return label;
}

Label::Label()
    : m_font(Font::system(17))
{
    setUserInteractionEnabled(false);
}

void Label::setText(std::string text)
{
    if (text == m_text)
        return;
    // Has to run before the assignment because it hands over the old text. Equal text has already
    // returned, so it announces nothing.
    ViewAnimation::willChange(*this, AnimatableProperty::Text, m_text);
    m_text = std::move(text);
}

void Label::setFont(Ref<Font> font)
{
    m_font = font ? std::move(font) : Font::system(17);
}

void Label::setTextColor(Ref<Color> color)
{
    ViewAnimation::willChange(*this, AnimatableProperty::TextColor, m_textColor);
    m_textColor = std::move(color);
}

void Label::setNumberOfLines(long count)
{
    m_numberOfLines = std::max(0L, count);
}

std::vector<std::string> Label::linesFor(std::string_view text, double width) const
{
    if (text.empty())
        return {};
    // A single line comes back whole however narrow the width is.
    if (m_numberOfLines == 1)
        return { Font::drawableText(text) };
    std::vector<std::string> lines = m_font->wrappedLines(Font::drawableText(text), width);
    if (m_numberOfLines > 0 && lines.size() > size_t(m_numberOfLines)) {
        // What does not fit joins the last line, which the drawing then cuts.
        std::string last = lines[size_t(m_numberOfLines) - 1];
        // With a limit of 2, the wrapped lines "a", "b", "c", "d" become "a" and "b c d".
        for (size_t rest = size_t(m_numberOfLines); rest < lines.size(); ++rest)
            last += " " + lines[rest];
        lines.resize(size_t(m_numberOfLines));
        lines.back() = std::move(last);
    }
    return lines;
}

Size Label::sizeThatFits(Size fits) const
{
    // A zero or negative width asks for no wrapping, hence the infinite wrap width.
    double wrapWidth = fits.width > 0 ? fits.width : std::numeric_limits<double>::infinity();
    auto lines = linesFor(m_text, wrapWidth);
    double width = 0;
    for (auto& line : lines)
        width = std::max(width, m_font->widthOf(line));
    // The joined last line can be wider than the wrap width, so it is capped; a one-line label
    // reports its full width even beyond the one asked for.
    if (m_numberOfLines != 1)
        width = std::min(width, wrapWidth);
    return { std::ceil(width), std::ceil(m_font->lineHeight() * double(lines.size())) };
}

[[maybe_unused]] static Class* const registered = Label::staticClass();

}
