/*
 * Forks two writers and a reader and steers them with three pipes. Closing `start` releases the
 * children together, closing `stop` ends the reader's loop, and `report` carries its counts back
 * to the parent.
 */
#include "WriterRace.h"

#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

WriterRace raceTwoWritersAgainstAReader(const std::function<void(int writer)>& write, const std::function<std::optional<bool>()>& read)
{
    int start[2], stop[2], report[2];
    if (pipe(start) != 0 || pipe(stop) != 0 || pipe(report) != 0)
        std::abort();
    // Every child waits until the parent closes the start pipe's write end.
    auto waitForStart = [&] {
        // Each child inherits this write end and must drop its copy, or the read below would never
        // see the end of the pipe.
        close(start[1]);
        char byte;
        while (::read(start[0], &byte, 1) < 0 && errno == EINTR) { }
    };
    pid_t writers[2];
    for (int writer = 0; writer < 2; ++writer) {
        writers[writer] = fork();
        if (writers[writer] == 0) {
            waitForStart();
            write(writer);
            // _exit skips the exit handlers and stream buffers copied from the parent by the fork.
            _exit(0);
        }
    }
    pid_t reader = fork();
    if (reader == 0) {
        // With its own copy open, the reader would never notice the parent closing `stop`.
        close(stop[1]);
        waitForStart();
        int64_t counts[2] = { 0, 0 };
        pollfd stopped { stop[0], POLLIN, 0 };
        // A zero timeout makes this a check without waiting; the hang-up is reported although only
        // POLLIN is requested.
        while (poll(&stopped, 1, 0) == 0) {
            if (auto whole = read()) {
                ++counts[0];
                counts[1] += !*whole;
            }
        }
        _exit(::write(report[1], counts, sizeof counts) == sizeof counts ? 0 : 1);
    }
    close(start[0]);
    close(start[1]);

    WriterRace race;
    race.writersSucceeded = true;
    for (pid_t pid : writers) {
        int status = 0;
        race.writersSucceeded &= waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // Closed only after both writers are reaped, so the reader keeps going for as long as either
    // is writing.
    close(stop[1]);
    // A reader that could not report counts as one that caught nothing.
    int64_t counts[2] = { 0, 0 };
    if (::read(report[0], counts, sizeof counts) != sizeof counts)
        counts[0] = counts[1] = 0;
    waitpid(reader, nullptr, 0);
    for (int fd : { stop[0], report[0], report[1] })
        close(fd);
    race.versionsRead = counts[0];
    race.versionsBroken = counts[1];
    return race;
}

}
