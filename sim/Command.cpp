/*
 * Runs a program with its output captured through pipes, and turns the result into lines or a
 * failure message. runCommand spawns the child, polls the pipes until they close or a text would
 * pass the limit, and then reaps the child. A failure before the child runs returns early with the
 * default exit code of -1. outputLines and failureReason work only on the finished result.
 */
#include "sim/Command.h"

#include <cerrno>
#include <csignal>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sim {

CommandResult runCommand(const std::vector<std::string>& arguments, size_t outputLimit, CommandErrors errors)
{
    CommandResult result;
    if (arguments.empty())
        return result;
    int channel[2];
    // -1 marks an end that was never opened; the tests for >= 0 below rely on it when errors are
    // shared.
    int errorChannel[2] = { -1, -1 };
    // Close-on-exec keeps the raw pipe ends out of the child; the copies dup2 makes onto the
    // standard descriptors do not carry the flag, so they survive.
    if (pipe2(channel, O_CLOEXEC) != 0)
        return result;
    if (errors == CommandErrors::Kept && pipe2(errorChannel, O_CLOEXEC) != 0) {
        close(channel[0]);
        close(channel[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    if (errors == CommandErrors::Kept)
        posix_spawn_file_actions_adddup2(&actions, errorChannel[1], STDERR_FILENO);
    // A group of its own, so that a stop at the limit reaches the processes
    // it starts as well.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    int spawned = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // Our copies of the write ends must go, or the reads below would never see end of file.
    close(channel[1]);
    if (errorChannel[1] >= 0)
        close(errorChannel[1]);
    if (spawned != 0) {
        close(channel[0]);
        if (errorChannel[0] >= 0)
            close(errorChannel[0]);
        return result;
    }
    // Both channels read as they fill, so that neither blocks the program
    // on the other.
    struct Channel {
        int descriptor;
        std::string* text;
    };
    std::vector<Channel> reading { { channel[0], &result.output } };
    if (errorChannel[0] >= 0)
        reading.push_back({ errorChannel[0], &result.errors });
    char buffer[1 << 16];
    while (!reading.empty() && !result.outputCut) {
        std::vector<pollfd> watched;
        for (auto& each : reading)
            watched.push_back({ each.descriptor, POLLIN, 0 });
        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Backwards, so that erasing entry i leaves the lower indexes of `reading` still matching
        // those of `watched`.
        for (size_t i = watched.size(); i-- > 0;) {
            // A hang-up sets revents even without POLLIN, and the read then returns 0, which
            // removes the channel.
            if (!watched[i].revents)
                continue;
            ssize_t got = read(reading[i].descriptor, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                close(reading[i].descriptor);
                reading.erase(reading.begin() + long(i));
                continue;
            }
            std::string& text = *reading[i].text;
            // The text never grows past the limit, so this cannot wrap. With a limit of 10, 8
            // bytes held and 5 read, room is 2: two bytes are kept and the run is cut. Output of
            // exactly the limit is not cut.
            size_t room = outputLimit - text.size();
            text.append(buffer, std::min(size_t(got), room));
            if (size_t(got) > room) {
                // A compressed archive can expand to far more than it is
                // worth reading (gigabytes from a few hundred kilobytes).
                result.outputCut = true;
                // A negative id signals the whole group, whose id is the child's own because it
                // was spawned with group 0.
                kill(-child, SIGKILL);
                break;
            }
        }
    }
    // Channels are left here only after a cut or a failed poll.
    for (auto& each : reading)
        close(each.descriptor);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<std::string> outputLines(const CommandResult& result)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < result.output.size()) {
        size_t end = result.output.find('\n', start);
        if (end == std::string::npos)
            end = result.output.size();
        // For "a\n\nb" the second newline gives end == start, so only "a" and "b" are added.
        if (end > start)
            lines.push_back(result.output.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string failureReason(const CommandResult& result)
{
    std::string text = result.errors;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    // Without a newline, find_last_of gives npos and npos + 1 wraps to 0, which keeps the whole
    // text.
    text = text.substr(text.find_last_of('\n') + 1);
    constexpr std::string_view prefix = "tessaline-sim: error: ";
    if (text.starts_with(prefix))
        text.erase(0, prefix.size());
    if (!text.empty())
        return text;
    return result.exitCode < 0 ? "the run was stopped before it ended" : "the run failed with exit code " + std::to_string(result.exitCode);
}

}
