#pragma once

#include <benchmark/benchmark.h>

// The lock screen and the Music app restyled in the bench's own process, on
// the bench device with the demo content: the host's classes registered,
// then what the loader and the library's initialisers do (the preferences
// read, the hook rows installed from the library's objects), then the host
// booted. A process is one host for good, as on the device.
namespace RestyledHosts {

// Locked, with the now-playing plug-in, the "Picture Disc" theme, artwork
// colours and the artwork backdrop on, nothing played yet. False when the
// process booted another host before.
bool bootLockScreen();
// The now-playing screen shown, the "Instant Photo" theme, artwork colours
// and the dark artwork backdrop on, nothing played yet. False when the
// process booted another host before.
bool bootMusic();

// The skip reason of a benchmark whose process booted another host first.
constexpr const char* bootedElsewhere = "the process booted another host first: run this benchmark in a process of its own";

// Half a second of the booted host's run loop, outside the measurement, so
// that each change's transitions and delayed performs end between iterations.
void settle(benchmark::State&);

}
