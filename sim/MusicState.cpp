/*
 * Reports the library's Music globals in two forms that share their names: a JSON object of values
 * and presence flags, and the named views for the tree dump. Both read through the interface's
 * pointers when called, so two calls can differ if the library has changed a global in between.
 */
#include "sim/MusicState.h"

#include "sim/GlobalsDump.h"

using namespace platform;

namespace sim {

std::string musicStateJson(const tessaline::LibraryInterface& library)
{
    StateJson state(library);
    state.artwork("musicCurrentArtwork", *library.musicCurrentArtwork);
    state.colour("musicPCol", *library.musicPCol);
    state.colour("musicSCol", *library.musicSCol);
    state.colour("musicBCol", *library.musicBCol);
    state.flag("musicColoursReset", *library.musicColoursReset);
    state.flag("flipsideActive", *library.flipsideActive);
    state.flag("canUpdateSlider", *library.canUpdateSlider);
    state.text("musicSelectedThemeName", *library.musicSelectedThemeName);
    state.text("oldThemeName", *library.oldThemeName);
    state.flag("musicTLContainerView", static_cast<bool>(*library.musicTLContainerView));
    state.flag("musicTLArtworkView", static_cast<bool>(*library.musicTLArtworkView));
    state.flag("musicBlurredBGView", static_cast<bool>(*library.musicBlurredBGView));
    state.flag("progressBGView", static_cast<bool>(*library.progressBGView));
    state.flag("volumeBGView", static_cast<bool>(*library.volumeBGView));
    state.flag("scrubThumbView", static_cast<bool>(*library.scrubThumbView));
    state.flag("volSliderBaseImage", static_cast<bool>(*library.volSliderBaseImage));
    state.flag("volMinImg", static_cast<bool>(*library.volMinImg));
    state.flag("volMaxImg", static_cast<bool>(*library.volMaxImg));
    // The flag for the container stays true when one container has replaced another between two
    // dumps; the identity is there to tell them apart.
    state.identity("musicTLContainerViewIdentity", library.musicTLContainerView->get());
    return state.finish();
}

ViewTreeDump::Names musicViewNames(const tessaline::LibraryInterface& library)
{
    // These are the same six views that have a presence flag in the JSON, so a dump and a state
    // can be matched by name; a view added to one needs adding to the other to keep that.
    return globalViewNames({
        { "musicTLContainerView", library.musicTLContainerView->get() },
        { "musicTLArtworkView", library.musicTLArtworkView->get() },
        { "musicBlurredBGView", library.musicBlurredBGView->get() },
        { "progressBGView", library.progressBGView->get() },
        { "volumeBGView", library.volumeBGView->get() },
        { "scrubThumbView", library.scrubThumbView->get() },
    });
}

}
