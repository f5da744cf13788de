// tessaline-sim themes: the installed themes for the device's family, in the
// order the settings pane lists them.
#include "library/themes/ThemeList.h"
#include "platform/foundation/String.h"
#include "sim/Boot.h"
#include "sim/Verb.h"

#include <iostream>

namespace {

int runThemes(const sim::GlobalOptions&)
{
    // The library's own rule and its own idea of the device family, as the
    // installed library has them.
    auto listThemes = reinterpret_cast<decltype(&tessaline::themes::installedThemes)>(sim::tessalineSymbol("installedThemes"));
    auto& family = *static_cast<platform::Ref<platform::String>*>(sim::tessalineSymbol("deviceName"));
    for (auto& theme : listThemes(family ? family->text() : "iPhone"))
        std::cout << theme << "\n";
    return 0;
}

const sim::VerbRegistration registration({
    "themes",
    "prints the installed themes for the device family, one per line, in listing order",
    [](CLI::App&) -> sim::VerbRunner { return runThemes; },
});

}
