// tessaline-sim cover: the themed cover exactly as the lock screen builds it
// (the main screen's bounds, the selected theme, the preferences), over a
// plain dark backdrop, after updateWithImage: with the artwork and the run
// loop run past the transition; written as a PNG and, if asked, a JSON dump
// of the view tree.
#include "library/themes/ThemePaths.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/render/Renderer.h"
#include "platform/render/ViewTreeDump.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/View.h"
#include "sim/Boot.h"
#include "sim/ImageFile.h"
#include "sim/Library.h"
#include "sim/PreferenceSetting.h"
#include "sim/ScratchRoot.h"
#include "sim/ScreenRun.h"
#include "sim/ThemeDirectory.h"
#include "sim/ThemeFit.h"
#include "sim/Verb.h"

#include <fstream>
#include <iostream>

namespace fs = std::filesystem;
using namespace platform;

namespace {

using tessaline::themes::themesRoot;
constexpr const char* demoArtwork = "/var/mobile/Media/DemoArtwork/Aurora.png";

// The defaults stand for options not given. An empty artwork means the demo picture, the word
// "none" means no picture, and an unset tree means no JSON is written.
struct CoverOptions {
    sim::ThemeDirectory::Choice theme;
    std::string artwork;
    std::vector<std::string> settings;
    std::string out = "cover.png";
    std::optional<std::string> tree;
    double at = 0.5;
    bool guides = false;
};

// Gives the names as "A, B", or "none" when nothing is installed, for the error messages of
// chosenTheme.
std::string installedList(const tessaline::LibraryInterface& library)
{
    std::string list;
    for (auto& name : library.installedThemes(sim::deviceFamily(library)))
        list += (list.empty() ? "" : ", ") + name;
    return list.empty() ? "none" : list;
}

// Settles the theme in order: the name in the options, then the SelectedTheme preference. Each way
// of having no usable theme gets its own message, and a name is returned only if it has a
// directory under themesRoot.
std::string chosenTheme(const tessaline::LibraryInterface& library, const CoverOptions& options, const Ref<Dictionary>& preferences)
{
    std::optional<std::string> theme = options.theme.name;
    if (!theme && preferences)
        theme = stringValue(preferences->objectForKey(tessaline::core::preferenceKey(tessaline::core::Preference::SelectedTheme)));
    if (!theme)
        throw sim::VerbError::failure("the preferences select no theme (no \"SelectedTheme\"): pass --theme NAME (installed: " + installedList(library) + ")");
    // Tested before the directory lookup, so the stock name is explained as such and not reported
    // as a missing theme.
    if (*theme == tessaline::core::defaultThemeName)
        throw sim::VerbError::failure("the theme \"Default\" is the lock screen's own artwork, with no themed cover: pass --theme NAME (installed: " + installedList(library) + ")");
    // The name becomes part of a path, so isSafeComponent is asked first; the short circuit keeps
    // a name it refuses from reaching the file system.
    if (!DevicePath::isSafeComponent(*theme) || !FileManager::isDirectory(std::string(themesRoot) + "/" + *theme))
        throw sim::VerbError::failure("no theme \"" + *theme + "\" in " + themesRoot + " (installed: " + installedList(library) + "); preview a theme folder with --theme-dir DIR, or install it (see theme-package)");
    return *theme;
}

// A null result is the valid answer to "none" and makes runCover skip the update. Failures to get
// the demo artwork are thrown instead, so they cannot be mistaken for that choice.
Ref<Image> chosenArtwork(const CoverOptions& options)
{
    if (options.artwork == "none")
        return nullptr;
    if (options.artwork.empty()) {
        auto decoded = ImageCodec::decodeFile(demoArtwork);
        // An unreadable file gets a message of its own because passing another --artwork helps
        // there; a file that is present but does not decode reports the decoder's reason.
        if (!decoded && decoded.failure().kind == ImageCodec::DecodeError::Kind::Unreadable)
            throw sim::VerbError::failure(std::string("no demo artwork at ") + demoArtwork + " in the device root: pass --artwork FILE or --artwork none");
        if (!decoded)
            throw sim::VerbError::failure(std::string("the demo artwork ") + demoArtwork + " cannot be decoded: " + decoded.failure().reason);
        return decoded.valueOr(nullptr);
    }
    return sim::readImageFile(options.artwork);
}

// The options are taken by value because installing a theme folder writes the resulting name back
// into them, and the caller's copy should not change.
int runCover(CoverOptions options, const sim::GlobalOptions& global)
{
    // Parsed first, so a setting refused here stops the run before the root is copied or a process
    // started.
    auto settings = sim::parsePreferenceSettings(options.settings);

    // A folder previewed as it stands, in a copy of the root.
    std::optional<sim::ScratchRoot> scratch;
    if (options.theme.folder) {
        // The copy must be current before install runs, or the folder would land in the device
        // root itself. The scratch object is declared outside this block so that the copy lasts
        // until the function ends.
        scratch.emplace(global.root);
        scratch->makeCurrent();
        options.theme.name = sim::ThemeDirectory::install(*options.theme.folder, global);
    }

    sim::bootProcess("com.apple.springboard");
    auto* library = sim::loadedLibrary();
    if (!library)
        throw sim::VerbError::failure("Tessaline.dylib did not load in com.apple.springboard: is it installed in the device root?");
    // A reference to the library's own global, not a local copy: assigning to it below changes
    // what the library itself holds.
    auto& preferences = *library->preferences;
    if (!settings.empty()) {
        // The values go into a mutable copy, or into a new dictionary when the library holds no
        // preferences, and the global is then pointed at the result.
        auto changed = preferences ? preferences->mutableCopy() : Dictionary::make();
        for (auto& [key, value] : settings)
            changed->setObject(key, value);
        preferences = changed;
    }
    // Called after the --set values are merged, so a SelectedTheme among them counts, and after a
    // folder install, whose name is already in the options.
    std::string theme = chosenTheme(*library, options, preferences);
    Ref<Image> artwork = chosenArtwork(options);

    Class* coverClass = objc_getClass("TLLockScreenView");
    if (!coverClass)
        throw sim::VerbError::failure("the loaded library registered no TLLockScreenView");
    Rect bounds = send<Rect>(send<Id>(objc_getClass("UIScreen"), "mainScreen"), "bounds");
    auto backdrop = View::create(bounds);
    backdrop->setBackgroundColor(Color::rgba(0.08, 0.09, 0.11, 1));
    Id cover = send<Id>(send<Id>(coverClass, "alloc"), "initWithFrame:andThemeName:andPreferences:", bounds, String::make(theme), preferences);
    auto coverView = cast<View>(cover);
    if (!coverView)
        throw sim::VerbError::failure("TLLockScreenView did not initialise");
    backdrop->addSubview(coverView);

    if (artwork)
        send(cover, "updateWithImage:", artwork);
    // Runs even without artwork, so the picture is taken at the same moment in both cases, 0.5
    // seconds in by default.
    RunLoop::main().runFor(options.at);

    // The lock screen's layout comes from a run of the lock screen itself:
    // this process shows the cover alone.
    Ref<View> guides;
    // The guides are added only after the run loop has finished, on top of the cover, and are
    // scaled to the same bounds as the backdrop.
    if (options.guides) {
        auto layout = sim::ThemeFit::measure(sim::ThemeFit::Screen::LockScreen, global.device, false);
        if (!layout)
            throw sim::VerbError::failure("the lock screen could not be laid out for --guides");
        guides = sim::ThemeFit::guides(*layout, bounds.size);
        backdrop->addSubview(guides);
    }
    sim::ScreenRun::writeRendered([&] {
        auto picture = Renderer::render(*backdrop);
        // They come off as soon as the picture is taken, so the view tree written below holds the
        // backdrop and the cover without them.
        if (guides)
            guides->removeFromSuperview();
        return picture;
    }, options.out);
    std::cout << "wrote " << options.out << " (theme \"" << theme << "\", " << bounds.width() << " × " << bounds.height() << " points, " << options.at << " s after the update)\n";
    if (options.tree) {
        if (auto written = ViewTreeDump::write(*backdrop, *options.tree); !written)
            throw sim::VerbError::unwritten(*options.tree, written.reason());
        std::cout << "wrote " << *options.tree << "\n";
    }
    return 0;
}

sim::VerbRunner configure(CLI::App& command)
{
    auto options = std::make_shared<CoverOptions>();
    options->theme.addOptions(command);
    command.add_option("--artwork", options->artwork, "a PNG or JPEG to show, or 'none' to keep the theme's placeholder (default: the demo artwork Aurora)");
    command.add_option("--set", options->settings, "KEY=VALUE: a preference for this run, for example manualOffsetX=-10 (repeatable; the keys are below)");
    // The key list is put in front of whatever footer the command already has, because footer
    // replaces the old text.
    command.footer(sim::preferenceKeysHelp(tessaline::core::PreferenceScreen::Cover) + "\n" + command.get_footer());
    command.add_option("--out", options->out, "the PNG to write (default: cover.png)");
    command.add_option("--tree", options->tree, "also write the view tree as JSON to this file");
    command.add_flag("--guides", options->guides, "draw over the picture where the lock screen leaves the cover room (green) and what it must keep clear of (red)");
    command.add_option("--at", options->at, "render this many seconds after the update (default 0.5; below 0.2 shows the cross-dissolve)")->check(sim::secondsUpTo(3600));
    return [options](const sim::GlobalOptions& global) {
        // Declared before the call, so it is destroyed only after runCover has returned or thrown
        // and its local views are gone.
        Renderer::ResourcesReleasedAtEnd resources;
        return runCover(*options, global);
    };
}

const sim::VerbRegistration registration({
    "cover",
    "renders the lock screen's themed cover (TLLockScreenView) over a dark backdrop to a PNG, and optionally its view tree as JSON",
    configure,
});

}
