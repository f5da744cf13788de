#include "library/startup/HostHookTables.h"

#include "library/lockscreen/ArtworkPipelineHooks.h"
#include "library/lockscreen/ConvergenceHooks.h"
#include "library/lockscreen/LayoutHooks.h"
#include "library/music/ButtonHooks.h"
#include "library/music/FlipsideHooks.h"
#include "library/music/NowPlayingHooks.h"
#include "library/music/PlaybackControlsHooks.h"

namespace tessaline::startup {

// The lock-screen order: the Convergence section, the artwork pipeline (lock
// controller, plug-in controller, media controller), the layout and control
// colouring section, then the plug-in's artwork view.
std::vector<core::HookRow> lockScreenHookRows()
{
    std::vector<core::HookRow> rows;
    for (auto section : { lockscreen::convergenceRows, lockscreen::artworkPipelineRows, lockscreen::layoutRows, lockscreen::pluginArtworkViewRows }) {
        auto sectionRows = section();
        rows.insert(rows.end(), sectionRows.begin(), sectionRows.end());
    }
    return rows;
}

// The Music order: playback controls, the now-playing view controller, the
// rating control, buttons, the flipside, the volume slider, the vignette, the
// titles, the detail slider and the theme's tint.
std::vector<core::HookRow> musicHookRows()
{
    std::vector<core::HookRow> rows;
    for (auto section : { music::playbackControlsRows, music::nowPlayingControllerRows, music::ratingControlRows, music::transportButtonRows,
             music::flipsideRows, music::buttonRows, music::volumeSliderRows, music::vignetteRows, music::titlesViewRows, music::detailSliderRows,
             music::musicThemeRows }) {
        auto sectionRows = section();
        rows.insert(rows.end(), sectionRows.begin(), sectionRows.end());
    }
    return rows;
}

}
