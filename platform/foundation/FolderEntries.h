#pragma once

#include <string>
#include <vector>

namespace platform {

// The names in a folder open for the *at calls (the descriptor stays the
// caller's), without "." and "..", in the order the file system lists them;
// none when it cannot be listed. The listing has a descriptor of its own, so
// it starts at the folder's first entry however often the folder was listed.
std::vector<std::string> folderEntries(int folder);

}
