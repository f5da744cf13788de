// tessaline-sim gallery: every chosen theme on every device, into a static
// page with its pictures (sim/gallery/Gallery.h).
#include "sim/Verb.h"
#include "sim/gallery/Gallery.h"

#include <iostream>

namespace {

sim::VerbRunner configure(CLI::App& command)
{
    // Shared with the runner because parsing fills the request after these bindings are made and
    // the runner reads it when the verb is run.
    auto request = std::make_shared<sim::gallery::GalleryRequest>();
    command.add_option("--themes", request->themes, "installed themes to show, by name (default: every installed theme)");
    command.add_option("--theme-dir", request->folders, "a theme folder to show as it stands (repeatable)");
    command.add_option("--artwork", request->artworks, "an artwork (PNG or JPEG) to show the themes with (repeatable; default: the demo artwork Aurora)");
    command.add_option("--out", request->out, "the folder to write index.html and its pictures into")->required();
    return [request](const sim::GlobalOptions& global) {
        // The count of renders that failed does not become an exit code: the verb still returns 0
        // and adds the count to its line, for example "(1 render failed: the page says why)" or
        // "(2 renders failed: ...)". A script that needs every render must read that line.
        size_t failed = sim::gallery::makeGallery(*request, global);
        std::cout << "wrote " << (request->out / "index.html").string();
        if (failed)
            std::cout << " (" << failed << " render" << (failed == 1 ? "" : "s") << " failed: the page says why)";
        std::cout << "\n";
        return 0;
    };
}

const sim::VerbRegistration registration({
    "gallery",
    "renders every chosen theme on every device (lock screen with each backdrop, Music, and the stock screen) into a static page DIR/index.html",
    configure,
});

}
