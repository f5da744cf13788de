#include "sim/Command.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sim {

CommandResult runCommand(const std::vector<std::string>& arguments, size_t outputLimit)
{
    CommandResult result;
    if (arguments.empty())
        return result;
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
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
    close(channel[1]);
    if (spawned != 0) {
        close(channel[0]);
        return result;
    }
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = read(channel[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size_t room = outputLimit - result.output.size();
        result.output.append(buffer, std::min(size_t(got), room));
        if (size_t(got) > room) {
            // A compressed archive can expand to far more than it is worth
            // reading (gigabytes from a few hundred kilobytes).
            result.outputCut = true;
            kill(-child, SIGKILL);
            break;
        }
    }
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}
