#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>

// The library's initialisers and globals exist once per process, so each
// scenario loads it into a child process of its own. The child reports what
// it observed as named values; one that has not finished within `timeLimit`
// is killed and reported as an "error" (a load that hangs fails its test).
using Observations = std::map<std::string, std::string>;
Observations inLibraryProcess(const std::function<void(Observations&)>& scenario, std::chrono::seconds timeLimit = std::chrono::seconds(60));
