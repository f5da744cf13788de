#pragma once

#include <stdexcept>
#include <string>

namespace sim {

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
    // An output named on the command line that could not be written, with
    // the reason the write gave.
    static VerbError unwritten(const std::string& path, const std::string& reason);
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
