#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace testing_support {

struct WriterRace {
    bool writersSucceeded = false; // both writer processes returned normally
    int64_t versionsRead = 0;      // versions the reader caught
    int64_t versionsBroken = 0;    // of those, versions that were not whole
};

// Two writers racing a reader, as two processes storing into one file without
// a lock would: `write(0)` and `write(1)` each run in a child process of its
// own, released at the same moment, while a third child calls `read` over and
// over until both writers have ended. `read` answers whether the version it
// caught was whole, or nothing when there was none to read yet.
WriterRace raceTwoWritersAgainstAReader(const std::function<void(int writer)>& write, const std::function<std::optional<bool>()>& read);

}
