#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// One run of the built tessaline-sim, as a user runs it from a shell.
struct SimulatorRun {
    int exitCode = -1;
    std::string output;
    std::vector<std::string> lines() const;
};

// The build folder the tests belong to (TESSALINE_BUILD_DIR, set by ctest).
std::filesystem::path buildDirectory();
std::string shellQuoted(const std::string&);

enum class StandardError { Discarded, Captured };
// `arguments` are shell words, already quoted where they need it. With
// StandardError::Captured the errors join the output. A run that has not
// ended after simulatorTimeLimitSeconds is stopped (exit code 124), so a verb
// that hangs fails its test instead of holding the suite.
constexpr int simulatorTimeLimitSeconds = 120;
SimulatorRun runSimulator(const std::string& arguments, StandardError = StandardError::Discarded);

}
