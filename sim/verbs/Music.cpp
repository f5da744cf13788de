// tessaline-sim music: the Music app's now-playing screen as the app shows it
// with the deliverables loaded (or, with --stock, without them): boot, show
// the screen, play each item in turn, drive the screen, then render it and,
// if asked, its tree and the library's Music globals.
#include "hosts/music/MusicDriver.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/render/JsonWriter.h"
#include "platform/render/Renderer.h"
#include "platform/render/ViewTreeDump.h"
#include "platform/ui/View.h"
#include "sim/Library.h"
#include "sim/PreferenceSetting.h"
#include "sim/ScratchRoot.h"
#include "sim/ImageFile.h"
#include "sim/Verb.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace fs = std::filesystem;
using namespace platform;
namespace Driver = music::MusicDriver;

namespace {

constexpr const char* preferencesFile = "/var/mobile/Library/Preferences/" TESSALINE_PREFERENCES_DOMAIN ".plist";
// Where a radio item's artwork is put in the scratch root, so that its URL
// names a file of the device.
constexpr const char* radioArtworkPath = "/var/mobile/Media/Radio/artwork";

struct MusicOptions {
    std::vector<std::string> artworks;
    std::optional<std::string> radio;
    std::vector<std::string> settings;
    std::string orientation = "portrait";
    std::optional<std::string> rotateTo;
    bool flipside = false;
    bool info = false;
    std::optional<std::string> tap;
    bool leave = false;
    bool stock = false;
    bool updateInPlace = false;
    std::optional<double> at;
    std::string out = "music.png";
    std::optional<std::string> tree;
    std::optional<std::string> state;
};

// Without an identifier of its own, a file's item is known by its bytes
// (FNV-1a), so the same file is the same track from run to run.
uint64_t identifierOfBytes(const std::vector<uint8_t>& bytes)
{
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t byte : bytes)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

music::Track parseTrack(const std::string& text, const std::vector<music::Track>& library, size_t index)
{
    std::string file = text;
    std::optional<uint64_t> identifier;
    if (size_t colon = text.rfind(':'); colon != std::string::npos) {
        std::string digits = text.substr(colon + 1);
        uint64_t value = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty()) {
            identifier = value;
            file = text.substr(0, colon);
        } else if (!fs::exists(text)) {
            throw sim::VerbError::usage("--artwork wants FILE[:PERSISTENTID] with a number for PERSISTENTID, not '" + text + "'");
        }
    }
    music::Track track;
    if (!library.empty())
        track = library[index % library.size()];
    track.artworkData = sim::readArtworkBytes(file);
    track.title = fs::path(file).stem().string();
    track.persistentID = identifier.value_or(identifierOfBytes(*track.artworkData));
    return track;
}

long orientationValue(const std::string& name)
{
    return name == "landscape" ? 3 : 1;
}

// The library's Music globals, read through their exported names.
void writeState(const std::string& path)
{
    auto* library = sim::loadedLibrary();
    JsonWriter json;
    json.beginObject();
    json.key("loaded");
    json.boolean(library != nullptr);
    if (library) {
        json.key("musicCurrentArtwork");
        if (auto& artwork = *library->musicCurrentArtwork) {
            json.beginObject(JsonWriter::Layout::Inline);
            json.key("size");
            json.numbers({ artwork->size().width, artwork->size().height });
            json.key("scale");
            json.number(artwork->scale());
            json.key("trackIdentifier");
            auto identifier = library->trackIdentifierForImage(Id(artwork));
            if (auto text = stringValue(identifier))
                json.string(*text);
            else
                json.null();
            json.endObject();
        } else {
            json.null();
        }
        auto colour = [&](const char* name, const Ref<Color>& value) {
            json.key(name);
            if (value)
                json.string(stringValue(library->colourHexString(Id(value))).value_or(""));
            else
                json.null();
            json.key(std::string(name) + "Alpha");
            if (value)
                json.number(value->alpha());
            else
                json.null();
        };
        colour("musicPCol", *library->musicPCol);
        colour("musicSCol", *library->musicSCol);
        colour("musicBCol", *library->musicBCol);
        for (auto& [name, flag] : { std::pair<const char*, bool> { "musicColoursReset", *library->musicColoursReset }, { "flipsideActive", *library->flipsideActive },
                 { "canUpdateSlider", *library->canUpdateSlider } }) {
            json.key(name);
            json.boolean(flag);
        }
        for (auto& [name, value] : { std::pair<const char*, Id> { "musicSelectedThemeName", *library->musicSelectedThemeName }, { "oldThemeName", *library->oldThemeName } }) {
            json.key(name);
            if (auto text = stringValue(value))
                json.string(*text);
            else
                json.null();
        }
        for (auto& [name, view] : { std::pair<const char*, const View*> { "musicTLContainerView", library->musicTLContainerView->get() },
                 { "musicTLArtworkView", library->musicTLArtworkView->get() }, { "musicBlurredBGView", library->musicBlurredBGView->get() },
                 { "progressBGView", library->progressBGView->get() }, { "volumeBGView", library->volumeBGView->get() }, { "scrubThumbView", library->scrubThumbView->get() } }) {
            json.key(std::string(name) + "Exists");
            json.boolean(view != nullptr);
        }
        for (auto& [name, image] : { std::pair<const char*, const Image*> { "volSliderBaseImage", library->volSliderBaseImage->get() },
                 { "volMinImg", library->volMinImg->get() }, { "volMaxImg", library->volMaxImg->get() } }) {
            json.key(std::string(name) + "Exists");
            json.boolean(image != nullptr);
        }
        json.key("musicTLContainerViewIdentity");
        if (auto& container = *library->musicTLContainerView)
            json.number(double(container->identity()));
        else
            json.null();
    }
    json.endObject();
    std::ofstream file(path, std::ios::trunc);
    file << json.text() << "\n";
    if (!file.flush())
        throw sim::VerbError::failure("cannot write '" + path + "'");
}

ViewTreeDump::Names libraryViewNames()
{
    ViewTreeDump::Names names;
    auto* library = sim::loadedLibrary();
    if (!library)
        return names;
    auto name = [&](const View* view, const char* global) {
        if (view)
            names[view] = global;
    };
    name(library->musicTLContainerView->get(), "musicTLContainerView");
    name(library->musicTLArtworkView->get(), "musicTLArtworkView");
    name(library->musicBlurredBGView->get(), "musicBlurredBGView");
    name(library->progressBGView->get(), "progressBGView");
    name(library->volumeBGView->get(), "volumeBGView");
    name(library->scrubThumbView->get(), "scrubThumbView");
    return names;
}

int runMusic(const MusicOptions& options, const sim::GlobalOptions& global)
{
    std::vector<std::pair<std::string, Id>> settings;
    for (auto& text : options.settings) {
        auto parsed = sim::parsePreferenceSetting(text);
        if (!parsed)
            throw sim::VerbError::usage("--set wants KEY=VALUE, not '" + text + "'");
        settings.push_back(std::move(*parsed));
    }
    if (options.stock && !settings.empty())
        throw sim::VerbError::usage("--set has no effect with --stock: the tweak is not loaded");
    if (options.tap && *options.tap != "single" && *options.tap != "double")
        throw sim::VerbError::usage("--tap wants single or double, not '" + *options.tap + "'");
    std::optional<std::vector<uint8_t>> radioBytes;
    if (options.radio)
        radioBytes = sim::readArtworkBytes(*options.radio);

    sim::ScratchRoot scratch(global.root);
    DevicePath::setRoot(scratch.path());
    setenv("TESSALINE_DEVICE_ROOT", scratch.path().c_str(), 1);
    if (!settings.empty()) {
        auto existing = PropertyList::readDictionary(preferencesFile);
        auto changed = existing ? existing->mutableCopy() : Dictionary::make();
        for (auto& [key, value] : settings)
            changed->setObject(key, value);
        if (!PropertyList::writeFile(preferencesFile, changed))
            throw sim::VerbError::failure("cannot write the preferences of the run");
    }
    auto library = music::libraryTracks();
    std::vector<music::Track> tracks;
    for (size_t index = 0; index < options.artworks.size(); ++index)
        tracks.push_back(parseTrack(options.artworks[index], library, index));
    if (radioBytes) {
        fs::path file = scratch.path() / fs::path(radioArtworkPath).relative_path();
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(radioBytes->data()), std::streamsize(radioBytes->size()));
        music::Track radio = library.empty() ? music::Track {} : library.front();
        radio.title = "Radio";
        radio.artworkData.reset();
        radio.radioArtworkPath = radioArtworkPath;
        tracks.push_back(radio);
    }
    if (tracks.empty()) {
        if (library.empty())
            throw sim::VerbError::failure(std::string("no music library at ") + music::musicLibraryFolder + " in the device root: pass --artwork FILE");
        tracks.push_back(library.front());
    }

    Driver::boot({ !options.stock });
    if (orientationValue(options.orientation) != 1)
        Driver::rotate(orientationValue(options.orientation));
    Driver::showNowPlaying();
    for (size_t index = 0; index < tracks.size(); ++index) {
        Driver::play(tracks[index], options.updateInPlace && index > 0);
        Driver::runFor(Driver::settleTime);
    }
    if (options.rotateTo) {
        Driver::rotate(orientationValue(*options.rotateTo));
        Driver::runFor(Driver::settleTime);
    }
    if (options.tap)
        Driver::tapArtwork(*options.tap == "double" ? 2 : 1);
    if (options.flipside)
        Driver::openFlipside();
    if (options.info)
        Driver::tapInfoButton();
    if (options.leave)
        Driver::leaveNowPlaying();
    Driver::runFor(options.at ? *options.at : Driver::settleTime);

    auto picture = Renderer::renderScreen({ std::nullopt, {} });
    if (!Renderer::writePNG(picture.get(), options.out))
        throw sim::VerbError::failure("cannot write '" + options.out + "'");
    std::cout << "wrote " << options.out << (options.stock ? " (stock, without the tweak)" : "") << "\n";
    if (options.tree) {
        if (!ViewTreeDump::writeScreen(*options.tree, libraryViewNames()))
            throw sim::VerbError::failure("cannot write '" + *options.tree + "'");
        std::cout << "wrote " << *options.tree << "\n";
    }
    if (options.state) {
        writeState(*options.state);
        std::cout << "wrote " << *options.state << "\n";
    }
    return 0;
}

sim::VerbRunner configure(CLI::App& command)
{
    auto options = std::make_shared<MusicOptions>();
    command.add_option("--artwork", options->artworks, "FILE[:PERSISTENTID]: one new item, in order (default: the first track of the device's music library)");
    command.add_option("--radio", options->radio, "FILE: then a radio item whose artwork is read from that file's URL");
    command.add_option("--set", options->settings, "KEY=VALUE: a preference for this run, for example MusicArtworkBG=true (repeatable)");
    command.add_option("--orientation", options->orientation, "portrait or landscape, before the screen is shown")->check(CLI::IsMember({ "portrait", "landscape" }));
    command.add_option("--rotate-to", options->rotateTo, "portrait or landscape, after the items")->check(CLI::IsMember({ "portrait", "landscape" }));
    command.add_flag("--flipside", options->flipside, "open the track list");
    command.add_flag("--info", options->info, "tap the info button");
    command.add_option("--tap", options->tap, "single or double: taps on the artwork");
    command.add_flag("--leave", options->leave, "leave the now-playing screen before rendering");
    command.add_flag("--stock", options->stock, "the same screen without the tweak loaded");
    command.add_flag("--update-in-place", options->updateInPlace, "hand later items to the existing content view");
    command.add_option("--at", options->at, "render this many seconds after the last step (default: after everything settled)")->check(CLI::Range(0.0, 3600.0));
    command.add_option("--out", options->out, "the PNG to write (default: music.png)");
    command.add_option("--tree", options->tree, "also write the screen's view tree as JSON to this file");
    command.add_option("--state", options->state, "also write the library's Music globals as JSON to this file");
    return [options](const sim::GlobalOptions& global) {
        int result = runMusic(*options, global);
        Renderer::releaseResources();
        return result;
    };
}

const sim::VerbRegistration registration({
    "music",
    "renders the Music app's now-playing screen, restyled by the tweak (or --stock), to a PNG, and optionally its view tree and the library's Music globals as JSON",
    configure,
});

}
