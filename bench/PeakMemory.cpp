/*
 * Measures how much resident memory a piece of work needs by running it in a forked child, which
 * sends the growth back through a pipe as one long. Whatever the work allocates or changes in
 * memory ends with the child.
 */
#include "PeakMemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The figure in KiB, or -1 when the file or the field is absent; atol skips the padding and stops
// at the unit, so "VmRSS:    5120 kB" gives 5120.
long residentKilobytes(const char* field)
{
    FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long value = -1;
    size_t length = std::strlen(field);
    while (status && std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0)
            value = std::atol(line + length);
    }
    if (status)
        std::fclose(status);
    return value;
}

}

double peakBytes(const std::function<void()>& work)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    pid_t child = fork();
    if (child == 0) {
        // Memory the parent freed would otherwise be reused without being
        // counted; the peak so far is reset, so the child's is the work's.
        malloc_trim(0);
        FILE* reset = std::fopen("/proc/self/clear_refs", "w");
        if (reset) {
            std::fputs("5", reset);
            std::fclose(reset);
        }
        long before = residentKilobytes("VmRSS:");
        work();
        long grown = (residentKilobytes("VmHWM:") - before) * 1024;
        // _exit skips the exit handlers and the stdio buffers copied from the parent, which would
        // otherwise run or be flushed a second time.
        _exit(write(channel[1], &grown, sizeof grown) == sizeof grown ? 0 : 1);
    }
    // The parent gives up its write end before reading: a child that dies without writing then
    // ends the read at end of file, and the result is -1, where an open end would leave the read
    // waiting forever.
    close(channel[1]);
    long grown = -1;
    if (::read(channel[0], &grown, sizeof grown) != sizeof grown)
        grown = -1;
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return double(grown);
}
