#pragma once

#include "platform/render/Renderer.h"
#include "platform/render/ViewTreeDump.h"
#include "platform/runtime/Object.h"
#include "sim/PreferenceSetting.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the verbs that run a host's screen (lockscreen, music) share: their
// --set (read by parsePreferenceSettings), --artwork FILE[:NUMBER] and output options (--out, --tree,
// --state, --frames).
namespace sim::ScreenRun {

using Settings = PreferenceSettings;

// --set's settings (parsePreferenceSettings) into the current device root's preferences file, over what it holds, so
// the library reads them as it comes up. Throws when it cannot.
void writeSettings(const Settings&);

// "FILE" or "FILE:NUMBER". A text whose part after the last ":" is not a
// number of the type is a file name when such a file exists, and otherwise
// refused with a usage VerbError that shows `form` ("FILE[:ID]").
template<typename Number>
struct ArtworkArgument {
    std::string file;
    std::optional<Number> identifier;
};
template<typename Number>
ArtworkArgument<Number> parseArtworkArgument(const std::string& text, const std::string& form);

// Makes --frames' folder before the run; throws when it cannot.
void makeFramesFolder(const std::string& folder);

// The screen as a PNG, as the renderer's options ask (now by default).
// Throws when the file cannot be written.
void writePicture(const std::string& path, const platform::Renderer::Options& = {});
// The picture `render` draws, as a PNG (its drawing and its encoding each
// counted to their phase, see Phases.h). Throws when it cannot be written.
void writeRendered(const std::function<platform::Ref<platform::Image>()>& render, const std::string& path);

// What a picture shows, for the line that says it was written:
// `theme "Tilt", 320 × 568 points, 2 tracks, after everything settled`. No
// theme is named for a run without the tweak, which says "stock, without the
// tweak" instead; `at` is the time asked for after the last change.
struct PictureSummary {
    bool stock = false;
    platform::Id theme; // the library's selected theme name, or nil
    platform::Size screen;
    size_t tracks = 0;
    std::optional<double> at;
};
std::string describe(const PictureSummary&);

// The change just made, frame by frame from its start, as numbered PNGs
// ("frame-000.png", ...): the pictures are taken as `runFor` moves the run
// loop on, so what the change scheduled runs too. Answers the time that
// passed meanwhile.
double writeFrames(const std::string& folder, const std::function<void(double seconds)>& runFor, const platform::Renderer::Options& = {});

// --tree and --state: write the file and say so; throw when it cannot be
// written.
void writeTree(const std::string& path, const platform::ViewTreeDump::Names&);
void writeState(const std::string& path, const std::string& json);

}
