/*
 * Runs the simulator binary from the build folder through a shell, either to completion or as a
 * live child. Both routes get their command line from simulatorCommand: the first puts it under
 * `timeout` and collects its output with popen, while SimulatorProcess spawns a shell on pipes of
 * its own, so that a test can read as the child writes. The pid and the input descriptor are -1
 * when nothing is held. finish() reaps the child and resets the pid, which keeps the destructor
 * from killing or waiting for it again.
 */
#include "SimulatorRun.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

std::vector<std::string> SimulatorRun::lines() const
{
    std::vector<std::string> result;
    size_t start = 0;
    // A final newline adds no empty line, but blank lines in between are kept: "a\n\nb\n" gives
    // "a", "" and "b".
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        result.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

std::filesystem::path buildDirectory()
{
    if (const char* build = std::getenv("TESSALINE_BUILD_DIR"))
        return build;
    // Run by hand: test executables are built into the build folder's bin/.
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw std::runtime_error("TESSALINE_BUILD_DIR is not set and the test executable cannot be found");
    // The first parent is bin/, the second the build folder: /x/build/bin/tests gives /x/build.
    return executable.parent_path().parent_path();
}

std::string shellQuoted(const std::string& text)
{
    std::string result = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and reopens it: it's becomes 'it'\''s'.
    for (char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

namespace {

std::string simulatorCommand(const std::string& arguments, StandardError errors)
{
    return shellQuoted((buildDirectory() / "bin/tessaline-sim").string()) + " " + arguments + (errors == StandardError::Captured ? " 2>&1" : " 2>/dev/null");
}

}

SimulatorRun runSimulator(const std::string& arguments, StandardError errors)
{
    return runSimulatorUnder("", arguments, errors);
}

SimulatorRun runSimulatorUnder(const std::string& prefix, const std::string& arguments, StandardError errors)
{
    // The prefix is joined on directly, so it must end with its own space. It stands before
    // `timeout`, which passes variables set there on to the simulator.
    std::string command = prefix + "timeout --kill-after=5 " + std::to_string(simulatorTimeLimitSeconds) + " " + simulatorCommand(arguments, errors);
    SimulatorRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, count);
    int status = pclose(pipe);
    // A shell ended by a signal has no exit code and gives -1, as does a failed popen through the
    // default.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

SimulatorProcess::SimulatorProcess(const std::string& arguments, StandardInput input)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("no pipe for the simulator");
    int inputEnds[2] = { -1, -1 };
    if (input == StandardInput::Piped && pipe(inputEnds) != 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        throw std::runtime_error("no input pipe for the simulator");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy onto standard output comes first and survives the closing of the original
    // descriptors below.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    if (input == StandardInput::Piped) {
        posix_spawn_file_actions_adddup2(&actions, inputEnds[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, inputEnds[0]);
        posix_spawn_file_actions_addclose(&actions, inputEnds[1]);
    }
    // exec: the shell becomes the simulator, so the pid is the simulator's.
    std::string command = "exec " + simulatorCommand(arguments, StandardError::Captured);
    const char* argv[] = { "/bin/sh", "-c", command.c_str(), nullptr };
    int spawned = posix_spawn(&m_pid, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end, reading the output would never reach its end, even
    // after the simulator had exited.
    close(pipeEnds[1]);
    if (inputEnds[0] >= 0)
        close(inputEnds[0]);
    // Other programs the test starts must not hold the input open.
    if (inputEnds[1] >= 0)
        fcntl(inputEnds[1], F_SETFD, FD_CLOEXEC);
    // Stored before the check so that closeInput() can release it. A constructor that throws gets
    // no destructor call, so the failure branch must close both ends itself.
    m_input = inputEnds[1];
    if (spawned != 0) {
        close(pipeEnds[0]);
        closeInput();
        throw std::runtime_error("cannot start the simulator");
    }
    m_output = fdopen(pipeEnds[0], "r");
}

void SimulatorProcess::closeInput()
{
    if (m_input >= 0)
        close(m_input);
    m_input = -1;
}

SimulatorProcess::~SimulatorProcess()
{
    closeInput();
    // The guard matters after finish(): kill with pid -1 would signal every process the user may
    // signal. The wait after the kill leaves no zombie.
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_output)
        fclose(m_output);
}

std::optional<std::string> SimulatorProcess::readLine()
{
    std::string line;
    for (int c; (c = fgetc(m_output)) != EOF;) {
        if (c == '\n')
            return line;
        line += char(c);
    }
    // Output that ends without a newline still yields its last piece: "a\nb" gives "a", then "b",
    // then none.
    if (line.empty())
        return std::nullopt;
    return line;
}

std::optional<std::string> SimulatorProcess::readLineStartingWith(const std::string& prefix, std::string& skipped)
{
    while (auto line = readLine()) {
        if (line->starts_with(prefix))
            return line;
        skipped += *line + "\n";
    }
    return std::nullopt;
}

int SimulatorProcess::finish(std::string& rest)
{
    // The order prevents deadlock. A simulator reading to the end of its input exits only once
    // that is closed, and one writing to a full pipe exits only once the output is drained, so
    // waiting comes last.
    closeInput();
    while (auto line = readLine())
        rest += *line + "\n";
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}
