/*
 * Takes a snapshot of the library's lock-screen globals, once as JSON text and once as names for
 * the view tree dump. The interface gives access to each global through a pointer, so every
 * dereference reads the value at the time of the call, and nothing is kept here between calls.
 */
#include "sim/LockScreenState.h"

#include "sim/GlobalsDump.h"

using namespace platform;

namespace sim {

std::string lockScreenStateJson(const tessaline::LibraryInterface& library)
{
    StateJson state(library);
    state.artwork("currentArtwork", *library.currentArtwork);
    state.colour("pCol", *library.pCol);
    state.colour("sCol", *library.sCol);
    state.colour("bCol", *library.bCol);
    state.flag("lockScreenActive", *library.lockScreenActive);
    state.flag("isConvergence", *library.isConvergence);
    state.flag("convergenceConfigured", *library.convergenceConfigured);
    state.flag("artworkChangedForSameTrack", *library.artworkChangedForSameTrack);
    state.number("lsClockOrigY", *library.lsClockOrigY);
    state.text("selectedThemeName", *library.selectedThemeName);
    // From here on a reference is reduced to whether it holds an object; null gives false.
    state.flag("activeTLLockScreenView", static_cast<bool>(*library.activeTLLockScreenView));
    state.flag("backgroundArtworkView", static_cast<bool>(*library.backgroundArtworkView));
    state.flag("backgroundArtworkDarkenView", static_cast<bool>(*library.backgroundArtworkDarkenView));
    state.flag("backgroundColourView", static_cast<bool>(*library.backgroundColourView));
    return state.finish();
}

ViewTreeDump::Names lockScreenViewNames(const tessaline::LibraryInterface& library)
{
    // get() hands over plain pointers, null where the library holds no view. activeLockScreenView
    // and lsScrubThumbView are named here although the JSON has no entry for them.
    return globalViewNames({
        { "activeLockScreenView", library.activeLockScreenView->get() },
        { "activeTLLockScreenView", library.activeTLLockScreenView->get() },
        { "backgroundArtworkView", library.backgroundArtworkView->get() },
        { "backgroundArtworkDarkenView", library.backgroundArtworkDarkenView->get() },
        { "backgroundColourView", library.backgroundColourView->get() },
        { "lsScrubThumbView", library.lsScrubThumbView->get() },
    });
}

}
