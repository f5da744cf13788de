/*
 * Defines the "UIButton" runtime class, whose selectors forward to the C++ methods, and works out
 * what a button shows and how large it wants to be. The state bits kept by Control are the key
 * into the per-state tables: the current values are looked up with state(), and a table falls back
 * to its normal entry. The title colour has one more fallback, which depends on the button's type.
 * Nothing is cached, so a change of state or type shows in the next call.
 */
#include "platform/ui/Button.h"

#include "platform/runtime/Message.h"
#include "platform/runtime/MethodBinding.h"

#include <algorithm>
#include <cmath>

namespace platform {

using namespace MethodBinding;

Class* Button::staticClass()
{
    // The lambda runs once, on the first call. It asks for Control::staticClass() itself, so the
    // superclass exists first whatever order the source files are initialised in.
    static Class* cls = [] {
        Class* c = Class::define("UIButton", Control::staticClass(), [](Class* cls) { return Id(makeOfClass<Button>(cls)); });
        c->metaclass()->setMethod("buttonWithType:", method<Id(Id, long)>([](Id self, long type) {
            // Through alloc and initWithFrame:, so a subclass's initialiser runs.
            Id button = send<Id>(send<Id>(self, "alloc"), "initWithFrame:", Rect());
            // An initialiser may return something that is not a Button; that object is handed back
            // as it is. Any type other than 1 becomes Custom, so 3 does too.
            if (auto made = cast<Button>(button))
                made->setButtonType(type == long(Type::System) ? Type::System : Type::Custom);
            return button;
        }));
        c->setMethod("buttonType", method<long(Id)>([](Id self) {
            auto button = cast<Button>(self);
            return button ? long(button->buttonType()) : 0L;
        }));
        c->setMethod("imageForState:", keyedGetter<&Button::imageForState>());
        c->setMethod("setImage:forState:", keyedSetter<&Button::setImage>());
        c->setMethod("backgroundImageForState:", keyedGetter<&Button::backgroundImageForState>());
        c->setMethod("setBackgroundImage:forState:", keyedSetter<&Button::setBackgroundImage>());
        c->setMethod("titleForState:", keyedGetter<&Button::titleForState>());
        c->setMethod("setTitle:forState:", keyedSetter<&Button::setTitle>());
        c->setMethod("titleColorForState:", keyedGetter<&Button::titleColorForState>());
        c->setMethod("setTitleColor:forState:", keyedSetter<&Button::setTitleColor>());
        c->setMethod("currentImage", getter<&Button::currentImage>());
        c->setMethod("currentBackgroundImage", getter<&Button::currentBackgroundImage>());
        // Returns the stored string object rather than using currentTitle(), whose std::string
        // makes a missing title and an empty one look alike.
        c->setMethod("currentTitle", method<Id(Id)>([](Id self) {
            auto button = cast<Button>(self);
            return button ? Id(button->titleForState(button->state())) : Id();
        }));
        c->setMethod("currentTitleColor", getter<&Button::currentTitleColor>());
        return c;
    }();
    return cls;
}

Ref<Button> Button::create(Type type, Rect frame)
{
    auto button = make<Button>();
    button->setButtonType(type);
    button->setFrame(frame);
    return button;
}

Button::Button()
    : m_titleFont(Font::system(15))
{
}

std::string Button::currentTitle() const
{
    // The lookup is by the exact combination: a highlighted and selected button asks for 5, then
    // for 0, and never for 1 or 4 alone.
    auto title = titleForState(state());
    return title ? title->text() : std::string();
}

Ref<Color> Button::currentTitleColor() const
{
    if (auto color = titleColorForState(state()))
        return color;
    return m_type == Type::System ? tintColor() : Color::white();
}

bool Button::drawsTinted(const Image& image) const
{
    auto mode = image.renderingMode();
    // Automatic is the only mode that depends on the button's type.
    return mode == Image::RenderingMode::AlwaysTemplate || (m_type == Type::System && mode == Image::RenderingMode::Automatic);
}

Size Button::sizeThatFits(Size) const
{
    Size image = currentImage() ? currentImage()->size() : Size();
    std::string title = currentTitle();
    // Text measures are rounded up so the title is not given less room than it needs. A 20 by 20
    // image beside a title measuring 30.2 by 17.5 gives 51 by 20; a 60 by 10 background then
    // widens that to 60 by 20.
    double titleWidth = title.empty() ? 0 : std::ceil(m_titleFont->widthOf(title));
    double titleHeight = title.empty() ? 0 : std::ceil(m_titleFont->lineHeight());
    Size size { image.width + titleWidth, std::max(image.height, titleHeight) };
    if (auto background = currentBackgroundImage()) {
        size.width = std::max(size.width, background->size().width);
        size.height = std::max(size.height, background->size().height);
    }
    return size;
}

[[maybe_unused]] static Class* const registered = Button::staticClass();

}
