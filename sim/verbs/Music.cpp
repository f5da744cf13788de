// tessaline-sim music: the Music app's now-playing screen as the app shows it
// with the deliverables loaded (or, with --stock, without them): boot, show
// the screen, play each item in turn, drive the screen, then render it and,
// if asked, its tree and the library's Music globals.
#include "hosts/drivers/MusicDriver.h"
#include "platform/render/ViewTreeDump.h"
#include "platform/ui/View.h"
#include "sim/Installation.h"
#include "sim/ImageFile.h"
#include "sim/Library.h"
#include "sim/MusicState.h"
#include "sim/ScratchRoot.h"
#include "sim/ScreenRun.h"
#include "sim/ThemeDirectory.h"
#include "sim/ThemeFit.h"
#include "sim/Verb.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;
using namespace platform;
namespace Driver = music::MusicDriver;

namespace {

// Where a radio item's artwork is put in the scratch root, so that its URL
// names a file of the device.
constexpr const char* radioArtworkPath = "/var/mobile/Media/Radio/artwork";

// Filled by the command-line parser through the references configure() binds, then read by
// runMusic(). An optional member stays empty when its option is not given, which runMusic() tells
// apart from a given value: `at` set to 0 renders at once, while an empty `at` waits for the
// settle time.
struct MusicOptions {
    std::vector<std::string> artworks;
    std::optional<std::string> radio;
    std::vector<std::string> settings;
    sim::ThemeDirectory::Choice theme;
    bool keep = false;
    std::string orientation = "portrait";
    std::optional<std::string> rotateTo;
    bool flipside = false;
    bool info = false;
    std::optional<std::string> tap;
    bool leave = false;
    bool stock = false;
    bool pnmusica = false;
    bool updateInPlace = false;
    std::optional<double> at;
    std::string out = "music.png";
    std::optional<std::string> tree;
    std::optional<std::string> state;
    std::optional<std::string> frames;
    bool guides = false;
};

// Without an identifier of its own, a file's item is known by its bytes
// (FNV-1a), so the same file is the same track from run to run.
uint64_t identifierOfBytes(const std::vector<uint8_t>& bytes)
{
    uint64_t hash = 1469598103934665603ull;
    // The product wraps modulo 2^64, which is well defined for an unsigned type. Changing the
    // starting value, the multiplier or the order of the two operations gives each file a new
    // identifier.
    for (uint8_t byte : bytes)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// "FILE", "FILE:PERSISTENTID", "none" (an item without artwork) or
// "none:PERSISTENTID". A library track's artwork plays with that track's
// titles, any other file with the titles of the library's track of its place
// in the order and the file's name as its title.
music::Track parseTrack(const std::string& text, const std::vector<music::Track>& library, size_t index)
{
    auto [file, identifier] = sim::ScreenRun::parseArtworkArgument<uint64_t>(text, "FILE[:PERSISTENTID]");
    music::Track track;
    // The place in the order wraps around: with three library tracks, index 4 takes the titles of
    // library[1]. An empty library leaves a default Track.
    if (!library.empty())
        track = library[index % library.size()];
    if (file == "none") {
        track.artworkData.reset();
        // Without a given identifier this item keeps the one of the library track it borrowed,
        // unlike a file's item below, which takes a number from its bytes.
        track.persistentID = identifier.value_or(track.persistentID);
        return track;
    }
    auto artwork = sim::readArtworkFile(file);
    // Whole artwork bytes are compared, so a re-encoded copy of a cover does not match. If several
    // tracks share the artwork, the first one in the library lends its titles.
    auto own = std::find_if(library.begin(), library.end(), [&](const music::Track& candidate) { return candidate.artworkData == artwork.bytes; });
    if (own != library.end())
        track = *own;
    else
        track.title = fs::path(file).stem().string();
    // This replaces the identifier even when a library track matched, and must stay above the move
    // of artwork.bytes, which the hash reads.
    track.persistentID = identifier.value_or(identifierOfBytes(artwork.bytes));
    track.artworkData = std::move(artwork.bytes);
    track.artworkImage = std::move(artwork.image);
    return track;
}

// Any name but "landscape" counts as portrait; the IsMember checks in configure() keep other words
// from getting here.
long orientationValue(const std::string& name)
{
    return name == "landscape" ? 3 : 1;
}

// The controller's views under its variables' names, the library's under
// its globals'.
ViewTreeDump::Names screenNames(const tessaline::LibraryInterface* library)
{
    // The controller's names go in first, so a view known under both keeps the library's name.
    // With a null library only the controller's names remain.
    auto names = ViewTreeDump::ivarNames(*Driver::nowPlayingController());
    if (library) {
        for (auto& [view, name] : sim::musicViewNames(*library))
            names[view] = name;
    }
    return names;
}

int runMusic(const MusicOptions& options, const sim::GlobalOptions& global)
{
    // Parsing, the checks for conflicting options and the reading of the radio file come before
    // the scratch root, so a failure in them ends the run before any root is prepared.
    auto settings = sim::parsePreferenceSettings(options.settings);
    if (options.stock && !settings.empty())
        throw sim::VerbError::usage("--set has no effect with --stock: the tweak is not loaded");
    if (options.stock && options.state)
        throw sim::VerbError::usage("--state has nothing to report with --stock: it is the tweak's globals");
    std::optional<std::vector<uint8_t>> radioBytes;
    if (options.radio)
        radioBytes = sim::readArtworkFile(*options.radio).bytes;
    if (options.frames)
        sim::ScreenRun::makeFramesFolder(*options.frames);

    // A kept run works on the device root itself.
    std::optional<sim::ScratchRoot> scratch;
    // `scratch` is declared outside this block because it has to last for the whole run; the radio
    // file's path below is built from it too.
    if (!options.keep) {
        scratch.emplace(global.root);
        scratch->makeCurrent();
    }
    if (options.pnmusica)
        sim::Installation::installAddon("pnmusica");
    // The theme and the settings have to be in the device root before Driver::boot(), so that the
    // app starts with them in place.
    options.theme.apply("MusicSelectedTheme", settings, global);
    sim::ScreenRun::writeSettings(settings);
    auto musicLibrary = music::libraryTracks();
    std::vector<music::Track> tracks;
    for (size_t index = 0; index < options.artworks.size(); ++index)
        tracks.push_back(parseTrack(options.artworks[index], musicLibrary, index));
    if (radioBytes) {
        // relative_path() drops the leading slash; joining an absolute path would discard the
        // root. With the root /tmp/r the file becomes /tmp/r/var/mobile/Media/Radio/artwork.
        fs::path file = (scratch ? scratch->path() : fs::path(global.root)) / fs::path(radioArtworkPath).relative_path();
        std::error_code error;
        // The error is not looked at here: if the folder is missing, the stream fails to open and
        // the flush test below reports it.
        fs::create_directories(file.parent_path(), error);
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(radioBytes->data()), std::streamsize(radioBytes->size()));
        // Flushing brings out buffered write errors now, before the app is booted and asked for
        // the file.
        if (!out.flush())
            throw sim::VerbError::failure("cannot put the radio artwork into the run's device root");
        music::Track radio = musicLibrary.empty() ? music::Track {} : musicLibrary.front();
        radio.title = "Radio";
        radio.artworkData.reset();
        radio.radioArtworkURL = std::string("file://") + radioArtworkPath;
        tracks.push_back(radio);
    }
    // Reached only without --artwork and --radio; with either of them an empty music library is no
    // error.
    if (tracks.empty()) {
        if (musicLibrary.empty())
            throw sim::VerbError::failure(std::string("no music library at ") + music::musicLibraryFolder + " in the device root: pass --artwork FILE");
        tracks.push_back(musicLibrary.front());
    }

    Driver::boot({ !options.stock });
    if (orientationValue(options.orientation) != 1)
        Driver::rotate(orientationValue(options.orientation));
    Driver::showNowPlaying();
    for (size_t index = 0; index < tracks.size(); ++index) {
        // The first item is never handed over in place, since no earlier item has left a content
        // view to update.
        Driver::play(tracks[index], options.updateInPlace && index > 0);
        bool lastTrack = index + 1 == tracks.size();
        // Writing frames already advances the run, so the time it took is taken off the settle
        // time. If settling took 3 seconds and the frames 1, 2 more would run; if the frames took
        // 4, the clamp gives 0.
        double passed = lastTrack && options.frames ? sim::ScreenRun::writeFrames(*options.frames, Driver::runFor, { .screenSize = Driver::screenSize() }) : 0.0;
        Driver::runFor(std::max(0.0, Driver::settleTime - passed));
    }
    if (options.rotateTo) {
        Driver::rotate(orientationValue(*options.rotateTo));
        Driver::runFor(Driver::settleTime);
    }
    // These steps run in this fixed order, whatever the order of the options on the command line,
    // and runMusic() lets no time pass between them.
    if (options.tap)
        Driver::tapArtwork(*options.tap == "double" ? 2 : 1);
    if (options.flipside)
        Driver::openFlipside();
    if (options.info)
        Driver::tapInfoButton();
    if (options.leave)
        Driver::leaveNowPlaying();
    // The time counts from the last step above, so --at can catch a transition halfway.
    Driver::runFor(options.at ? *options.at : Driver::settleTime);

    {
        // The guides have to exist while the picture is written; the enclosing block ends them
        // before the view tree is dumped, so they don't appear in it.
        std::optional<sim::ThemeFit::GuidesWindow> guides;
        if (options.guides)
            guides.emplace(sim::ThemeFit::liveLayout(sim::ThemeFit::Screen::Music), Driver::screenSize());
        sim::ScreenRun::writePicture(options.out, { .screenSize = Driver::screenSize() });
    }
    // Null under --stock, and also when the library did not load; the summary and the view names
    // below accept both cases.
    auto* library = options.stock ? nullptr : sim::loadedLibrary();
    sim::ScreenRun::PictureSummary summary { options.stock, library ? *library->musicSelectedThemeName : Id(), Driver::screenSize(), tracks.size(), options.at };
    std::cout << "wrote " << options.out << " (" << sim::ScreenRun::describe(summary) << ")\n";
    if (options.tree)
        sim::ScreenRun::writeTree(*options.tree, screenNames(library));
    // A library that did not load is an error only when its state was asked for, and by then the
    // picture and any tree have been written.
    if (options.state) {
        if (!library)
            throw sim::VerbError::failure("Tessaline.dylib did not load in com.apple.Music: is it installed in the device root?");
        sim::ScreenRun::writeState(*options.state, sim::musicStateJson(*library));
    }
    return 0;
}

sim::VerbRunner configure(CLI::App& command)
{
    // The parser stores into these fields after configure() has returned, so the options live on
    // the heap and the returned runner's copy of the pointer keeps them alive.
    auto options = std::make_shared<MusicOptions>();
    command.add_option("--artwork", options->artworks, "FILE[:PERSISTENTID]: one new item, in order; the file (PNG or JPEG) is its artwork, PERSISTENTID its identifier (default: a number from the file's bytes); 'none' is an item without artwork (default: the first track of the device's music library)");
    command.add_option("--radio", options->radio, "FILE: then a radio item whose artwork is read from that file's URL");
    command.add_option("--set", options->settings, "KEY=VALUE: a preference for this run, for example MusicArtworkBG=true (repeatable; the keys are below)");
    // The keys are put in front of the footer the command already has, which setting a footer
    // would otherwise replace.
    command.footer(sim::preferenceKeysHelp(tessaline::core::PreferenceScreen::Music) + "\n" + command.get_footer());
    auto* themeFolder = options->theme.addOptions(command);
    auto* keep = command.add_flag("--keep", options->keep, "run on the device root itself, not a scratch copy: the colour cache and the preferences (--set, --theme) carry over to the next run");
    command.add_option("--orientation", options->orientation, "portrait or landscape, before the screen is shown")->check(CLI::IsMember({ "portrait", "landscape" }));
    command.add_option("--rotate-to", options->rotateTo, "portrait or landscape, after the items")->check(CLI::IsMember({ "portrait", "landscape" }));
    command.add_flag("--flipside", options->flipside, "open the track list");
    command.add_flag("--info", options->info, "tap the info button");
    command.add_option("--tap", options->tap, "single or double: taps on the artwork")->check(CLI::IsMember({ "single", "double" }));
    command.add_flag("--leave", options->leave, "leave the now-playing screen before rendering");
    command.add_flag("--guides", options->guides, "draw over the picture where a cover has room (green) and what it must keep clear of (red)");
    command.add_flag("--stock", options->stock, "the same screen without the tweak loaded");
    auto* pnmusica = command.add_flag("--pnmusica", options->pnmusica, "also install the now-playing backdrop tweak PNMusica, which shows the artwork behind the screen");
    // Neither installs into the root it would keep.
    keep->excludes(themeFolder)->excludes(pnmusica);
    command.add_flag("--update-in-place", options->updateInPlace, "hand later items to the existing content view");
    command.add_option("--at", options->at, "render this many seconds after the last step (default: after everything settled)")->check(sim::secondsUpTo(3600));
    command.add_option("--out", options->out, "the PNG to write (default: music.png)");
    command.add_option("--tree", options->tree, "also write the screen's view tree as JSON to this file");
    command.add_option("--state", options->state, "also write the library's Music globals as JSON to this file");
    command.add_option("--frames", options->frames, "write the last item's change (its cross-dissolves) into this folder as numbered PNGs");
    return [options](const sim::GlobalOptions& global) {
        // Declared before the call so that it is destroyed after runMusic() has ended and its
        // locals are gone, also when an exception leaves it.
        Renderer::ResourcesReleasedAtEnd resources;
        return runMusic(*options, global);
    };
}

// Constructing this object at program start is what makes the verb known; nothing else in the file
// refers to it.
const sim::VerbRegistration registration({
    "music",
    "renders the Music app's now-playing screen, restyled by the tweak (or --stock), to a PNG, and optionally its view tree and the library's Music globals as JSON",
    configure,
});

}
