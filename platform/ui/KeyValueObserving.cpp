#include "platform/ui/KeyValueObserving.h"

#include "platform/foundation/Dictionary.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Deallocation.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/WeakReference.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

struct Registration {
    WeakReference<Object> observer;
    std::string keyPath;
    Id context;
};

using Registrations = std::unordered_map<uint64_t, std::vector<Registration>>;

// By the observed object's identity, which is never reused, so the entries of
// an object that died can never be taken for a new object's. Never freed:
// objects that outlive the static destructors still drop their entries on
// the way out.
Registrations& registrations()
{
    static auto* table = new Registrations;
    return *table;
}

// An object observed by something that never removed itself (a host cell, a
// view controller gone first) leaves nothing behind: neither its entries nor
// the contexts they hold.
void dropRegistrations(uint64_t observed)
{
    auto found = registrations().find(observed);
    if (found == registrations().end())
        return;
    // Out of the table before the contexts go: freeing one may free other
    // observed objects, which edit the table in turn.
    auto list = std::move(found->second);
    registrations().erase(found);
}

void addObserver(const Id& self, const Id& observer, const Id& keyPath, long, const Id& context)
{
    auto path = stringValue(keyPath);
    if (!observer || !path)
        return;
    auto [place, added] = registrations().try_emplace(self->identity());
    if (added)
        whenDeallocated(*self, [observed = self->identity()] { dropRegistrations(observed); });
    auto& list = place->second;
    // Observers that died without removing themselves are never told again;
    // an object that lives long and is observed by many in turn drops them
    // here rather than holding every one.
    std::vector<Registration> dead;
    for (auto entry = list.begin(); entry != list.end();) {
        if (entry->observer.get()) {
            ++entry;
            continue;
        }
        dead.push_back(std::move(*entry));
        entry = list.erase(entry);
    }
    list.push_back({ WeakReference<Object>(observer.get()), *path, context });
}

void removeObserver(const Id& self, const Id& observer, const Id& keyPath)
{
    auto path = stringValue(keyPath).value_or("");
    auto found = registrations().find(self->identity());
    if (found != registrations().end()) {
        auto& list = found->second;
        auto match = std::find_if(list.begin(), list.end(), [&](const Registration& entry) { return entry.keyPath == path && entry.observer.refersTo(observer.get()); });
        if (match != list.end()) {
            // Its context goes only once the table is as it should be.
            // The object's entry stays, empty, until it dies: its
            // deallocation action is made once, however often observers
            // come and go.
            Registration removed = std::move(*match);
            list.erase(match);
            return;
        }
    }
    throw RuntimeError("Cannot remove an observer for the key path \"" + path + "\" because it is not registered as an observer.");
}

}

void installKeyValueObserving()
{
    static bool installed = [] {
        Class* root = rootClass();
        root->setMethod("addObserver:forKeyPath:options:context:", method<void(Id, Id, Id, long, Id)>(addObserver));
        root->setMethod("removeObserver:forKeyPath:", method<void(Id, Id, Id)>(removeObserver));
        return true;
    }();
    (void)installed;
}

void didChangeValueForKey(Object& object, const std::string& keyPath, const Id& newValue)
{
    auto found = registrations().find(object.identity());
    if (found == registrations().end())
        return;
    // A copy: an observer may add or remove observers while it is told.
    auto list = found->second;
    Id observed = Id::retain(&object);
    for (auto& entry : list) {
        if (entry.keyPath != keyPath)
            continue;
        if (Id observer = entry.observer.get())
            send(observer, "observeValueForKeyPath:ofObject:change:context:", Id(String::make(keyPath)), observed, Id(Dictionary::make({ { "new", newValue } })), entry.context);
    }
}

}
