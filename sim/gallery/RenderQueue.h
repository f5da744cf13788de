#pragma once

#include "sim/Command.h"

#include <string>
#include <vector>

namespace sim::gallery {

// Runs tessaline-sim (this very program) once for each list of arguments,
// as many at once as the machine has cores, each in a process of its own
// so that one render's failure or crash is only its own. A progress line
// on standard error counts them as they end ("gallery: 12 of 40 done").
// Answers each run's result in the order given, its standard error kept.
std::vector<CommandResult> runAll(const std::vector<std::vector<std::string>>& runs);

}
