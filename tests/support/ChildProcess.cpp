#include "ChildProcess.h"

#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

Observations inChildProcess(const std::function<void(Observations&)>& scenario)
{
    int channel[2];
    if (pipe(channel) != 0)
        return { { "error", "pipe" } };
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        Observations observations;
        try {
            scenario(observations);
        } catch (const std::exception& failure) {
            observations["error"] = failure.what();
        }
        std::string report;
        for (auto& [key, value] : observations)
            report += key + "=" + value + "\n";
        [[maybe_unused]] auto written = write(channel[1], report.data(), report.size());
        _exit(0);
    }
    close(channel[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(got));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Observations observations;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        auto equals = line.find('=');
        if (equals != std::string::npos)
            observations[line.substr(0, equals)] = line.substr(equals + 1);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        observations["error"] = "child process failed";
    return observations;
}
