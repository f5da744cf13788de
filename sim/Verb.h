#pragma once

#include "sim/VerbError.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// What every verb gets, after the global options have been applied (device
// root made current, device overrides set).
struct GlobalOptions {
    std::string root;
    std::optional<std::string> device;
    std::optional<double> scale;
    std::optional<std::string> system;
};

// A verb adds its options to its own subcommand and answers the function that
// runs it, which returns the exit code when it did its work (theme-check's 1
// for a theme with errors among them) and throws a VerbError when it could
// not.
using VerbRunner = std::function<int(const GlobalOptions&)>;
struct VerbDefinition {
    std::string name;
    std::string description;
    std::function<VerbRunner(CLI::App&)> configure;
};

const std::vector<VerbDefinition>& verbs();

// A number of seconds from 0 to `most`; "nan" and "inf" are not numbers of
// seconds, though they read as doubles.
CLI::Validator secondsUpTo(double most);

// Each verb file registers itself with one of these at namespace scope.
struct VerbRegistration {
    explicit VerbRegistration(VerbDefinition);
};

}
