#pragma once

#include <string>
#include <vector>

namespace sim {

// A program of this machine run with these arguments, found on PATH, with no
// shell between (so no argument is ever read as shell syntax). Its standard
// error goes where ours does, or is kept with the result.
struct CommandResult {
    int exitCode = -1; // -1 when it could not be started or was killed
    std::string output; // its standard output, at most `outputLimit` bytes
    // It wrote more than that: it was stopped there, with every process it
    // started (dpkg-deb's decompressor), so that output past the limit is
    // never made, let alone read.
    bool outputCut = false;
    // With CommandErrors::Kept: its standard error, as much of it as
    // `outputLimit` allows too.
    std::string errors;
};
enum class CommandErrors { Shared, Kept };
CommandResult runCommand(const std::vector<std::string>& arguments, size_t outputLimit, CommandErrors = CommandErrors::Shared);

// The lines a run printed on standard output, empty ones left out.
std::vector<std::string> outputLines(const CommandResult&);
// The reason a run of this simulator gives for failing: its last line on
// standard error (kept) without the program's prefix, or how it ended when
// it said nothing.
std::string failureReason(const CommandResult&);

}
