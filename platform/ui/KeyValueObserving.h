#pragma once

#include "platform/runtime/Object.h"

#include <string>

namespace platform {

// Key-value observing, as far as the device's apps use it here: any object
// answers addObserver:forKeyPath:options:context: and
// removeObserver:forKeyPath:; removing an observer that is not registered
// raises, as on the device. Observers are held weakly, so an observer that
// dies without removing itself is simply no longer told.
void installKeyValueObserving();

// Called by a class after it changed the value under a key path it announces:
// each live observer of that key path on the object is sent
// observeValueForKeyPath:ofObject:change:context:, the change holding the new
// value under "new".
void didChangeValueForKey(Object& object, const std::string& keyPath, const Id& newValue);

}
