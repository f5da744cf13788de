#pragma once

namespace sim {

// The user leaves the lock screen for the Settings app and comes back: the
// screen unlocks, then the process waits in real time, letting the change
// notifications of the Settings app (another process on the device root)
// in, until its standard input gives a line or ends (the power button), and
// the screen locks again. Answers how many change notifications arrived.
// Throws a failure when standard input stays silent for `timeLimitSeconds`.
long visitSettings(double timeLimitSeconds);

}
