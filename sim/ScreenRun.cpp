/*
 * Gives the verbs that run a host's screen one way to take their input and write their output.
 * Before the run, settings go into the preferences file, an artwork argument is split and the
 * frames folder is made; afterwards pictures, the view tree and the state are written. Single
 * pictures and frames both end in writeRendered. A step that cannot be done throws a VerbError, so
 * callers have no results to check.
 */
#include "sim/ScreenRun.h"

#include "hosts/settings/PreferenceStore.h"
#include "library/core/DevicePaths.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "sim/Phases.h"
#include "sim/VerbError.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;
using namespace platform;

namespace sim::ScreenRun {

namespace {

// A change's cross-dissolves last 0.2 seconds, its delayed performs up to
// 0.3: the frames cover both.
constexpr double frameInterval = 1.0 / 30;
constexpr double framesLength = 0.4;

}

void writeSettings(const Settings& settings)
{
    if (settings.empty())
        return;
    // Stored as the Settings app stores, so a file the store cannot read is
    // never replaced by one holding only what --set gave.
    if (auto stored = settings::PreferenceStore::storeValues(tessaline::core::preferencesFilePath, settings); !stored)
        throw VerbError::failure("cannot apply --set: " + stored.reason());
}

template<typename Number>
ArtworkArgument<Number> parseArtworkArgument(const std::string& text, const std::string& form)
{
    // The last colon splits, so "a:b.png:42" gives the file "a:b.png" and the number 42.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return { text, std::nullopt };
    std::string digits = text.substr(colon + 1);
    Number value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The number must take up the whole rest: "12a" stops early, and an empty rest or a value too
    // large for the type sets the error. A leading "-" passes for int64_t and not for uint64_t. A
    // rest that is a number wins even when a file is named by the whole text.
    if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty())
        return { text.substr(0, colon), value };
    std::error_code missing;
    if (!fs::exists(text, missing))
        throw VerbError::usage("--artwork wants " + form + " with a number after the ':', not '" + text + "'");
    return { text, std::nullopt };
}

// The template's body is in this file alone, so a verb that wants another number type needs its
// own line here, or it does not link.
template ArtworkArgument<int64_t> parseArtworkArgument<int64_t>(const std::string&, const std::string&);
template ArtworkArgument<uint64_t> parseArtworkArgument<uint64_t>(const std::string&, const std::string&);

void makeFramesFolder(const std::string& folder)
{
    std::error_code error;
    // The outcome is judged by is_directory below, not by this call's error: a folder that is
    // already there is fine, while a plain file of that name is refused.
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error))
        throw VerbError::failure("cannot make the folder '" + folder + "'");
}

void writePicture(const std::string& path, const Renderer::Options& options)
{
    writeRendered([&] { return Renderer::renderScreen(options); }, path);
}

void writeRendered(const std::function<Ref<Image>()>& render, const std::string& path)
{
    // Declared outside the block so that the Render phase ends with the drawing and the picture
    // lives on for the Encode phase.
    Ref<Image> picture;
    {
        Phases::During rendering(Phases::Phase::Render);
        picture = render();
    }
    Phases::During encoding(Phases::Phase::Encode);
    if (auto written = Renderer::writePNG(picture.get(), path); !written)
        throw VerbError::unwritten(path, written.reason());
}

double writeFrames(const std::string& folder, const std::function<void(double)>& runFor, const Renderer::Options& options)
{
    int frame = 0;
    double elapsed = 0;
    // The small tolerance keeps the last frame when the summed thirtieths land just above 0.4.
    // That makes 13 pictures, frame-000 to frame-012, each taken before the run loop moves on, and
    // an answer of about 0.433 seconds.
    for (; elapsed <= framesLength + 1e-9; elapsed += frameInterval) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%03d.png", frame++);
        writePicture((fs::path(folder) / name).string(), options);
        runFor(frameInterval);
    }
    return elapsed;
}

std::string describe(const PictureSummary& summary)
{
    std::ostringstream line;
    if (summary.stock)
        line << "stock, without the tweak";
    else if (auto theme = stringValue(summary.theme))
        line << "theme \"" << *theme << "\"";
    else
        line << "no theme selected";
    line << ", " << summary.screen.width << " × " << summary.screen.height << " points, " << summary.tracks << (summary.tracks == 1 ? " track, " : " tracks, ");
    if (summary.at)
        line << *summary.at << " s after the last change";
    else
        line << "after everything settled";
    return line.str();
}

void writeTree(const std::string& path, const ViewTreeDump::Names& names)
{
    if (auto written = ViewTreeDump::writeScreen(path, names); !written)
        throw VerbError::unwritten(path, written.reason());
    std::cout << "wrote " << path << "\n";
}

void writeState(const std::string& path, const std::string& json)
{
    if (auto written = FileManager::writeHostFileAtomically(path, json.data(), json.size()); !written)
        throw VerbError::unwritten(path, written.reason());
    std::cout << "wrote " << path << "\n";
}

}
