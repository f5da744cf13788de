/*
 * Builds the navigation bar and the items it shows, and publishes them to the runtime. showItems
 * copies the top and previous items into one title label and two reused buttons, then requests a
 * layout; layoutSubviews shares out the width and may shorten the back button's title. A tap on
 * the right button goes through the bar button item, which passes it on to its own target, while a
 * back tap goes straight to the target given to showItems. The buttons are kept in runtime
 * instance variables, whose descriptors are filled in when the bar's class is defined.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/foundation/String.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Layer.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/runtime/RootClass.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/SystemGlyphs.h"

#include <algorithm>

namespace platform {

using namespace MethodBinding;

namespace {

// Null until NavigationBar::staticClass() has run; the constructor and the button accessors read
// their indexes.
const Ivar* backButtonIvar = nullptr;
const Ivar* rightButtonIvar = nullptr;
const Ivar* backgroundViewIvar = nullptr;
const Ivar* titleViewIvar = nullptr;

// Nil, or a value with no string in it, reads as empty text.
std::string textOf(const Id& value)
{
    return stringValue(value).value_or("");
}

}

Class* BarButtonItem::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UIBarButtonItem", rootClass(), [](Class* cls) { return Id(makeOfClass<BarButtonItem>(cls)); });
        c->setMethod("initWithImage:style:target:action:", method<Id(Id, Id, long, Id, std::string)>([](Id self, Id image, long style, Id target, std::string action) {
            // An item made from an image gets an empty title, and one made from a title gets a
            // null image.
            if (auto item = cast<BarButtonItem>(self))
                item->configure(cast<Image>(image), {}, style, target, std::move(action));
            return self;
        }));
        c->setMethod("initWithTitle:style:target:action:", method<Id(Id, Id, long, Id, std::string)>([](Id self, Id title, long style, Id target, std::string action) {
            if (auto item = cast<BarButtonItem>(self))
                item->configure(nullptr, textOf(title), style, target, std::move(action));
            return self;
        }));
        c->setMethod("image", getter<&BarButtonItem::image>());
        c->setMethod("title", method<Id(Id)>([](Id self) {
            auto item = cast<BarButtonItem>(self);
            return item && !item->title().empty() ? Id(String::make(item->title())) : Id();
        }));
        c->setMethod("target", getter<&BarButtonItem::target>());
        c->setMethod("action", method<std::string(Id)>([](Id self) {
            auto item = cast<BarButtonItem>(self);
            return item ? item->action() : std::string();
        }));
        c->setMethod("style", getter<&BarButtonItem::style>());
        c->setMethod("_perform", command<&BarButtonItem::perform>());
        return c;
    }();
    return cls;
}

void BarButtonItem::configure(Ref<Image> image, std::string title, long style, const Id& target, std::string action)
{
    m_image = std::move(image);
    m_title = std::move(title);
    m_style = style;
    // The reference is weak, so an item does not keep its target alive, and a target that owns its
    // item forms no cycle.
    m_target = WeakReference<Object>(target.get());
    m_action = std::move(action);
}

void BarButtonItem::perform()
{
    // Null once the target has gone, in which case the tap does nothing.
    Id target = m_target.get();
    if (!target || m_action.empty())
        return;
    // The trailing colon says that the action takes an argument: "done:" is sent with this item,
    // "done" without. The empty check above must come first, as back() is undefined on an empty
    // string.
    if (m_action.back() == ':')
        send(target, m_action, Id::retain(this));
    else
        send(target, m_action);
}

Class* NavigationItem::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UINavigationItem", rootClass(), [](Class* cls) { return Id(makeOfClass<NavigationItem>(cls)); });
        c->setMethod("title", method<Id(Id)>([](Id self) {
            auto item = cast<NavigationItem>(self);
            return item && !item->title().empty() ? Id(String::make(item->title())) : Id();
        }));
        c->setMethod("setTitle:", method<void(Id, Id)>([](Id self, Id title) {
            if (auto item = cast<NavigationItem>(self))
                item->setTitle(textOf(title));
        }));
        c->setMethod("rightBarButtonItem", getter<&NavigationItem::rightBarButtonItem>());
        c->setMethod("setRightBarButtonItem:", setter<&NavigationItem::setRightBarButtonItem>());
        return c;
    }();
    return cls;
}

Ref<NavigationItem> NavigationItem::create()
{
    return make<NavigationItem>();
}

Class* NavigationBar::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UINavigationBar", View::staticClass(), [](Class* cls) { return Id(makeOfClass<NavigationBar>(cls)); });
        backButtonIvar = c->addIvar("backButton");
        rightButtonIvar = c->addIvar("rightButton");
        backgroundViewIvar = c->addIvar("_backgroundView");
        titleViewIvar = c->addIvar("_titleView");
        return c;
    }();
    return cls;
}

NavigationBar::NavigationBar()
{
    // Defines the class if nothing has yet, so that the descriptors used below are not null.
    staticClass();
    // The translucent fill and its hairline are one view of their own, so
    // that a screen drawing its own backdrop can hide them and keep the
    // title and buttons.
    m_background = View::create();
    m_background->setBackgroundColor(Color::grey(0.97, 0.96));
    addSubview(m_background);
    setIvarValue(backgroundViewIvar->index(), m_background);
    m_hairline = View::create();
    m_hairline->setBackgroundColor(Color::grey(0.7, 1));
    m_background->addSubview(m_hairline);
    m_titleLabel = Label::create({});
    m_titleLabel->setFont(Font::boldSystem(17));
    m_titleLabel->setTextAlignment(Label::Centre);
    addSubview(m_titleLabel);
    setIvarValue(titleViewIvar->index(), m_titleLabel);
    // Both buttons start hidden and stay so until showItems has something for them. Their
    // references live in the instance variables, where backButton() and rightButton() look them
    // up.
    auto back = Button::create(Button::Type::System);
    back->setHidden(true);
    addSubview(back);
    setIvarValue(backButtonIvar->index(), back);
    auto right = Button::create(Button::Type::System);
    right->setHidden(true);
    addSubview(right);
    setIvarValue(rightButtonIvar->index(), right);
}

Ref<Button> NavigationBar::backButton() const
{
    return cast<Button>(ivarValue(backButtonIvar->index()));
}

Ref<Button> NavigationBar::rightButton() const
{
    return cast<Button>(ivarValue(rightButtonIvar->index()));
}

void NavigationBar::showItems(const Ref<NavigationItem>& top, const Ref<NavigationItem>& previous, const Id& backTarget, const std::string& backAction)
{
    m_titleLabel->setText(top ? top->title() : "");
    auto back = backButton();
    // The same button serves one showItems call after another, so earlier targets are dropped
    // first; otherwise a tap would also send the previous back action.
    back->removeTarget(nullptr, {}, ControlEvent::AllEvents);
    back->setHidden(!previous);
    if (previous) {
        back->setImage(SystemGlyphs::backChevron(Screen::main()->scale()), ControlState::Normal);
        // Keeps the full title apart from the button's, which layout may shorten, so that a later
        // and wider layout can start from the full one again.
        m_backTitle = previous->title().empty() ? "Back" : previous->title();
        back->setTitle(String::make(" " + m_backTitle), ControlState::Normal);
        back->addTarget(backTarget, backAction, ControlEvent::TouchUpInside);
    }
    auto right = rightButton();
    right->removeTarget(nullptr, {}, ControlEvent::AllEvents);
    m_rightItem = top ? top->rightBarButtonItem() : nullptr;
    right->setHidden(!m_rightItem);
    if (m_rightItem) {
        // Image and title are both set even when the item has just one of them, which clears what
        // the item before it left on the button.
        right->setImage(m_rightItem->image(), ControlState::Normal);
        right->setTitle(m_rightItem->title().empty() ? nullptr : String::make(m_rightItem->title()), ControlState::Normal);
        right->addTarget(m_rightItem, "_perform", ControlEvent::TouchUpInside);
    }
    setNeedsLayout();
}

void NavigationBar::layoutSubviews()
{
    double width = bounds().width();
    // The status bar's 20 points come off the bar's 64, leaving 44 for the title and buttons.
    double top = StatusBar::height, barHeight = height - StatusBar::height;
    m_background->setFrame(bounds());
    m_hairline->setFrame({ 0, bounds().height() - 0.5, width, 0.5 });
    auto right = rightButton();
    Size rightSize = right->sizeThatFits({});
    // The button is at least 30 wide and ends 8 short of the right edge. In a bar 320 wide, a
    // button that needs 20 gets 30 at x 282, and takes 38 from the right side.
    right->setFrame({ width - 8 - std::max(rightSize.width, 30.0), top, std::max(rightSize.width, 30.0), barHeight });
    double rightSide = right->isHidden() ? 0 : width - right->frame().x();
    // The title stays centred between equal sides. The back button gives
    // way first, as the device's does: the previous page's title, else
    // "Back", else the chevron alone; only then is the title cut.
    auto back = backButton();
    double titleWidth = m_titleLabel->sizeThatFits({}).width;
    // Reads the back button's frame afresh at each call, so the result follows the frames set in
    // the loop below.
    auto sideFor = [&] { return std::max(back->isHidden() ? 0 : back->frame().maxX(), rightSide); };
    auto fitsTitle = [&] { return titleWidth <= width - 2 * (sideFor() + 4); };
    if (!back->isHidden()) {
        // Take a bar 320 wide with no right button and a title 150 wide. A back button 100 wide
        // ends at 108 and leaves 320 - 2 * 112 = 96, too little; "Back" at 50 wide ends at 58 and
        // leaves 196, so the loop stops there. The last candidate, the chevron alone, stays even
        // if the title still does not fit.
        for (const std::string& title : { m_backTitle, std::string("Back"), std::string() }) {
            back->setTitle(title.empty() ? nullptr : String::make(" " + title), ControlState::Normal);
            Size backSize = back->sizeThatFits({});
            // Capped at a third of the bar, so a long previous title cannot push the page's own
            // title out.
            back->setFrame({ 8, top, std::min(backSize.width, width / 3), barHeight });
            if (fitsTitle())
                break;
        }
    }
    double side = sideFor();
    // The larger side is taken off twice to keep the title centred. The lower limit matters in a
    // very narrow bar, where the two sides could meet and the width would turn negative.
    m_titleLabel->setFrame({ side + 4, top, std::max(0.0, width - 2 * (side + 4)), barHeight });
}

// Defines the three classes during static initialization, before anything here asks for them.
[[maybe_unused]] static Class* const registered[] = { BarButtonItem::staticClass(), NavigationItem::staticClass(), NavigationBar::staticClass() };

}
