#include "library/startup/HostHookTables.h"

namespace tessaline::startup {

// The lock-screen order: the Convergence section, the artwork pipeline (lock
// controller, plug-in controller, media controller), the layout and control
// colouring section, then the plug-in's artwork view. Sections join this list
// as the subsystems that own them are built.
std::vector<HookRow> lockScreenHookRows()
{
    return {};
}

// The Music order: playback controls, the now-playing view controller, the
// rating control, buttons, the flipside, the volume slider, the vignette, the
// titles, the detail slider and the theme's tint.
std::vector<HookRow> musicHookRows()
{
    return {};
}

}
