#pragma once

#include <sys/time.h>
#include <sys/utsname.h>

namespace platform {

// The system calls the deliverables make, answered for the simulated device.
// uname: the machine field is the device's hardware model ("iPhone6,1"),
// the system name "Darwin"; 0 on success, -1 for a null buffer.
int uname(struct utsname*);
// gettimeofday: the time of day, on the main run loop's clock (whose start is
// the moment the process first asked), so that what code measures with it
// follows the virtual time tests and the simulator run in.
int gettimeofday(struct timeval*, void* timezone = nullptr);

}
