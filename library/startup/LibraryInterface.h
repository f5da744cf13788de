#pragma once

// The one typed door into Tessaline.dylib for the programs that load it
// without linking it: the simulator and the tests that run the built library.
// (Linking the library's objects into them would register its classes a
// second time.) They dlopen the library and ask its one exported entry point,
// TessalineLibraryInterface, for this table; every call and every read of a
// global then goes through a pointer of the type the library declares, so the
// compiler checks it. The globals keep their own exported names as well.
//
// To offer another global or function, add one row to the globals' or the
// functions' list below: the name the table gives it, then the library's own
// declaration, whose header is included here. For the lock screen's artwork,
// declared extern "C" in its subsystem's header and defined in its source:
//     row(currentArtwork, ::currentArtwork)
// The table's field, its filling in the library and the check that both
// sides were built with the same rows all follow from the row. Bump
// libraryInterfaceVersion only for what the rows cannot show: a row that
// keeps its type but changes its meaning, or a change inside a type the rows
// carry (ThemeMetrics, CoverGeometry, ...).

#include "library/core/Export.h"
#include "library/imaging/ColourCodec.h"
#include "library/imaging/WallpaperBlur.h"
#include "library/lockscreen/LockScreenGlobals.h"
#include "library/music/CoverPlacement.h"
#include "library/music/MusicGlobals.h"
#include "library/core/Globals.h"
#include "library/core/TrackIdentifier.h"
#include "library/themes/ContainerView.h"
#include "library/themes/CoverGeometry.h"
#include "library/themes/ThemeList.h"
#include "library/themes/ThemeMetrics.h"
#include "platform/runtime/Implementation.h"

#include <cstdint>
#include <string>
#include <typeinfo>

// row(name in the table, the library's declaration). A global's row gives
// the table a pointer to the global, under the global's own exported name.
#define TESSALINE_LIBRARY_GLOBALS(row)                    \
    row(deviceName, ::deviceName)                         \
    row(preferences, ::preferences)                       \
    row(selectedThemeName, ::selectedThemeName)           \
    row(musicSelectedThemeName, ::musicSelectedThemeName) \
    row(isAtLeast71, ::isAtLeast71)                       \
    row(IDNumberObject, ::IDNumberObject)                 \
    row(musicCurrentArtwork, ::musicCurrentArtwork)       \
    row(_wallpaperView, ::_wallpaperView)                 \
    row(currentArtwork, ::currentArtwork)                 \
    row(activeTLLockScreenView, ::activeTLLockScreenView) \
    row(activeLockScreenView, ::activeLockScreenView)     \
    row(backgroundArtworkView, ::backgroundArtworkView)   \
    row(backgroundArtworkDarkenView, ::backgroundArtworkDarkenView) \
    row(backgroundColourView, ::backgroundColourView)     \
    row(pCol, ::pCol)                                     \
    row(sCol, ::sCol)                                     \
    row(bCol, ::bCol)                                     \
    row(lsScrubThumbView, ::lsScrubThumbView)             \
    row(LSMaxVolImage, ::LSMaxVolImage)                   \
    row(LSMinVolImage, ::LSMinVolImage)                   \
    row(lsClockOrigY, ::lsClockOrigY)                     \
    row(artworkChangedForSameTrack, ::artworkChangedForSameTrack) \
    row(lockScreenActive, ::lockScreenActive)             \
    row(isConvergence, ::isConvergence)                   \
    row(convergenceConfigured, ::convergenceConfigured)   \
    row(convergenceBackground, ::convergenceBackground)   \
    row(convergenceBlurredBackground, ::convergenceBlurredBackground) \
    row(musicTLContainerView, ::musicTLContainerView)     \
    row(musicTLArtworkView, ::musicTLArtworkView)         \
    row(musicBlurredBGView, ::musicBlurredBGView)         \
    row(oldThemeName, ::oldThemeName)                     \
    row(musicPCol, ::musicPCol)                           \
    row(musicSCol, ::musicSCol)                           \
    row(musicBCol, ::musicBCol)                           \
    row(musicColoursReset, ::musicColoursReset)           \
    row(navBar, ::navBar)                                 \
    row(flipsideActive, ::flipsideActive)                 \
    row(canUpdateSlider, ::canUpdateSlider)               \
    row(progressBGView, ::progressBGView)                 \
    row(volumeBGView, ::volumeBGView)                     \
    row(scrubThumbView, ::scrubThumbView)                 \
    row(volSliderBaseImage, ::volSliderBaseImage)         \
    row(volMinImg, ::volMinImg)                           \
    row(volMaxImg, ::volMaxImg)

// A function's row gives the table the function.
#define TESSALINE_LIBRARY_FUNCTIONS(row)                                           \
    row(colourHexString, ::colourHexString)                                        \
    row(colourFromHexString, ::colourFromHexString)                                \
    row(trackIdentifierForImage, tessaline::core::trackIdentifierForImage)      \
    row(installedThemes, tessaline::themes::installedThemes)                       \
    row(themeMetricsKeys, tessaline::themes::themeMetricsKeys)                     \
    row(themeMetricsFromDictionary, tessaline::themes::themeMetricsFromDictionary) \
    row(coverGeometry, tessaline::themes::coverGeometry)                           \
    row(lockScreenCoverOffsets, tessaline::themes::lockScreenCoverOffsets)         \
    row(musicCoverPlacement, tessaline::music::coverPlacement)

#define TESSALINE_LIBRARY_INTERFACE(row) TESSALINE_LIBRARY_GLOBALS(row) TESSALINE_LIBRARY_FUNCTIONS(row)

namespace tessaline {

inline constexpr uint32_t libraryInterfaceVersion = 1;

struct LibraryInterface {
    // These two come first and never move, so that a program can tell a
    // table of another build before it touches any row.
    uint32_t version;
    const char* rows; // libraryInterfaceRows() of the library's build

#define TESSALINE_INTERFACE_FIELD(name, declaration) decltype(&declaration) name;
    TESSALINE_LIBRARY_INTERFACE(TESSALINE_INTERFACE_FIELD)
#undef TESSALINE_INTERFACE_FIELD
};

// Every row's name and C++ type, one row a line, as this build declares them:
// two builds whose texts are equal lay the table out alike.
inline std::string libraryInterfaceRows()
{
    std::string rows;
#define TESSALINE_INTERFACE_ROW_TEXT(name, declaration) \
    rows += std::string(#name) + " " + platform::demangledTypeName(typeid(decltype(LibraryInterface::name))) + "\n";
    TESSALINE_LIBRARY_INTERFACE(TESSALINE_INTERFACE_ROW_TEXT)
#undef TESSALINE_INTERFACE_ROW_TEXT
    return rows;
}

inline constexpr const char* libraryInterfaceEntryPoint = "TessalineLibraryInterface";

}

// The entry point: the library's table, the same one for the life of the
// process.
extern "C" TESSALINE_EXPORT const tessaline::LibraryInterface* TessalineLibraryInterface();
