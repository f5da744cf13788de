#pragma once

#include <functional>
#include <map>
#include <string>

// The library's initialisers and globals exist once per process, so each
// scenario loads it into a child process of its own. The child reports what
// it observed as named values.
using Observations = std::map<std::string, std::string>;
Observations inLibraryProcess(const std::function<void(Observations&)>& scenario);
