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

// The build folder the tests belong to: TESSALINE_BUILD_DIR (ctest sets it),
// or else the one the test executable was built into.
std::filesystem::path buildDirectory();
std::string shellQuoted(const std::string&);

enum class StandardError { Discarded, Captured };
// `arguments` are shell words, already quoted where they need it. With
// StandardError::Captured the errors join the output.
SimulatorRun runSimulator(const std::string& arguments, StandardError = StandardError::Discarded);

}
