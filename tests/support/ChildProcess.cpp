#include "ChildProcess.h"

#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

ChildOutcome runInChildProcess(const std::function<int()>& body, std::chrono::milliseconds limit)
{
    pid_t child = fork();
    if (child < 0)
        return {};
    if (child == 0)
        _exit(body());
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return { true, WIFEXITED(status) ? WEXITSTATUS(status) : -1 };
        if (done < 0)
            return {};
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return {};
}

}
