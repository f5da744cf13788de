#include "platform/ui/Label.h"

#include "platform/foundation/String.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/MethodBinding.h"

#include <cmath>

namespace platform {

using namespace MethodBinding;

Class* Label::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UILabel", View::staticClass(), [](Class* cls) { return Id(makeOfClass<Label>(cls)); });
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

Size Label::sizeThatFits(Size) const
{
    if (m_text.empty())
        return {};
    return { std::ceil(m_font->widthOf(m_text)), std::ceil(m_font->lineHeight()) };
}

[[maybe_unused]] static Class* const registered = Label::staticClass();

}
