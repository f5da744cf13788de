// tessaline-sim: runs the deliverables in simulated hosts on a device root.
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/DevicePath.h"
#include "sim/Devices.h"
#include "sim/Installation.h"
#include "sim/Phases.h"
#include "sim/Verb.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

namespace {

void printError(const std::string& message)
{
    std::cerr << "tessaline-sim: error: " << message << "\n";
}

// Starts from the named device and then lets --scale and --system replace single values: "--device
// ipad --scale 1" keeps the pad's size and changes only its scale. The device has to come first,
// since its assignment replaces the whole structure.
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

// A system version as the device writes it: up to three numbers with dots
// between, such as 7, 7.1 or 7.1.2.
bool isSystemVersion(const std::string& text)
{
    size_t numbers = 0;
    size_t start = 0;
    for (;;) {
        size_t dot = text.find('.', start);
        std::string number = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (number.empty() || number.size() > 4 || !std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); }))
            return false;
        ++numbers;
        if (dot == std::string::npos)
            return numbers <= 3;
        start = dot + 1;
    }
}

// Options whose value may be the next word. A new global option that takes a value has to be added
// here too, or verbIndex would take its value for the verb.
const std::string optionsWithValues[] = { "--root", "--device", "--scale", "--system" };

// The global options, as each verb's help shows them: they go before the verb.
std::string globalOptionsHelp()
{
    return "Global options, written before the verb (tessaline-sim --device ipad VERB ...):\n"
           "  --root DIR                  device root folder (default: the built-in demo device)\n"
           "  --device NAME               "
        + sim::simulatedDeviceNames(true) + "\n"
                                            "  --scale 1|2                 main screen scale\n"
                                            "  --system VERSION            system version, for example 7.1.2\n";
}

// A global option written after the verb, which the verb does not know.
std::optional<std::string> misplacedGlobalOption(int argc, char** argv, int verbIndex)
{
    for (int i = verbIndex + 1; i < argc; ++i) {
        std::string word = argv[i];
        // Words after "--" are not options, so the search ends there.
        if (word == "--")
            return std::nullopt;
        // Cut at the equals sign so that "--scale=2" is recognised as "--scale".
        std::string name = word.substr(0, word.find('='));
        if (std::find(std::begin(optionsWithValues), std::end(optionsWithValues), name) != std::end(optionsWithValues))
            return name;
    }
    return std::nullopt;
}

// The index of the first word that is neither a global option nor its value:
// the verb.
std::optional<int> verbIndex(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        // Only the bare option has its value in the next word: in "--device ipad music" both first
        // words are passed over and index 3 is answered. "--device=ipad" does not match, but is
        // passed over as a single word by the test for a dash.
        if (std::find(std::begin(optionsWithValues), std::end(optionsWithValues), word) != std::end(optionsWithValues)) {
            ++i;
            continue;
        }
        if (!word.starts_with("-"))
            return i;
    }
    return std::nullopt;
}

}

int main(int argc, char** argv)
{
    sim::Phases::start();
    CLI::App app { "tessaline-sim: runs Tessaline in simulated hosts on a device root and renders what they show", "tessaline-sim" };
    app.require_subcommand(1);
    sim::GlobalOptions options;
    app.add_option("--root", options.root, "device root folder (default: the built-in demo device)");
    app.add_option("--device", options.device, sim::simulatedDeviceNames(true));
    app.add_option("--scale", options.scale, "main screen scale")->check(CLI::IsMember({ 1.0, 2.0 }));
    app.add_option("--system", options.system, "system version, for example 7.1.2")->check(CLI::Validator([](std::string& text) {
        // An empty string tells CLI11 that the value is accepted; any other is the error message.
        return isSystemVersion(text) ? std::string() : "must be a version such as 7.1.2, not '" + text + "'";
    }, "VERSION"));
    app.set_version_flag("--version", "tessaline-sim " TESSALINE_VERSION, "print the version and exit");

    // Every verb sets up its options before the parse, but only the runner of the chosen one is
    // called, found by its subcommand's pointer.
    std::map<CLI::App*, sim::VerbRunner> runners;
    for (auto& verb : sim::verbs()) {
        CLI::App* command = app.add_subcommand(verb.name, verb.description);
        command->footer(globalOptionsHelp());
        runners[command] = verb.configure(*command);
    }

    // Looks at the words before CLI11 does, to give a plainer message for an unknown verb or a
    // misplaced option. With no verb at all, as in "--help" alone, the parse below decides.
    if (auto index = verbIndex(argc, argv)) {
        std::string word = argv[*index];
        bool known = std::any_of(sim::verbs().begin(), sim::verbs().end(), [&](auto& verb) { return verb.name == word; });
        if (!known) {
            printError("unknown verb '" + word + "' (tessaline-sim --help lists the verbs)");
            return sim::exitUsage;
        }
        if (auto option = misplacedGlobalOption(argc, argv, *index)) {
            printError(*option + " is a global option: write it before the verb (tessaline-sim " + *option + " ... " + word + " ...)");
            return sim::exitUsage;
        }
    }
    // CLI11 reports help and version requests as exceptions derived from ParseError, so they must
    // be caught before it; app.exit prints their text and gives the exit code.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        std::string message = error.what();
        if (message.empty())
            message = "bad command line (see --help)";
        printError(message);
        return sim::exitUsage;
    }

    // There is one to take, because require_subcommand(1) makes the parse fail otherwise.
    CLI::App* command = app.get_subcommands().front();
    try {
        // Inside the try, so that an unknown device name is printed as a usage error like any
        // other.
        auto overrides = deviceOverrides(options);
        if (options.root.empty())
            options.root = sim::Installation::demoRoot().string();
        std::error_code fileError;
        // Made absolute so that the root still names the same folder if the working directory
        // changes, here or in a child process.
        options.root = std::filesystem::absolute(options.root, fileError).lexically_normal().string();
        // new-root makes its root; every other verb needs one that exists.
        if (command->get_name() != "new-root" && !std::filesystem::is_directory(options.root, fileError))
            throw sim::VerbError::usage("device root '" + options.root + "' does not exist (make one with: tessaline-sim new-root DIR)");
        // Root and overrides are in place before the runner starts, since it works on the current
        // device. The environment variable hands the root on to processes started from here.
        platform::DevicePath::setRoot(options.root);
        setenv("TESSALINE_DEVICE_ROOT", options.root.c_str(), 1);
        platform::DeviceDescription::setOverrides(overrides);
        // A runner that throws goes straight to the handlers below, so the phases are reported
        // only for one that returned.
        int status = runners[command](options);
        sim::Phases::report();
        return status;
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
