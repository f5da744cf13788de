#include "platform/ui/KeyValueObserving.h"

#include "platform/foundation/Dictionary.h"
#include "platform/foundation/String.h"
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

// By the observed object's identity, which is never reused, so the entries of
// an object that died can never be taken for a new object's.
std::unordered_map<uint64_t, std::vector<Registration>>& registrations()
{
    static std::unordered_map<uint64_t, std::vector<Registration>> table;
    return table;
}

void addObserver(const Id& self, const Id& observer, const Id& keyPath, long, const Id& context)
{
    auto path = stringValue(keyPath);
    if (!observer || !path)
        return;
    registrations()[self->identity()].push_back({ WeakReference<Object>(observer.get()), *path, context });
}

void removeObserver(const Id& self, const Id& observer, const Id& keyPath)
{
    auto path = stringValue(keyPath).value_or("");
    auto found = registrations().find(self->identity());
    if (found != registrations().end()) {
        auto& list = found->second;
        auto match = std::find_if(list.begin(), list.end(), [&](const Registration& entry) { return entry.keyPath == path && entry.observer.refersTo(observer.get()); });
        if (match != list.end()) {
            list.erase(match);
            if (list.empty())
                registrations().erase(found);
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
