/*
 * Keeps an editable string and shows it, or the placeholder, through one child label. Text
 * changes, whether set from code or typed, go through setText and on to refresh, which keeps the
 * label's words and colour in step. Which field has the focus is not stored here but asked of
 * Keyboard, and the methods defined on the class expose the same C++ calls to message dispatch.
 */
#include "platform/ui/TextField.h"

#include "platform/foundation/String.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Layer.h"

#include <algorithm>

namespace platform {

using namespace MethodBinding;

Class* TextField::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UITextField", Control::staticClass(), [](Class* cls) { return Id(makeOfClass<TextField>(cls)); });
        c->setMethod("text", method<Id(Id)>([](Id self) {
            auto field = cast<TextField>(self);
            return field ? Id(String::make(field->text())) : Id();
        }));
        c->setMethod("setText:", method<void(Id, Id)>([](Id self, Id text) {
            if (auto field = cast<TextField>(self))
                field->setText(stringValue(text).value_or(""));
        }));
        // An empty placeholder reads back as nil, whereas empty text reads back as an empty
        // string.
        c->setMethod("placeholder", method<Id(Id)>([](Id self) {
            auto field = cast<TextField>(self);
            return field && !field->placeholder().empty() ? Id(String::make(field->placeholder())) : Id();
        }));
        c->setMethod("setPlaceholder:", method<void(Id, Id)>([](Id self, Id text) {
            if (auto field = cast<TextField>(self))
                field->setPlaceholder(stringValue(text).value_or(""));
        }));
        c->setMethod("keyboardType", getter<&TextField::keyboardType>());
        c->setMethod("setKeyboardType:", setter<&TextField::setKeyboardType>());
        c->setMethod("isFirstResponder", getter<&TextField::isFirstResponder>());
        c->setMethod("becomeFirstResponder", method<bool(Id)>([](Id self) {
            auto field = cast<TextField>(self);
            return field && field->becomeFirstResponder();
        }));
        c->setMethod("resignFirstResponder", method<bool(Id)>([](Id self) {
            auto field = cast<TextField>(self);
            return field && field->resignFirstResponder();
        }));
        return c;
    }();
    return cls;
}

Ref<TextField> TextField::create(Rect frame)
{
    auto field = make<TextField>();
    field->setFrame(frame);
    return field;
}

TextField::TextField()
{
    setBackgroundColor(Color::white());
    layer().setBorderWidth(0.5);
    layer().setBorderColor(Color::grey(0.75, 1));
    layer().setCornerRadius(4);
    // The label has to exist before refresh(), which writes to it without a check.
    m_label = Label::create({});
    m_label->setFont(Font::system(14));
    addSubview(m_label);
    refresh();
}

void TextField::setText(std::string text)
{
    m_text = std::move(text);
    refresh();
}

void TextField::setPlaceholder(std::string text)
{
    m_placeholder = std::move(text);
    refresh();
}

bool TextField::isFirstResponder() const
{
    return Keyboard::firstResponder().get() == this;
}

bool TextField::becomeFirstResponder()
{
    Keyboard::attach(*this);
    return true;
}

bool TextField::resignFirstResponder()
{
    Keyboard::detach(*this);
    return true;
}

// Text goes at the end; there is no insertion point. The event comes after the change so that its
// handlers read the new text, and setText alone sends none.
void TextField::insertText(const std::string& text)
{
    setText(m_text + text);
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void TextField::deleteBackward()
{
    if (m_text.empty())
        return;
    // For the bytes 61 C3 A9, end starts at 2, steps back over the continuation byte A9 to 1, and
    // leaves 61.
    size_t end = m_text.size() - 1;
    // Whole UTF-8 characters go.
    while (end > 0 && (static_cast<unsigned char>(m_text[end]) & 0xC0) == 0x80)
        --end;
    setText(m_text.substr(0, end));
}

void TextField::refresh()
{
    bool empty = m_text.empty();
    m_label->setText(empty ? m_placeholder : m_text);
    m_label->setTextColor(empty ? Color::grey(0.7, 1) : Color::black());
    // A wrapped label's height depends on its text; a single line fills the field's height
    // whatever it says.
    if (m_label->numberOfLines() != 1)
        setNeedsLayout();
}

void TextField::setNumberOfLines(long count)
{
    m_label->setNumberOfLines(count);
    setNeedsLayout();
}

void TextField::layoutSubviews()
{
    double width = std::max(0.0, bounds().width() - 12);
    if (m_label->numberOfLines() == 1) {
        m_label->setFrame({ 6, 0, width, bounds().height() });
        return;
    }
    constexpr double topInset = 4;
    // The label gets the height its text needs at this width, capped by the room under the inset:
    // in a field 60 high, at most 56.
    double height = std::min(std::max(0.0, bounds().height() - topInset), m_label->sizeThatFits({ width, 0 }).height);
    m_label->setFrame({ 6, topInset, width, height });
}

[[maybe_unused]] static Class* const registered = TextField::staticClass();

}
