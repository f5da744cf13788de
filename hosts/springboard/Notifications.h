#pragma once

#include "platform/ui/View.h"

#include <string>

namespace springboard {

// "BBBulletin": one notification.
//   -title, -message, -sectionID    strings
class Bulletin final : public platform::Object {
public:
    static platform::Class* staticClass();
    static platform::Ref<Bulletin> make(std::string sectionID, std::string title, std::string message);

private:
    friend class platform::Construction;
    Bulletin() = default;

public:
    const std::string& sectionID() const { return m_sectionID; }
    const std::string& title() const { return m_title; }
    const std::string& message() const { return m_message; }

private:
    std::string m_sectionID;
    std::string m_title;
    std::string m_message;
};

// "SBLockScreenNotificationListController": the notifications the lock
// screen lists under the clock, newest first.
//   +sharedInstance
//   -observer:addBulletin:forFeed:    void(Id, Id observer, Id bulletin, long feed):
//        the bulletin board's delivery of a new notification
class NotificationListController final : public platform::Object {
public:
    static platform::Class* staticClass();
    static platform::Ref<NotificationListController> shared();

private:
    friend class platform::Construction;
    NotificationListController() = default;

public:
    size_t count() const { return m_bulletins.size(); }

private:
    void add(platform::Ref<Bulletin>);
    void show();

    std::vector<platform::Ref<Bulletin>> m_bulletins;
};

}
