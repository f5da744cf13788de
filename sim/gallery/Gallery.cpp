/*
 * Turns a request into one page: it picks the themes, artworks and devices, lists every command
 * line to run, runs them as one batch, then fills the results into the page and writes it. Each
 * command is known by its index in the list, and the results come back in the same order, which is
 * how a result finds its picture, its theme's check or its artwork's colours. A missing artwork or
 * theme folder throws before anything is run, while a run that exits with an error becomes text on
 * the page.
 */
#include "sim/gallery/Gallery.h"

#include "library/themes/ThemePaths.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "sim/Devices.h"
#include "sim/ScratchRoot.h"
#include "sim/ThemeCheck.h"
#include "sim/ThemeDirectory.h"
#include "sim/gallery/GalleryPage.h"
#include "sim/gallery/RenderQueue.h"

#include <cstdlib>
#include <iostream>
#include <optional>

namespace fs = std::filesystem;
using tessaline::themes::themesRoot;

namespace sim::gallery {

namespace {

constexpr const char* demoArtwork = "/var/mobile/Media/DemoArtwork/Aurora.png";

// A device of the gallery and the global options that run each host on it.
struct DeviceRun {
    GalleryDevice device;
    // Words that go before the verb, as do those of `music`; only `musicOptions` go after it.
    std::vector<std::string> lockScreen;
    std::vector<std::string> music; // before and after the verb
    std::vector<std::string> musicOptions;
};

// The lock screen does not turn: the pad's in landscape is the one of a
// pad whose screen is as wide as the upright one is tall, in a copy of the
// root that describes it so.
fs::path landscapePadRoot(const ScratchRoot& copy, const SimulatedDevice& pad, const GlobalOptions& global)
{
    // The description is read and written under the current root, so the copy is made current
    // first and the caller's root is put back afterwards.
    copy.makeCurrent();
    auto description = platform::DeviceDescription::current();
    description.model = pad.model;
    description.idiom = pad.idiom;
    // The sides swap: a pad of 768 by 1024 points is described as 1024 by 768.
    description.screenWidth = pad.height;
    description.screenHeight = pad.width;
    description.screenScale = pad.scale;
    // The result is only tested once the root and the environment variable are restored, so a
    // failed write does not leave the process on the copy.
    bool written = description.write();
    platform::DevicePath::setRoot(global.root);
    setenv("TESSALINE_DEVICE_ROOT", global.root.c_str(), 1);
    if (!written)
        throw VerbError::failure("cannot describe the pad in landscape in a copy of the device root");
    return copy.path();
}

// Gives each device an upright run and, if it rotates, a second one with its sides swapped. The
// runs hold the path of the copied root only as text, so the caller owns `landscapeRoot` and has
// to keep it until they have ended.
std::vector<DeviceRun> deviceRuns(const GlobalOptions& global, std::optional<ScratchRoot>& landscapeRoot)
{
    std::vector<std::string> system;
    if (global.system)
        system = { "--system", *global.system };
    std::vector<DeviceRun> runs;
    for (auto& device : simulatedDevices()) {
        std::vector<std::string> on { "--root", global.root, "--device", device.name };
        on.insert(on.end(), system.begin(), system.end());
        runs.push_back({ { device.name, device.name, device.width, device.height }, on, on, {} });
        if (!device.rotates())
            continue;
        // The one slot serves one rotating device: emplacing again destroys the ScratchRoot held
        // before.
        landscapeRoot.emplace(global.root);
        // No --device here: it would override the size written in the copy with the upright one.
        std::vector<std::string> rotated { "--root", landscapePadRoot(*landscapeRoot, device, global).string() };
        rotated.insert(rotated.end(), system.begin(), system.end());
        // Music does turn, so its runs keep the caller's root and the device, and ask for
        // landscape with an option of the verb. The name given here, such as "ipad-landscape",
        // also ends up in file names and as a class in the page.
        runs.push_back({ { std::string(device.name) + "-landscape", std::string(device.name) + " in landscape", device.height, device.width }, rotated, on, { "--orientation", "landscape" } });
    }
    return runs;
}

// One theme said in two ways, which must agree: `options` point a render at it, `folder` points
// the check at it.
struct ThemeChoice {
    std::string name;
    std::vector<std::string> options; // --theme NAME or --theme-dir DIR
    fs::path folder;                  // what theme-check is run on
};

std::vector<ThemeChoice> chosenThemes(const GalleryRequest& request)
{
    std::vector<std::string> names = request.themes;
    // Installed themes are the default only when neither names nor folders were asked for; a
    // folder alone does not bring them in.
    if (names.empty() && request.folders.empty()) {
        for (auto& name : platform::FileManager::contentsOfDirectory(themesRoot)) {
            if (platform::FileManager::isDirectory(std::string(themesRoot) + "/" + name))
                names.push_back(name);
        }
    }
    std::vector<ThemeChoice> themes;
    for (auto& name : names) {
        ThemeDirectory::requireInstalled(name);
        themes.push_back({ name, { "--theme", name }, *platform::DevicePath::resolve(std::string(themesRoot) + "/" + name) });
    }
    for (auto& folder : request.folders) {
        fs::path normal = fs::absolute(folder).lexically_normal();
        // With a slash at the end, as in "themes/Foo/", the normalised path has an empty last
        // part; its parent, "themes/Foo", gives the name shown on the page.
        if (normal.filename().empty())
            normal = normal.parent_path();
        // Taking an error code keeps an unreadable path from throwing a file system error, so it
        // gets the usage error below.
        std::error_code failure;
        if (!fs::is_directory(normal, failure))
            throw VerbError::usage("--theme-dir: '" + folder + "' is not a folder");
        themes.push_back({ normal.filename().string(), { "--theme-dir", normal.string() }, normal });
    }
    if (themes.empty())
        throw VerbError::failure(std::string("no themes to show: none installed in ") + themesRoot + "; pass --themes NAME or --theme-dir DIR");
    return themes;
}

std::vector<fs::path> chosenArtworks(const GalleryRequest& request)
{
    std::vector<fs::path> artworks;
    std::error_code failure;
    for (auto& file : request.artworks) {
        if (!fs::is_regular_file(file, failure))
            throw VerbError::failure("no artwork file at '" + file + "'");
        artworks.push_back(fs::absolute(file).lexically_normal());
    }
    // The demo picture stands in only when no artwork was named; a named file that is missing has
    // already thrown above.
    if (artworks.empty()) {
        auto demo = platform::DevicePath::resolve(demoArtwork);
        if (!demo || !fs::is_regular_file(*demo, failure))
            throw VerbError::failure(std::string("no demo artwork at ") + demoArtwork + " in the device root: pass --artwork FILE");
        artworks.push_back(*demo);
    }
    return artworks;
}

// One themed picture of a cell: `name` goes into its file name, `caption` onto the page, `verb`
// and `settings` into its command line.
struct Screen {
    const char* name;
    const char* caption;
    const char* verb;
    std::vector<std::string> settings;
};
// The order here is the order of the pictures within a cell.
const Screen themedScreens[] = {
    { "artwork", "lock screen, artwork backdrop", "lockscreen", { "--set", "ArtworkBG=true" } },
    { "colour", "lock screen, colour backdrop", "lockscreen", { "--set", "ArtworkBG=false", "--set", "colourFromArtwork=true" } },
    { "music", "Music", "music", { "--set", "MusicArtworkBG=true" } },
};

}

size_t makeGallery(const GalleryRequest& request, const GlobalOptions& global)
{
    // Both choices come before the output folder is made, so a request that cannot be met leaves
    // nothing behind.
    auto themes = chosenThemes(request);
    auto artworks = chosenArtworks(request);
    std::error_code failure;
    fs::path out = fs::absolute(request.out).lexically_normal();
    // Makes `out` on the way to "pictures"; folders that already exist are no error.
    fs::create_directories(out / "pictures", failure);
    if (failure)
        throw VerbError::failure("cannot make the folder '" + (out / "pictures").string() + "': " + failure.message());
    // Declared at this level so that the copied root is still held while runAll works on it.
    std::optional<ScratchRoot> landscapeRoot;
    auto devices = deviceRuns(global, landscapeRoot);

    std::vector<std::vector<std::string>> runs;
    // Answers the index of the run just added, which is later its index in `results`.
    auto add = [&runs](std::vector<std::string> arguments) {
        runs.push_back(std::move(arguments));
        return runs.size() - 1;
    };
    Page page;
    // Keeps the order of `devices`, so that cell d of a row belongs to device d of the page.
    for (auto& run : devices)
        page.devices.push_back(run.device);
    // Where each picture's run is: by section, row (the stock row after the
    // themes), device and picture.
    struct Pending {
        // Indices rather than pointers, because the vectors of pictures still grow while runs are
        // being added.
        size_t section, row, device, picture, run;
    };
    std::vector<size_t> checks;
    // A check does not depend on the artwork, so it runs once for each theme and its findings are
    // copied into every section further down.
    for (auto& theme : themes)
        checks.push_back(add({ "--root", global.root, "theme-check", theme.folder.string() }));
    std::vector<size_t> colours;
    page.sections.resize(artworks.size());
    for (size_t a = 0; a < artworks.size(); ++a) {
        auto& section = page.sections[a];
        section.name = artworks[a].filename().string();
        // The index keeps artworks with the same file name apart: a second "cover.png" is copied
        // as "pictures/artwork-1.png".
        section.file = "pictures/artwork-" + std::to_string(a) + artworks[a].extension().string();
        fs::copy_file(artworks[a], out / section.file, fs::copy_options::overwrite_existing, failure);
        if (failure)
            throw VerbError::failure("cannot copy the artwork '" + artworks[a].string() + "' beside the page: " + failure.message());
        colours.push_back(add({ "--root", global.root, "colours", artworks[a].string() }));
        section.themes.resize(themes.size());
        section.stock.name = "stock, without the tweak";
        for (size_t t = 0; t < themes.size(); ++t) {
            section.themes[t].name = themes[t].name;
            // The cells are sized here because the loops below reach them by device index without
            // adding any.
            section.themes[t].cells.resize(devices.size());
        }
        section.stock.cells.resize(devices.size());
    }
    std::vector<Pending> pending;
    for (size_t a = 0; a < artworks.size(); ++a) {
        auto& section = page.sections[a];
        for (size_t d = 0; d < devices.size(); ++d) {
            auto& device = devices[d];
            std::string prefix = "pictures/" + std::to_string(a) + "-" + device.device.name;
            for (size_t t = 0; t < themes.size(); ++t) {
                for (auto& screen : themedScreens) {
                    bool music = std::string(screen.verb) == "music";
                    // Global options have to come first, since main refuses them after the verb;
                    // the verb's own options, the theme, the settings and the files follow.
                    std::vector<std::string> arguments = music ? device.music : device.lockScreen;
                    arguments.push_back(screen.verb);
                    if (music)
                        arguments.insert(arguments.end(), device.musicOptions.begin(), device.musicOptions.end());
                    arguments.insert(arguments.end(), themes[t].options.begin(), themes[t].options.end());
                    arguments.insert(arguments.end(), screen.settings.begin(), screen.settings.end());
                    // Artwork 0 on "iphone" with the second theme gives
                    // "pictures/0-iphone-theme1-music.png". The theme's index is used, not its
                    // name, so two folders of the same name do not overwrite each other's
                    // pictures.
                    std::string file = prefix + "-theme" + std::to_string(t) + "-" + screen.name + ".png";
                    arguments.insert(arguments.end(), { "--artwork", artworks[a].string(), "--out", (out / file).string() });
                    auto& pictures = section.themes[t].cells[d].pictures;
                    // The size is taken before the picture is added, so it is the index that the
                    // next line fills.
                    pending.push_back({ a, t, d, pictures.size(), add(arguments) });
                    pictures.push_back({ screen.caption, file, {} });
                }
            }
            std::vector<std::string> stock = device.lockScreen;
            std::string file = prefix + "-stock.png";
            stock.insert(stock.end(), { "lockscreen", "--stock", "--artwork", artworks[a].string(), "--out", (out / file).string() });
            // A row one past the last theme stands for the stock row; the loop over `pending`
            // tells them apart by that.
            pending.push_back({ a, themes.size(), d, 0, add(stock) });
            section.stock.cells[d].pictures.push_back({ "lock screen", file, {} });
        }
    }
    // The number of runs is more than the product shown: 2 themes, 4 devices and 1 artwork make 24
    // themed pictures, 4 stock ones, 2 checks and 1 run for the colours, 31 in all.
    std::cerr << "gallery: " << runs.size() << " runs for " << themes.size() << " theme" << (themes.size() == 1 ? "" : "s") << " × " << devices.size() << " devices × "
              << artworks.size() << " artwork" << (artworks.size() == 1 ? "" : "s") << "\n";
    auto results = runAll(runs);

    // Counts pictures only; a failed colours run shows its reason on the page but is not added
    // here.
    size_t failed = 0;
    for (auto& each : pending) {
        if (results[each.run].exitCode != 0) {
            auto& section = page.sections[each.section];
            auto& row = each.row < section.themes.size() ? section.themes[each.row] : section.stock;
            row.cells[each.device].pictures[each.picture].failure = failureReason(results[each.run]);
            ++failed;
        }
    }
    for (auto& section : page.sections) {
        for (size_t t = 0; t < themes.size(); ++t)
            section.themes[t].findings = checkRunFindings(results[checks[t]]);
    }
    for (size_t a = 0; a < artworks.size(); ++a) {
        auto& result = results[colours[a]];
        if (result.exitCode != 0) {
            page.sections[a].swatchFailure = failureReason(result);
            continue;
        }
        for (auto& line : outputLines(result)) {
            // "primary: #1a2b3c" splits at the first ": " into the name and the hex value; a line
            // without one is skipped.
            size_t colon = line.find(": ");
            if (colon != std::string::npos)
                page.sections[a].swatches.push_back({ line.substr(0, colon), line.substr(colon + 2) });
        }
    }
    writePage(page, out / "index.html");
    return failed;
}

}
