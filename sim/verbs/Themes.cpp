// tessaline-sim themes: the installed themes for the device's family, in the
// order the settings pane lists them.
#include "sim/Library.h"
#include "sim/Verb.h"

#include <iostream>

namespace {

int runThemes(const sim::GlobalOptions&)
{
    // The library's own rule and its own idea of the device family, as the
    // installed library has them.
    auto& library = sim::library();
    for (auto& theme : library.installedThemes(sim::deviceFamily(library)))
        std::cout << theme << "\n";
    return 0;
}

const sim::VerbRegistration registration({
    "themes",
    "prints the installed themes for the device family, one per line, in listing order",
    [](CLI::App&) -> sim::VerbRunner { return runThemes; },
});

}
