// tessaline-sim: runs the deliverables in simulated hosts on a device root.
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/DevicePath.h"
#include "sim/Devices.h"
#include "sim/Installation.h"
#include "sim/Verb.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

namespace {

void printError(const std::string& message)
{
    std::cerr << "tessaline-sim: error: " << message << "\n";
}

platform::DeviceDescription::Overrides deviceOverrides(const sim::GlobalOptions& options)
{
    platform::DeviceDescription::Overrides overrides;
    if (options.device) {
        auto* device = sim::simulatedDevice(*options.device);
        if (!device)
            throw sim::VerbError::usage("--device must be " + sim::simulatedDeviceNames() + ", not '" + *options.device + "'");
        overrides = { device->model, device->idiom, {}, device->width, device->height, device->scale };
    }
    if (options.scale)
        overrides.screenScale = *options.scale;
    if (options.system)
        overrides.systemVersion = *options.system;
    return overrides;
}

// The first word that is neither a global option nor its value: the verb.
std::optional<std::string> verbWord(int argc, char** argv)
{
    static const std::string optionsWithValues[] = { "--root", "--device", "--scale", "--system" };
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (std::find(std::begin(optionsWithValues), std::end(optionsWithValues), word) != std::end(optionsWithValues)) {
            ++i;
            continue;
        }
        if (!word.starts_with("-"))
            return word;
    }
    return std::nullopt;
}

}

int main(int argc, char** argv)
{
    CLI::App app { "tessaline-sim: runs Tessaline in simulated hosts on a device root and renders what they show", "tessaline-sim" };
    app.require_subcommand(1);
    sim::GlobalOptions options;
    app.add_option("--root", options.root, "device root folder (default: the built-in demo device)");
    app.add_option("--device", options.device, sim::simulatedDeviceNames(true));
    app.add_option("--scale", options.scale, "main screen scale")->check(CLI::IsMember({ 1.0, 2.0 }));
    app.add_option("--system", options.system, "system version, for example 7.1.2");

    std::map<CLI::App*, sim::VerbRunner> runners;
    for (auto& verb : sim::verbs()) {
        CLI::App* command = app.add_subcommand(verb.name, verb.description);
        runners[command] = verb.configure(*command);
    }

    if (auto word = verbWord(argc, argv)) {
        bool known = std::any_of(sim::verbs().begin(), sim::verbs().end(), [&](auto& verb) { return verb.name == *word; });
        if (!known) {
            printError("unknown verb '" + *word + "' (tessaline-sim --help lists the verbs)");
            return sim::exitUsage;
        }
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        std::string message = error.what();
        if (message.empty())
            message = "bad command line (see --help)";
        printError(message);
        return sim::exitUsage;
    }

    CLI::App* command = app.get_subcommands().front();
    try {
        auto overrides = deviceOverrides(options);
        if (options.root.empty())
            options.root = sim::Installation::demoRoot().string();
        std::error_code fileError;
        options.root = std::filesystem::absolute(options.root, fileError).lexically_normal().string();
        // new-root makes its root; every other verb needs one that exists.
        if (command->get_name() != "new-root" && !std::filesystem::is_directory(options.root, fileError))
            throw sim::VerbError::usage("device root '" + options.root + "' does not exist (make one with: tessaline-sim new-root DIR)");
        platform::DevicePath::setRoot(options.root);
        setenv("TESSALINE_DEVICE_ROOT", options.root.c_str(), 1);
        platform::DeviceDescription::setOverrides(overrides);
        return runners[command](options);
    } catch (const sim::VerbError& error) {
        printError(error.what());
        return error.exitCode();
    } catch (const std::exception& failure) {
        // Not one of the verbs' own failures (a file system error, no memory):
        // still a failure of the work, said as it is.
        printError(failure.what());
        return sim::exitFailure;
    }
}
