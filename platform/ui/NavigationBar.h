#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakReference.h"

#include <string>

namespace platform {

// "UIBarButtonItem": a button of a navigation bar, an image or a title with
// a target and an action (sent with the item as argument when it names one).
// Selectors: initWithImage:style:target:action:,
// initWithTitle:style:target:action:, image, title, target, action.
class BarButtonItem final : public Object {
public:
    static Class* staticClass();

    const Ref<Image>& image() const { return m_image; }
    const std::string& title() const { return m_title; }
    Ref<Object> target() const { return m_target.get(); }
    const std::string& action() const { return m_action; }
    long style() const { return m_style; }
    // What a tap on the item's button does.
    void perform();

private:
    friend class Construction;
    BarButtonItem() = default;
    void configure(Ref<Image>, std::string title, long style, const Id& target, std::string action);

    Ref<Image> m_image;
    std::string m_title;
    long m_style = 0;
    WeakReference<Object> m_target;
    std::string m_action;
};

// "UINavigationItem": what the bar shows for one controller: the title and
// the right-hand item. Selectors: title, setTitle:, rightBarButtonItem,
// setRightBarButtonItem:.
class NavigationItem final : public Object {
public:
    static Class* staticClass();
    static Ref<NavigationItem> create();

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const Ref<BarButtonItem>& rightBarButtonItem() const { return m_rightItem; }
    void setRightBarButtonItem(Ref<BarButtonItem> item) { m_rightItem = std::move(item); }

private:
    friend class Construction;
    NavigationItem() = default;
    std::string m_title;
    Ref<BarButtonItem> m_rightItem;
};

// "UINavigationBar": the light translucent bar under the status bar (its
// frame includes the status bar's 20 points) with the top item's title in
// bold, a back button (chevron and the previous item's title, shortened to
// "Back" and then to the chevron alone where the title needs the room) and
// the top item's right button. Both buttons are system buttons, so they are drawn
// in the bar's tint colour ("tintColor", "setTintColor:"; nil gives the
// platform's blue back). The buttons are the views named "backButton" and
// "rightButton" in the bar's instance variables of those names; the fill
// with its hairline is "_backgroundView" and the title label "_titleView".
class NavigationBar final : public View {
public:
    static Class* staticClass();
    static constexpr double height = 64;

    // Shows `top` with a back button titled after `previous` (none when it
    // is null). The back button's tap goes to `backTarget`'s `backAction`.
    void showItems(const Ref<NavigationItem>& top, const Ref<NavigationItem>& previous, const Id& backTarget, const std::string& backAction);

    const Ref<Label>& titleLabel() const { return m_titleLabel; }
    Ref<Button> backButton() const;
    Ref<Button> rightButton() const;

    void layoutSubviews() override;

private:
    friend class Construction;
    NavigationBar();

    Ref<View> m_background;
    Ref<Label> m_titleLabel;
    Ref<View> m_hairline;
    Ref<BarButtonItem> m_rightItem;
    std::string m_backTitle;
};

}
