#pragma once

#include "platform/runtime/Object.h"

#include <functional>
#include <string>

namespace settings {

class Specifier;

// Where the settings framework keeps a row's value: in the preferences file
// of the row's "defaults" domain ("/var/mobile/Library/Preferences/" +
// domain + ".plist"), under the row's "key". Storing reads the file, sets
// the one key and writes the whole file again atomically, so the other keys
// stay; a file that does not parse as a dictionary starts again from an
// empty one, and a folder (or anything else that cannot be replaced) in its
// place makes the write fail and leaves it as it was. A file past the
// property-list reader's document limits (4 MiB, 32 levels, 32,768 objects)
// reads as none: the row's default, and a store starting from an empty
// dictionary. After the write the row's "PostNotification" is posted to
// every process. A row without a usable domain or key stores nothing.
namespace PreferenceStore {
// The stored value, else the row's "default" property.
platform::Id read(const Specifier&);
// Answers whether the file was written.
bool write(const Specifier&, const platform::Id& value);

// Lines of what the framework did ("set KEY = VALUE", "posted NAME", or
// "could not post NAME: REASON" when the post reached nobody because the
// notification folder cannot be used), for the host to show; one listener
// per process.
using Listener = std::function<void(const std::string&)>;
void setListener(Listener);
void report(const std::string& line);
// A value as a line shows it: strings bare, booleans true/false, numbers as
// stored.
std::string describe(const platform::Id&);

std::string preferencesPath(const std::string& domain);
}

}
