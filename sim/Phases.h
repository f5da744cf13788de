#pragma once

// Where the time of a verb goes, for the benchmark of the verbs as whole
// processes (bench/verbs.py): with TESSALINE_SIM_PHASES set in its
// environment, a run that succeeds ends by writing
//   phases: load MS render MS encode MS
// on standard error, in milliseconds. Render is the drawing of the pictures
// written, encode their PNG encoding and writing, and load all the rest of
// the verb's work (the root copied, the host booted, the tweaks loaded, the
// run loop run). What the process spends outside it (its start, its exit) is
// the whole run's time less these.
namespace sim::Phases {

enum class Phase { Load, Render, Encode };

// The time from here to the end of the scope counts to `phase`, and the
// time after it to load again.
class During {
public:
    explicit During(Phase);
    ~During();
    During(const During&) = delete;
    During& operator=(const During&) = delete;
};

// From main's start the time counts to load.
void start();
// The line, when the environment asks for it.
void report();

}
