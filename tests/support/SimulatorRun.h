#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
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
// StandardError::Captured the errors join the output. A run that has not
// ended after simulatorTimeLimitSeconds is stopped (exit code 124), so a verb
// that hangs fails its test instead of holding the suite.
constexpr int simulatorTimeLimitSeconds = 120;
SimulatorRun runSimulator(const std::string& arguments, StandardError = StandardError::Discarded);
// The same with shell words before the program: variables for its
// environment, or a command that runs it ("setpriv ...").
SimulatorRun runSimulatorUnder(const std::string& prefix, const std::string& arguments, StandardError = StandardError::Discarded);

// A run of tessaline-sim that a test talks to while it runs: it reads the
// output line by line as the simulator writes it. A run still going when the
// object goes (a test that failed half-way) is killed.
class SimulatorProcess {
public:
    // With StandardInput::Piped the simulator reads from a pipe that the
    // test closes with closeInput(); otherwise it shares the test's input.
    enum class StandardInput { Shared, Piped };
    explicit SimulatorProcess(const std::string& arguments, StandardInput = StandardInput::Shared);
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    // The next line without its newline; none once the output has ended.
    // Blocks until the simulator writes one or exits.
    std::optional<std::string> readLine();
    // Reads lines until one starts with `prefix` and answers it, with what
    // came before it in `skipped`; none when the output ends first.
    std::optional<std::string> readLineStartingWith(const std::string& prefix, std::string& skipped);
    // Ends the piped input, then waits for the simulator to exit: its exit
    // code, and in `rest` the output not read yet.
    int finish(std::string& rest);
    // Ends the piped input (the simulator reads its end); nothing otherwise.
    void closeInput();

private:
    pid_t m_pid = -1;
    FILE* m_output = nullptr;
    int m_input = -1;
};

}
