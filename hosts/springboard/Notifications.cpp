/*
 * Takes notifications delivered as runtime messages and draws them as rows in the lock screen's
 * notification view. A delivery reaches the shared controller, which puts the bulletin at the
 * front of its list and then rebuilds the rows from that list. The list is the lasting state; the
 * rows are thrown away and made again on each delivery.
 */
#include "hosts/springboard/Notifications.h"

#include "hosts/shared/HostClass.h"
#include "hosts/springboard/LockScreenManager.h"
#include "hosts/springboard/LockScreenView.h"
#include "platform/foundation/String.h"
#include "platform/runtime/RootClass.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

using namespace platform;

namespace springboard {

Class* Bulletin::staticClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<Bulletin>("BBBulletin", rootClass());
        // Wraps a C++ reader as a method that returns a string object. If the receiver is not a
        // Bulletin, the result is an empty Id.
        auto text = [](std::string (*read)(const Bulletin&)) {
            return method<Id(Id)>([read](Id self) {
                auto bulletin = cast<Bulletin>(self);
                return bulletin ? Id(String::make(read(*bulletin))) : Id();
            });
        };
        c->setMethod("title", text([](const Bulletin& bulletin) { return bulletin.title(); }));
        c->setMethod("message", text([](const Bulletin& bulletin) { return bulletin.message(); }));
        c->setMethod("sectionID", text([](const Bulletin& bulletin) { return bulletin.sectionID(); }));
        return c;
    }();
    return cls;
}

Ref<Bulletin> Bulletin::make(std::string sectionID, std::string title, std::string message)
{
    // Created through alloc and init, so the object belongs to the runtime class. The texts are
    // filled in here because the class has no setters.
    auto bulletin = cast<Bulletin>(send<Id>(send<Id>(staticClass(), "alloc"), "init"));
    bulletin->m_sectionID = std::move(sectionID);
    bulletin->m_title = std::move(title);
    bulletin->m_message = std::move(message);
    return bulletin;
}

Class* NotificationListController::staticClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<NotificationListController>("SBLockScreenNotificationListController", rootClass());
        c->metaclass()->setMethod("sharedInstance", method<Id(Id)>([](Id self) { return hosts::sharedInstanceOf(static_cast<Class*>(self.get())); }));
        // The observer and the feed are ignored. An object that is not a Bulletin is dropped
        // without a word.
        c->setMethod("observer:addBulletin:forFeed:", method<void(Id, Id, Id, long)>([](Id self, Id, Id bulletin, long) {
            auto controller = cast<NotificationListController>(self);
            auto item = cast<Bulletin>(bulletin);
            if (controller && item)
                controller->add(item);
        }));
        return c;
    }();
    return cls;
}

Ref<NotificationListController> NotificationListController::shared()
{
    return cast<NotificationListController>(send<Id>(staticClass(), "sharedInstance"));
}

void NotificationListController::add(Ref<Bulletin> bulletin)
{
    // Inserting at the front keeps the newest first, so the rows that do not fit are the oldest.
    m_bulletins.insert(m_bulletins.begin(), std::move(bulletin));
    show();
}

// Each notification a row: the app's name in bold, the time on the right,
// the message under it, on a dark translucent band.
void NotificationListController::show()
{
    auto lockView = LockScreenManager::shared()->lockScreenViewController()->lockScreenView();
    auto list = lockView ? lockView->notificationView() : nullptr;
    // Without a view the bulletin still stays in m_bulletins and is drawn by the next delivery
    // that finds one.
    if (!list)
        return;
    // Walks its own copy of the subview list, since each removal changes the view's list.
    for (auto subviews = list->subviews(); auto& row : subviews)
        row->removeFromSuperview();
    double width = list->bounds().width();
    constexpr double rowHeight = 56;
    double y = 0;
    for (auto& bulletin : m_bulletins) {
        // Stops at the first row that would overflow: at height 150 two rows fit, because the
        // third would end at 168. The test on y lets the first row through even when the view is
        // lower than one row.
        if (y + rowHeight > list->bounds().height() && y > 0)
            break;
        auto row = View::create({ 0, y, width, rowHeight - 4 });
        row->setBackgroundColor(Color::grey(0, 0.32));
        row->layer().setCornerRadius(4);
        row->setAutoresizingMask(2);
        auto title = Label::create({ 12, 6, width - 80, 20 }, bulletin->title());
        title->setFont(Font::boldSystem(14));
        title->setTextColor(Color::white());
        auto when = Label::create({ width - 64, 6, 52, 20 }, "now");
        when->setFont(Font::system(12));
        when->setTextColor(Color::grey(1, 0.6));
        when->setTextAlignment(Label::Right);
        auto message = Label::create({ 12, 26, width - 24, 20 }, bulletin->message());
        message->setFont(Font::system(14));
        message->setTextColor(Color::grey(1, 0.85));
        row->addSubview(title);
        row->addSubview(when);
        row->addSubview(message);
        list->addSubview(row);
        y += rowHeight;
    }
    lockView->setNeedsLayout();
}

}
