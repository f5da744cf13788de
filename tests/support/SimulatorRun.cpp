#include "SimulatorRun.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <sys/wait.h>

namespace testing_support {

std::vector<std::string> SimulatorRun::lines() const
{
    std::vector<std::string> result;
    size_t start = 0;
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
    return executable.parent_path().parent_path();
}

std::string shellQuoted(const std::string& text)
{
    std::string result = "'";
    for (char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

SimulatorRun runSimulator(const std::string& arguments, StandardError errors)
{
    std::string command = shellQuoted((buildDirectory() / "bin/tessaline-sim").string()) + " " + arguments
        + (errors == StandardError::Captured ? " 2>&1" : " 2>/dev/null");
    SimulatorRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, count);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}
