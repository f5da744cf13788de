/*
 * Keeps one process-wide account of time per phase. Each change of phase adds the time since the
 * last change to the phase that was running, so the sums run on from start() without gaps.
 */
#include "sim/Phases.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace sim::Phases {

namespace {

using Clock = std::chrono::steady_clock;

struct Account {
    Phase current = Phase::Load;
    Clock::time_point since = Clock::now();
    double milliseconds[3] = {};
};

Account& account()
{
    static Account shared;
    return shared;
}

void enter(Phase phase)
{
    auto& here = account();
    auto now = Clock::now();
    here.milliseconds[int(here.current)] += std::chrono::duration<double, std::milli>(now - here.since).count();
    here.current = phase;
    here.since = now;
}

}

During::During(Phase phase)
{
    enter(phase);
}

During::~During()
{
    // Goes to Load and not to the phase before, so the rest of an enclosing During would count as
    // load.
    enter(Phase::Load);
}

void start()
{
    account();
}

void report()
{
    if (!std::getenv("TESSALINE_SIM_PHASES"))
        return;
    // Adds the stretch still running before the sums are read.
    enter(Phase::Load);
    auto& times = account().milliseconds;
    std::fprintf(stderr, "phases: load %.3f render %.3f encode %.3f\n", times[int(Phase::Load)], times[int(Phase::Render)], times[int(Phase::Encode)]);
}

}
