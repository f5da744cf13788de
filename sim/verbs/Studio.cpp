// tessaline-sim studio [--theme-dir DIR] [--port N]: the theme author's page
// in the browser. The theme folder's lock screen and Music screen on the
// three devices, controls bound to its metrics and to the preferences an
// author tries, edits saved back to the folder, and what another program
// changes there shown as it happens. The work is sim/studio's.
#include "sim/ThemeCheck.h"
#include "sim/Verb.h"
#include "sim/studio/AccessToken.h"
#include "sim/studio/FolderWatch.h"
#include "sim/studio/StudioServer.h"
#include "sim/studio/StudioSession.h"

#include <atomic>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct StudioOptions {
    std::string themeDirectory = ".";
    int port = 8765;
};

fs::path chosenTheme(const StudioOptions& options)
{
    fs::path theme = fs::absolute(options.themeDirectory).lexically_normal();
    if (theme.filename().empty())
        theme = theme.parent_path();
    // The name a device reserves for its own, unthemed artwork: no package
    // is ever read for it, so nothing of the folder would show.
    if (theme.filename() == "Default")
        throw sim::VerbError::usage("a theme cannot be called \"Default\", the name of the unthemed artwork: rename the folder");
    std::error_code failure;
    for (auto& family : sim::themeFamilyFolders()) {
        if (fs::is_directory(theme / family, failure))
            return theme;
    }
    throw sim::VerbError::usage(theme.string() + " holds neither an iPhone nor an iPad folder: give a theme folder with --theme-dir DIR (tessaline-sim theme-new makes one)");
}

int runStudio(const StudioOptions& options, const sim::GlobalOptions& global)
{
    fs::path theme = chosenTheme(options);
    std::error_code failure;
    fs::path simulator = fs::read_symlink("/proc/self/exe", failure);
    if (failure)
        throw sim::VerbError::failure("cannot find tessaline-sim itself for the renders: " + failure.message());

    // The signals that end the studio are taken by one thread, which stops
    // the server; every thread started from here on leaves them to it.
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : { SIGINT, SIGTERM, SIGHUP })
        sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

    // The scale asked for holds for every device (--scale 1 renders in a
    // fourth of the pixels, sooner); the device and system are the studio's.
    std::vector<std::string> renderOptions;
    if (global.scale)
        renderOptions = { "--scale", *global.scale == 1 ? "1" : "2" };
    sim::studio::StudioSession session(simulator, theme, renderOptions);
    sim::studio::FolderWatch watch(theme, [&](const std::vector<fs::path>& changed) { session.folderChanged(changed); });
    std::string token = sim::studio::AccessToken::generate();
    sim::studio::StudioServer server(session, token);
    int port = server.bind(options.port);
    std::cout << "studio: http://127.0.0.1:" << port << "/?token=" << token << "\n"
              << "studio: showing " << theme.string() << "; Ctrl-C stops" << std::endl;

    std::atomic<bool> signalled = false;
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&ending, &signal);
        signalled = true;
        server.stop();
    });
    server.serve();
    // Served to the end without a signal (the listening socket failed): the
    // stopper still waits for one.
    if (!signalled)
        pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    session.stop();
    std::cout << "studio: stopped" << std::endl;
    return 0;
}

sim::VerbRunner configure(CLI::App& command)
{
    auto options = std::make_shared<StudioOptions>();
    command.add_option("--theme-dir", options->themeDirectory, "the theme folder to show and edit, the one that holds iPhone and iPad (default: the current folder)")->check(CLI::ExistingDirectory);
    command.add_option("--port", options->port, "the port on 127.0.0.1 (default 8765; 0 lets the system pick one)")->check(CLI::Range(0, 65535));
    return [options](const sim::GlobalOptions& global) { return runStudio(*options, global); };
}

const sim::VerbRegistration registration({
    "studio",
    "serves the theme studio on 127.0.0.1: the theme's lock screen and Music screen on the three devices, live, with controls for its metrics and the preferences; prints the address to open, with its token",
    configure,
});

}
