#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
#include <stdexcept>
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

// Each verb file registers itself with one of these at namespace scope.
struct VerbRegistration {
    explicit VerbRegistration(VerbDefinition);
};

// Exit codes: 1 for a failure of the work itself (an unreadable image, a theme
// with errors), 2 for a usage error (unknown verb, bad option, missing root).
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

// How every verb fails, from wherever below its runner: main prints the
// message as one line, "tessaline-sim: error: ...", and exits with the code.
class VerbError : public std::runtime_error {
public:
    static VerbError failure(const std::string& message) { return VerbError(message, exitFailure); }
    static VerbError usage(const std::string& message) { return VerbError(message, exitUsage); }
    int exitCode() const { return m_exitCode; }

private:
    VerbError(const std::string& message, int exitCode)
        : std::runtime_error(message)
        , m_exitCode(exitCode)
    {
    }
    int m_exitCode;
};

}
