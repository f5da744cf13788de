/*
 * Builds an alert box and takes it through its life: configure stores the texts and makes a button
 * for each title, show puts the box in its own window, and layoutSubviews sizes and centres it. A
 * tap arrives as "_buttonTapped:" and goes to clickButton, which closes the alert before it tells
 * the delegate. A button's tag, its place in m_buttonTitles and the index the delegate receives
 * are the same number. While m_window is set the alert is listed in shown() and holds a reference
 * to itself.
 */
#include "platform/ui/AlertView.h"

#include "platform/foundation/Array.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace platform {

using namespace MethodBinding;

namespace {

constexpr double boxWidth = 270;
constexpr double buttonHeight = 44;

// Plain pointers, valid because show takes a reference for each entry and dismiss erases the entry
// before giving that reference up.
std::vector<AlertView*>& shown()
{
    static auto* alerts = new std::vector<AlertView*>;
    return *alerts;
}

std::string textOf(const Id& value)
{
    // A value without text becomes an empty string, which configure reads as "no cancel button"
    // when it is the cancel title.
    return stringValue(value).value_or("");
}

// otherButtonTitles: one title, or an array of them.
std::vector<std::string> titlesOf(const Id& value)
{
    if (auto single = stringValue(value))
        return { *single };
    // Items that are not text are skipped and later titles move down, so the button indexes follow
    // the titles kept, not the places in the array.
    std::vector<std::string> titles;
    if (auto array = cast<Array>(value)) {
        for (auto& item : array->items()) {
            if (auto title = stringValue(item))
                titles.push_back(*title);
        }
    }
    return titles;
}

}

Class* AlertView::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UIAlertView", View::staticClass(), [](Class* cls) { return Id(makeOfClass<AlertView>(cls)); });
        c->setMethod("initWithTitle:message:delegate:cancelButtonTitle:otherButtonTitles:", method<Id(Id, Id, Id, Id, Id, Id)>([](Id self, Id title, Id message, Id delegate, Id cancel, Id others) {
            if (auto alert = cast<AlertView>(self))
                alert->configure(textOf(title), textOf(message), delegate, textOf(cancel), titlesOf(others));
            return self;
        }));
        c->setMethod("title", method<Id(Id)>([](Id self) {
            auto alert = cast<AlertView>(self);
            return alert ? Id(String::make(alert->title())) : Id();
        }));
        c->setMethod("message", method<Id(Id)>([](Id self) {
            auto alert = cast<AlertView>(self);
            return alert ? Id(String::make(alert->message())) : Id();
        }));
        c->setMethod("delegate", getter<&AlertView::delegate>());
        c->setMethod("alertViewStyle", getter<&AlertView::alertViewStyle>());
        c->setMethod("setAlertViewStyle:", setter<&AlertView::setAlertViewStyle>());
        c->setMethod("textFieldAtIndex:", keyedGetter<&AlertView::textFieldAtIndex>());
        c->setMethod("show", command<&AlertView::show>());
        c->setMethod("isVisible", getter<&AlertView::isVisible>());
        c->setMethod("cancelButtonIndex", getter<&AlertView::cancelButtonIndex>());
        c->setMethod("buttonTitleAtIndex:", method<Id(Id, long)>([](Id self, long index) {
            auto alert = cast<AlertView>(self);
            if (!alert || index < 0 || size_t(index) >= alert->buttonTitles().size())
                return Id();
            return Id(String::make(alert->buttonTitles()[index]));
        }));
        // Closing an alert by this message tells the delegate nothing; the delegate messages are
        // sent from clickButton alone.
        c->setMethod("dismissWithClickedButtonIndex:animated:", method<void(Id, long, bool)>([](Id self, long index, bool) {
            if (auto alert = cast<AlertView>(self))
                alert->dismiss(index);
        }));
        c->setMethod("_buttonTapped:", method<void(Id, Id)>([](Id self, Id sender) {
            auto alert = cast<AlertView>(self);
            // The tag is the index that configure gave the button.
            if (auto button = cast<Button>(sender); alert && button)
                alert->clickButton(button->tag());
        }));
        return c;
    }();
    return cls;
}

Ref<AlertView> AlertView::create(std::string title, std::string message, const Id& delegate, std::string cancelTitle, std::vector<std::string> otherTitles)
{
    auto alert = make<AlertView>();
    alert->configure(std::move(title), std::move(message), delegate, std::move(cancelTitle), std::move(otherTitles));
    return alert;
}

// Both labels are made here because configure sets their text without checking that they exist.
AlertView::AlertView()
{
    setBackgroundColor(Color::grey(0.97, 0.98));
    layer().setCornerRadius(7);
    setClipsToBounds(true);
    m_titleLabel = Label::create({});
    m_titleLabel->setFont(Font::boldSystem(17));
    m_titleLabel->setTextAlignment(Label::Centre);
    m_titleLabel->setNumberOfLines(0);
    addSubview(m_titleLabel);
    m_messageLabel = Label::create({});
    m_messageLabel->setFont(Font::system(13));
    m_messageLabel->setTextAlignment(Label::Centre);
    m_messageLabel->setNumberOfLines(0);
    addSubview(m_messageLabel);
}

void AlertView::configure(std::string title, std::string message, const Id& delegate, std::string cancelTitle, std::vector<std::string> otherTitles)
{
    m_title = std::move(title);
    m_message = std::move(message);
    // Held weakly: the alert does not keep its delegate alive.
    m_delegate = WeakReference<Object>(delegate.get());
    // Read before the title is moved away below. With cancel "No" and others "Yes" and "Later" the
    // indexes are 0, 1 and 2; without a cancel title "Yes" is 0 and cancelButtonIndex is -1.
    m_hasCancel = !cancelTitle.empty();
    m_buttonTitles.clear();
    if (m_hasCancel)
        m_buttonTitles.push_back(std::move(cancelTitle));
    for (auto& other : otherTitles)
        m_buttonTitles.push_back(std::move(other));
    m_titleLabel->setText(m_title);
    m_messageLabel->setText(m_message);
    // An alert may be configured again, so the buttons of the earlier titles have to leave the
    // view first.
    for (auto& button : m_buttons)
        button->removeFromSuperview();
    m_buttons.clear();
    for (size_t i = 0; i < m_buttonTitles.size(); ++i) {
        auto button = Button::create(Button::Type::System);
        button->setTitle(String::make(m_buttonTitles[i]), ControlState::Normal);
        // Bold marks the cancel button only when it has another button beside it.
        button->setTitleFont(i == 0 && m_hasCancel && m_buttonTitles.size() > 1 ? Font::boldSystem(17) : Font::system(17));
        button->setTag(long(i));
        button->addTarget(Id::retain(this), "_buttonTapped:", ControlEvent::TouchUpInside);
        addSubview(button);
        m_buttons.push_back(button);
    }
}

void AlertView::setAlertViewStyle(long style)
{
    m_style = style;
    // Going from one input style to the other keeps the existing field and whatever it holds; a
    // style without input drops it.
    bool wantsField = style == SecureTextInput || style == PlainTextInput;
    if (wantsField && !m_field) {
        m_field = TextField::create();
        addSubview(m_field);
    } else if (!wantsField && m_field) {
        m_field->removeFromSuperview();
        m_field = nullptr;
    }
    setNeedsLayout();
}

Ref<TextField> AlertView::textFieldAtIndex(long index) const
{
    // Also null at index 0 when the style has no field, since m_field is then null.
    return index == 0 ? m_field : nullptr;
}

void AlertView::show()
{
    // A second show would take a second reference and a second entry in shown(), while dismiss
    // gives back only one reference.
    if (m_window)
        return;
    m_window = Window::create();
    m_dim = View::create(m_window->bounds());
    m_dim->setBackgroundColor(Color::grey(0, 0.4));
    // Added before the alert, so that the dimming lies behind the box.
    m_window->addSubview(m_dim);
    m_window->addSubview(Ref<View>::retain(this));
    m_window->makeKeyAndVisible();
    shown().push_back(this);
    // The alert's reference to itself keeps it alive while on screen even if the caller drops its
    // own. dismiss releases it.
    retain();
    // Focus comes before layout, because layoutSubviews leaves room for the keyboard only when the
    // field is first responder.
    if (m_field)
        m_field->becomeFirstResponder();
    setNeedsLayout();
    layoutIfNeeded();
}

void AlertView::clickButton(long index)
{
    // dismiss gives up the alert's reference to itself, which may be the last one; this one keeps
    // the object alive for the messages below.
    Ref<AlertView> keep = Ref<AlertView>::retain(this);
    dismiss(index);
    // The alert is already off the screen here, so the delegate may show another alert, or this
    // one again, from either message.
    Id delegate = m_delegate.get();
    if (respondsToSelector(delegate, "alertView:clickedButtonAtIndex:"))
        send(delegate, "alertView:clickedButtonAtIndex:", Id::retain(this), index);
    if (respondsToSelector(delegate, "alertView:didDismissWithButtonIndex:"))
        send(delegate, "alertView:didDismissWithButtonIndex:", Id::retain(this), index);
}

void AlertView::dismiss(long)
{
    // An alert that is not on screen holds no reference to itself, so going on would release one
    // too many.
    if (!m_window)
        return;
    if (m_field)
        m_field->resignFirstResponder();
    removeFromSuperview();
    m_window->setHidden(true);
    m_window = nullptr;
    m_dim = nullptr;
    std::erase(shown(), this);
    // Last, because it may destroy the alert; no member may be touched after it.
    release();
}

std::vector<Ref<AlertView>> AlertView::visibleAlerts()
{
    // A retained copy, so a caller can dismiss alerts while walking the list although shown()
    // changes under it.
    std::vector<Ref<AlertView>> alerts;
    for (auto* alert : shown())
        alerts.push_back(Ref<AlertView>::retain(alert));
    return alerts;
}

void AlertView::layoutSubviews()
{
    // The title and the message wrap over as many lines as they take, and
    // the box grows with them.
    constexpr double textWidth = boxWidth - 24;
    // y is the bottom of what has been placed so far and ends as the height of the box. A one-line
    // title at the minimum of 22, no message, no field and two buttons give 20 + 22 + 2 + 18 + 44
    // = 106.
    double y = 20;
    double titleHeight = std::max(22.0, m_titleLabel->sizeThatFits({ textWidth, 0 }).height);
    m_titleLabel->setFrame({ 12, y, textWidth, titleHeight });
    y += titleHeight + 2;
    if (!m_message.empty()) {
        double messageHeight = std::max(18.0, m_messageLabel->sizeThatFits({ textWidth, 0 }).height);
        m_messageLabel->setFrame({ 12, y, textWidth, messageHeight });
        y += messageHeight + 2;
    }
    if (m_field) {
        y += 8;
        m_field->setFrame({ 15, y, boxWidth - 30, 26 });
        y += 26;
    }
    y += 18;
    // The separators are made anew at each layout, since their number and places follow the
    // buttons; without this the old ones would pile up.
    for (auto& line : m_lines)
        line->removeFromSuperview();
    m_lines.clear();
    auto addLine = [&](Rect frame) {
        auto line = View::create(frame);
        line->setBackgroundColor(Color::grey(0.75, 1));
        addSubview(line);
        m_lines.push_back(line);
    };
    // Two buttons share one row, 135 points each. Any other number is stacked at full width, so
    // three add 132 to the height.
    if (m_buttons.size() == 2) {
        addLine({ 0, y, boxWidth, 0.5 });
        addLine({ boxWidth / 2, y, 0.5, buttonHeight });
        m_buttons[0]->setFrame({ 0, y, boxWidth / 2, buttonHeight });
        m_buttons[1]->setFrame({ boxWidth / 2, y, boxWidth / 2, buttonHeight });
        y += buttonHeight;
    } else {
        for (auto& button : m_buttons) {
            addLine({ 0, y, boxWidth, 0.5 });
            button->setFrame({ 0, y, boxWidth, buttonHeight });
            y += buttonHeight;
        }
    }
    Rect screen = Screen::main()->bounds();
    // The height left above the keyboard when the field has focus, else the whole screen.
    double space = screen.height() - (m_field && m_field->isFirstResponder() ? Keyboard::height() : 0);
    // Centred in that space but never less than 20 from the top: a box 106 high in a space of 480
    // starts at 187.
    View::setFrame({ (screen.width() - boxWidth) / 2, std::max(20.0, (space - y) / 2), boxWidth, y });
    // There is no dimming view until show makes one, and layout can run before that.
    if (m_dim)
        m_dim->setFrame({ 0, 0, screen.width(), space });
}

// Defines the class as this unit is initialised, so it can be found by name before any C++ code
// has used AlertView.
[[maybe_unused]] static Class* const registered = AlertView::staticClass();

}
