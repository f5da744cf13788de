#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// What the tests of the verbs that run a screen read back from a run.
namespace testing_support {

// The pixel size a PNG file's header gives; (0, 0) when it cannot be read.
std::pair<uint32_t, uint32_t> pngSize(const std::filesystem::path&);
// The whole file; empty when it cannot be read.
std::string fileText(const std::filesystem::path&);

// A verb's refusal of bad options: its exit code and a piece of its one line.
struct Refusal {
    std::string options;
    int exitCode;
    std::string message;
};
// Runs `command` (the global options and the verb) with each case's options
// and expects the refusal.
void expectRefusals(const std::string& command, const std::vector<Refusal>&);

}
