// tessaline-sim theme-check DIR: what is wrong with a theme folder, before
// anyone installs it. One line per finding, "error:" or "warning:" first;
// exit 1 when there is an error. The check itself is sim/ThemeCheck.h's.
#include "sim/Library.h"
#include "sim/ThemeCheck.h"
#include "sim/ThemeFit.h"
#include "sim/Verb.h"

namespace fs = std::filesystem;

namespace {

sim::VerbRunner configure(CLI::App& command)
{
    auto directory = std::make_shared<std::string>();
    command.add_option("DIR", *directory, "the theme folder (the one that holds iPhone and iPad)")->required()->check(CLI::ExistingDirectory);
    return [directory](const sim::GlobalOptions& options) {
        fs::path theme = fs::absolute(*directory).lexically_normal();
        if (theme.filename().empty())
            theme = theme.parent_path();
        bool passed = sim::checkTheme(theme, sim::library(), options.device);
        sim::ThemeFit::warnOverlaps(theme, sim::library(), options.device);
        return passed ? 0 : sim::exitFailure;
    };
}

const sim::VerbRegistration registration({
    "theme-check",
    "checks a theme folder and prints one line per finding (error: or warning:); exits 1 when there is an error",
    configure,
});

}
