/*
 * Reads back files that a run produced and checks how the simulator refuses bad options, using
 * runSimulator for the latter.
 */
#include "VerbOutput.h"

#include "SimulatorRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace testing_support {

std::pair<uint32_t, uint32_t> pngSize(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    auto word = [&](int at) { return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8 | header[at + 3]; };
    // Width and height are big-endian words at bytes 16 and 20, so 24 bytes suffice; 0, 0, 1, 64
    // reads as 320. A shorter file fails the read and gives (0, 0).
    return in ? std::pair(word(16), word(20)) : std::pair(0u, 0u);
}

std::string fileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void expectRefusals(const std::string& command, const std::vector<Refusal>& cases)
{
    for (auto& refusal : cases) {
        // Errors are captured so that the one-line check covers both output streams.
        auto run = runSimulator(command + " " + refusal.options, StandardError::Captured);
        EXPECT_EQ(run.exitCode, refusal.exitCode) << refusal.options << ": " << run.output;
        EXPECT_NE(run.output.find(refusal.message), std::string::npos) << refusal.options << ": " << run.output;
        EXPECT_EQ(run.lines().size(), 1u) << run.output;
    }
}

}
