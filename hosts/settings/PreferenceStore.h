#pragma once

#include "platform/foundation/Outcome.h"
#include "platform/runtime/Object.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace settings {

class Specifier;

// Where the settings framework keeps a row's value: in the preferences file
// of the row's "defaults" domain ("/var/mobile/Library/Preferences/" +
// domain + ".plist"), under the row's "key". Storing reads the file, sets
// the one key and writes the whole file again atomically, so the other keys
// stay. After the write the row's "PostNotification" is posted to every
// process.
//
// The store never loses what the file holds. A missing file (or an empty
// one, which holds nothing) starts from an empty dictionary, and a missing
// folder is made. Anything else it cannot read whole as a dictionary is left
// exactly as it is and the store fails with the reason: a file past the
// property-list reader's document limits (4 MiB, 32 levels, 32,768 objects)
// or refused by it for any other cause, one that holds no dictionary, a
// folder, FIFO or other special file in its place, and a link in its place,
// which the store never writes through (dangling or not). It also never
// writes a file that its own reader would refuse: a value that would take
// the file past those limits is refused before anything is replaced. A
// folder, file or permission that stops the write fails it with the system's
// reason. A row without a usable domain or key stores nothing.
namespace PreferenceStore {

// What became of a value: success when it was stored, or when the row has
// nothing to store it under (a row description's fault, left quiet); a
// failure with the reason, one sentence for the user, when storing failed.
using Written = platform::Outcome<void>;

// The stored value, else the row's "default" property (also when the file
// cannot be read).
platform::Id read(const Specifier&);
Written write(const Specifier&, const platform::Id& value);
// The values into the preferences file at `path` (a device path in the
// preferences folder) by the same rules, all of them or none; nothing is
// reported or posted.
using Values = std::vector<std::pair<std::string, platform::Id>>;
Written storeValues(const std::string& path, const Values&);
// Tells the user that a value was not stored, as the Settings app does: an
// alert with the reason. The failure listener hears it too.
void showFailure(const std::string& reason);

// Lines of what the framework did ("set KEY = VALUE", "posted NAME", or
// "could not post NAME: REASON" when the post reached nobody because the
// notification folder cannot be used), for the host to show; one listener
// per process, and one for the reasons of failed stores.
using Listener = std::function<void(const std::string&)>;
void setListener(Listener);
void setFailureListener(Listener);
void report(const std::string& line);
// A value as a line shows it: strings bare, booleans true/false, numbers as
// a person writes them (50, -200, 7.5: the shortest decimal that reads back
// as the same number, never an exponent).
std::string describe(const platform::Id&);

std::string preferencesPath(const std::string& domain);
}

}
