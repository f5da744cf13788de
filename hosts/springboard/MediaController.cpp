/*
 * Holds the current now-playing dictionary and the playing flag, and runs its observers when
 * either is set. Messages sent through the runtime and direct C++ calls end in the same setters,
 * which store the new state first and then call changed(). Observers get no arguments, so they
 * read the new state back from the controller.
 */
#include "hosts/springboard/MediaController.h"

#include "hosts/shared/HostClass.h"
#include "hosts/springboard/NowPlayingInfo.h"
#include "platform/foundation/String.h"
#include "platform/runtime/RootClass.h"
#include "platform/runtime/MethodBinding.h"

using namespace platform;
using namespace platform::MethodBinding;

namespace springboard {

Class* MediaController::staticClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<MediaController>("SBMediaController", rootClass());
        c->metaclass()->setMethod("sharedInstance", method<Id(Id)>([](Id self) { return hosts::sharedInstanceOf(static_cast<Class*>(self.get())); }));
        c->setMethod("setNowPlayingInfo:", method<void(Id, Id)>([](Id self, Id info) {
            if (auto controller = cast<MediaController>(self))
                controller->setNowPlayingInfo(info);
        }));
        c->setMethod("nowPlayingInfo", getter<&MediaController::nowPlayingInfo>());
        c->setMethod("isPlaying", getter<&MediaController::isPlaying>());
        c->setMethod("setPlaying:", setter<&MediaController::setPlaying>());
        // With no dictionary, or a value that is not text, the getter built here answers a null
        // Id. It keeps the key's pointer, so the key must outlive the class.
        auto infoText = [](const char* key) {
            return method<Id(Id)>([key](Id self) {
                auto controller = cast<MediaController>(self);
                auto info = controller ? controller->nowPlayingInfo() : nullptr;
                Id value = info ? info->objectForKey(key) : Id();
                return stringValue(value) ? value : Id();
            });
        };
        c->setMethod("nowPlayingTitle", infoText(NowPlayingInfo::title));
        c->setMethod("nowPlayingArtist", infoText(NowPlayingInfo::artist));
        c->setMethod("nowPlayingAlbum", infoText(NowPlayingInfo::album));
        return c;
    }();
    return cls;
}

Ref<MediaController> MediaController::shared()
{
    return cast<MediaController>(send<Id>(staticClass(), "sharedInstance"));
}

void MediaController::setNowPlayingInfo(Id info)
{
    // Stored without comparing, unlike setPlaying: equal information set again still tells the
    // observers.
    m_info = cast<Dictionary>(info);
    changed();
}

void MediaController::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    changed();
}

void MediaController::addObserver(Observer observer)
{
    // The callback is not run at registration and cannot be removed, so what it captures must live
    // as long as the controller.
    m_observers.push_back(std::move(observer));
}

void MediaController::changed()
{
    // A copy: an observer may add another.
    auto observers = m_observers;
    for (auto& observer : observers)
        observer();
}

}
