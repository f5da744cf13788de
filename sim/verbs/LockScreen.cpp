// tessaline-sim lockscreen: the whole lock screen of the device with music
// playing, as the lock-screen process shows it with the deliverables loaded
// (or, with --stock, without them): boot, lock, play each track in turn,
// let the run loop run, then render the screen and, if asked, its tree.
// With --after-settings the user then visits the Settings app, in another
// process, and locks the device again: the screen is rendered once more.
#include "hosts/drivers/LockScreenDriver.h"
#include "hosts/springboard/LockScreenView.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/render/ViewTreeDump.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "sim/Library.h"
#include "sim/Installation.h"
#include "sim/LockScreenState.h"
#include "sim/ScratchRoot.h"
#include "sim/ScreenRun.h"
#include "sim/SettingsVisit.h"
#include "sim/ThemeDirectory.h"
#include "sim/ThemeFit.h"
#include "sim/ImageFile.h"
#include "sim/Verb.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>

namespace fs = std::filesystem;
using namespace platform;
using springboard::Track;
namespace Driver = springboard::LockScreenDriver;

namespace {

// The lock-screen replacement's own switch.
constexpr const char* convergencePreferencesFile = "/var/mobile/Library/Preferences/com.standin.convergence.plist";
constexpr const char* demoArtworkFolder = "/var/mobile/Media/DemoArtwork/";

// Filled by the command line and checked as a whole in runLockScreen, which refuses combinations
// the parser lets through. An unset optional means that output was not asked for; an unset at
// means the driver's settle time.
struct LockScreenOptions {
    std::vector<std::string> artworks;
    std::vector<std::string> settings;
    sim::ThemeDirectory::Choice theme;
    bool keep = false;
    bool convergence = false;
    bool paused = false;
    bool stock = false;
    bool notification = false;
    std::optional<double> at;
    std::string out = "lockscreen.png";
    std::optional<std::string> tree;
    std::optional<std::string> state;
    std::optional<std::string> frames;
    std::optional<std::string> afterSettings;
    double settingsWait = 600;
    std::string orientation = "portrait";
    bool guides = false;
};

struct DemoTrack {
    const char* artwork;
    const char* title;
    const char* artist;
    const char* album;
};
// The order matters: the first entry is the track played when no --artwork is given, and tracks
// without artwork borrow their names by position. Artwork files are matched against the first
// column.
constexpr DemoTrack demoTracks[] = {
    { "Aurora.png", "Northern Lights", "Aurora Fields", "Polar Nights" },
    { "Bloom.png", "Petals in the Rain", "The Gardeners", "Bloom" },
    { "Neon Grid.png", "Night Drive", "Neon Grid", "Synthwave Summer" },
    { "Dunes.png", "Sand and Wind", "Dune Sea", "Mirage" },
};

// Every track plays 3:34 long, 1:02 into it.
Track playedTrack(std::optional<std::vector<uint8_t>> artworkData, std::optional<int64_t> identifier, std::string title, std::string artist, std::string album)
{
    // Both times are in seconds: 214 is 3 × 60 + 34, and 62 is 60 + 2.
    return { .artworkData = std::move(artworkData), .uniqueIdentifier = identifier, .title = std::move(title), .artist = std::move(artist),
        .album = std::move(album), .duration = 214, .elapsed = 62, .isExplicit = false };
}

// "FILE", "FILE:ID", "none" or "none:ID".
Track parseTrack(const std::string& text, size_t index)
{
    // The identifier stays empty when the argument has no ":ID", and is passed on that way and not
    // replaced by a made-up one.
    auto [file, identifier] = sim::ScreenRun::parseArtworkArgument<int64_t>(text, "FILE[:ID]");
    if (file == "none") {
        // The names wrap round the table by argument position: with four entries, a fifth argument
        // "none" has index 4, and 4 % 4 = 0 gives "Northern Lights" again.
        const DemoTrack& names = demoTracks[index % std::size(demoTracks)];
        return playedTrack(std::nullopt, identifier, names.title, names.artist, names.album);
    }
    // The demo artwork plays as its demo track; any other file as a track
    // named after it.
    auto artworkData = sim::readArtworkFile(file).bytes;
    // Only the file name is compared, exactly and with its extension, so an Aurora.png from any
    // folder plays as "Northern Lights".
    std::string name = fs::path(file).filename().string();
    auto demo = std::find_if(std::begin(demoTracks), std::end(demoTracks), [&](const DemoTrack& candidate) { return name == candidate.artwork; });
    if (demo != std::end(demoTracks))
        return playedTrack(std::move(artworkData), identifier, demo->title, demo->artist, demo->album);
    // The stem becomes the title: "Holiday.jpg" plays as "Holiday", by "Unknown Artist", with an
    // empty album.
    return playedTrack(std::move(artworkData), identifier, fs::path(file).stem().string(), "Unknown Artist", "");
}

// Never returns an empty list: with no --artwork the first demo track is added. runLockScreen
// relies on this for its last track and last change.
std::vector<Track> chosenTracks(const LockScreenOptions& options)
{
    std::vector<Track> tracks;
    for (size_t index = 0; index < options.artworks.size(); ++index)
        tracks.push_back(parseTrack(options.artworks[index], index));
    if (tracks.empty()) {
        const DemoTrack& demo = demoTracks[0];
        // The demo path is a path on the device, so it is resolved to a host path before the file
        // system is asked; a failed resolve and a missing file give the same message.
        auto path = DevicePath::resolve(std::string(demoArtworkFolder) + demo.artwork);
        if (!path || !fs::exists(*path))
            throw sim::VerbError::failure(std::string("no demo artwork at ") + demoArtworkFolder + demo.artwork + " in the device root: pass --artwork FILE or --artwork none");
        tracks.push_back(playedTrack(sim::readArtworkFile(path->string()).bytes, 1, demo.title, demo.artist, demo.album));
    }
    return tracks;
}

// The views the library holds in its globals, named after them in the tree.
ViewTreeDump::Names libraryViewNames(const tessaline::LibraryInterface* library)
{
    // Without a library, as in a --stock run, the tree is still written, just with no names from
    // the globals.
    return library ? sim::lockScreenViewNames(*library) : ViewTreeDump::Names();
}

// Refuses bad combinations, prepares the root and its preferences, then boots the host, plays the
// changes and writes the outputs. The preparation has to come before boot, so that the process
// starts with the theme, settings and replacement already in place.
int runLockScreen(const LockScreenOptions& options, const sim::GlobalOptions& global)
{
    auto settings = sim::parsePreferenceSettings(options.settings);
    // These checks stand ahead of everything that writes or copies, so a refused command line
    // leaves no trace in the device root.
    if (options.stock && options.convergence)
        throw sim::VerbError::usage("--stock and --convergence cannot be combined: the replacement's cover is the tweak's");
    if (options.stock && !settings.empty())
        throw sim::VerbError::usage("--set has no effect with --stock: the tweak is not loaded");
    if (options.stock && options.state)
        throw sim::VerbError::usage("--state has nothing to report with --stock: it is the tweak's globals");
    // A run that waits for the Settings app works on the device root itself.
    if (options.afterSettings && !settings.empty())
        throw sim::VerbError::usage("--set cannot be combined with --after-settings: the settings come from the Settings app");
    if (options.afterSettings && options.convergence)
        throw sim::VerbError::usage("--convergence cannot be combined with --after-settings: it would install the replacement into the device root");
    // All artwork is read into memory here, before a scratch copy becomes current, so a bad file
    // stops the run before the copy is made.
    auto tracks = chosenTracks(options);
    if (options.frames)
        sim::ScreenRun::makeFramesFolder(*options.frames);

    // A run that waits for the Settings app shares the device root with it,
    // as one kept does; any other run works on a copy.
    std::optional<sim::ScratchRoot> scratch;
    // Held in an optional at function level so that the copy outlives every later step, including
    // the tree and state written at the end.
    if (!options.afterSettings && !options.keep) {
        scratch.emplace(global.root);
        scratch->makeCurrent();
    }
    // Both calls must follow makeCurrent, so that they act on the copy when there is one. The
    // theme is applied first because it is handed the settings that the next line writes.
    options.theme.apply("SelectedTheme", settings, global);
    sim::ScreenRun::writeSettings(settings);
    if (options.convergence) {
        sim::Installation::installAddon("convergence");
        // This lands in a scratch copy: --convergence is refused with --after-settings above and
        // excluded with --keep by the parser, and those are the only runs without one.
        if (auto written = PropertyList::writeFile(convergencePreferencesFile, Dictionary::make({ { "Enabled", Number::make(true) } })); !written)
            throw sim::VerbError::failure("cannot switch the lock-screen replacement on: " + written.reason());
    }

    if (options.orientation == "landscape") {
        if (DeviceDescription::current().idiom != DeviceDescription::Idiom::Pad)
            throw sim::VerbError::usage("--orientation landscape is a pad's: a phone's lock screen stays upright");
        // The pad is turned before boot and lock, so the screen is laid out in landscape from the
        // start.
        sim::ThemeFit::turnPadToLandscape();
    }
    Driver::boot({ !options.stock });
    Driver::lock();
    Driver::runFor(Driver::settleTime);
    // The changes in order; the run loop runs past each one's animations
    // before the next, and --at after the last.
    // Each change answers the time that passed while it was made.
    std::vector<std::function<double()>> changes;
    // Building the list first lets the loop below know which change is last, whichever options
    // added it.
    for (size_t index = 0; index < tracks.size(); ++index) {
        bool lastTrack = index + 1 == tracks.size();
        // The loop's index and lastTrack are copied because the function runs after this loop has
        // ended; tracks and options are captured by reference and outlive it.
        changes.push_back([&, index, lastTrack] {
            Driver::play(tracks[index]);
            // Only the last track writes frames, and doing so runs the loop itself, so the time
            // used is returned; other changes return 0.
            return lastTrack && options.frames ? sim::ScreenRun::writeFrames(*options.frames, Driver::runFor) : 0.0;
        });
    }
    if (options.paused)
        changes.push_back([] { Driver::pause(); return 0.0; });
    if (options.notification)
        changes.push_back([] { Driver::deliverNotification("Messages", "Are you still coming tonight?"); return 0.0; });
    for (size_t index = 0; index < changes.size(); ++index) {
        double passed = changes[index]();
        bool last = index + 1 == changes.size();
        // Time already spent on the change is taken off the wait: with --at 0.5 and 0.3 seconds
        // passed, 0.2 remain. If more has passed than was asked for, the wait is 0, never
        // negative. Earlier changes get the full settle time, whatever --at says.
        Driver::runFor(std::max(0.0, (last && options.at ? *options.at : Driver::settleTime) - passed));
    }

    {
        // The inner block ends the life of the guides window right after the picture, so it
        // appears neither in the --after-settings picture nor in the tree.
        std::optional<sim::ThemeFit::GuidesWindow> guides;
        if (options.guides)
            guides.emplace(sim::ThemeFit::liveLayout(sim::ThemeFit::Screen::LockScreen), Screen::main()->bounds().size);
        sim::ScreenRun::writePicture(options.out);
    }
    auto* library = options.stock ? nullptr : sim::loadedLibrary();
    // The theme name is read from the library's global after the run; without a library an empty
    // Id takes its place.
    sim::ScreenRun::PictureSummary summary { options.stock, library ? *library->selectedThemeName : Id(), Screen::main()->bounds().size, tracks.size(), options.at };
    std::cout << "wrote " << options.out << " (" << sim::ScreenRun::describe(summary) << ")\n";
    if (options.afterSettings) {
        // This changes is the number returned by the visit and hides the list of the same name
        // above.
        long changes = sim::visitSettings(options.settingsWait);
        sim::ScreenRun::writePicture(*options.afterSettings);
        std::cout << "locked again after " << changes << " settings change" << (changes == 1 ? "" : "s") << ": wrote " << *options.afterSettings << "\n";
    }
    // Written after the Settings visit, so with --after-settings the tree shows the screen as
    // locked again, not the one in the first picture.
    if (options.tree)
        sim::ScreenRun::writeTree(*options.tree, libraryViewNames(library));
    if (options.state) {
        // A null library can only mean a failed load here, since --stock with --state was refused
        // at the start. The pictures and the tree have been written by then.
        if (!library)
            throw sim::VerbError::failure("Tessaline.dylib did not load in com.apple.springboard: is it installed in the device root?");
        sim::ScreenRun::writeState(*options.state, sim::lockScreenStateJson(*library));
    }
    return 0;
}

sim::VerbRunner configure(CLI::App& command)
{
    auto options = std::make_shared<LockScreenOptions>();
    command.add_option("--artwork", options->artworks, "FILE[:ID]: one track change, in order; the file (PNG or JPEG) is the artwork, ID the track's uniqueIdentifier; 'none' is a track without artwork (default: one demo track)");
    command.add_option("--set", options->settings, "KEY=VALUE: a preference for this run, for example ArtworkBG=true (repeatable; the keys are below)");
    // The lock screen's keys go in front of the command's existing footer, which is read back and
    // appended.
    command.footer(sim::preferenceKeysHelp(tessaline::core::PreferenceScreen::LockScreen) + "\n" + command.get_footer());
    auto* themeFolder = options->theme.addOptions(command);
    auto* keep = command.add_flag("--keep", options->keep, "run on the device root itself, not a scratch copy: the colour cache and the preferences (--set, --theme) carry over to the next run");
    auto* convergence = command.add_flag("--convergence", options->convergence, "show the lock-screen replacement's screen, with the cover inside it");
    // Neither installs into the root it would keep.
    keep->excludes(themeFolder)->excludes(convergence);
    command.add_flag("--paused", options->paused, "pause the music before rendering");
    command.add_flag("--stock", options->stock, "the same screen without the tweak loaded");
    command.add_option("--orientation", options->orientation, "portrait or landscape: how a pad is held when it locks")->check(CLI::IsMember({ "portrait", "landscape" }));
    command.add_flag("--guides", options->guides, "draw over the picture where a cover has room (green) and what it must keep clear of (red)");
    command.add_flag("--notification", options->notification, "a notification arrives before rendering");
    command.add_option("--at", options->at, "render this many seconds after the last change (default: after everything settled)")->check(sim::secondsUpTo(3600));
    command.add_option("--out", options->out, "the PNG to write (default: lockscreen.png)");
    command.add_option("--tree", options->tree, "also write the screen's view tree as JSON to this file");
    command.add_option("--state", options->state, "also write the library's shared lock-screen globals after the run as JSON to this file");
    auto* afterSettings = command.add_option("--after-settings", options->afterSettings,
        "F.png: after --out, unlock for the Settings app (another process on this device root), lock again at a line or the end of the standard input, and write the screen to F.png");
    command.add_option("--wait", options->settingsWait, "with --after-settings: the most seconds to wait for the standard input (default 600)")->check(sim::secondsUpTo(86400))->needs(afterSettings);
    command.add_option("--frames", options->frames, "write the last change's cross-dissolve into this folder as numbered PNGs");
    return [options](const sim::GlobalOptions& global) {
        // Lives until runLockScreen has returned or thrown, so the renderer's resources outlast
        // every picture the run makes, the one after the Settings visit included.
        Renderer::ResourcesReleasedAtEnd resources;
        return runLockScreen(*options, global);
    };
}

const sim::VerbRegistration registration({
    "lockscreen",
    "renders the device's lock screen with music playing, restyled by the tweak (or --stock), to a PNG, and optionally its view tree as JSON",
    configure,
});

}
