#pragma once

#include <functional>
#include <map>
#include <string>

// The library's initialisers and globals, and a host's classes and
// singletons, exist once per process, so each scenario runs in a child
// process of its own. The child reports what it observed as named values.
using Observations = std::map<std::string, std::string>;
Observations inChildProcess(const std::function<void(Observations&)>& scenario);
