// colours FILE [--scaled]: the four artwork colours the installed library
// finds in an image file, each written with its colourHexString.
#include "platform/foundation/String.h"
#include "platform/graphics/Color.h"
#include "platform/runtime/Message.h"
#include "sim/ImageFile.h"
#include "sim/Library.h"
#include "sim/Verb.h"

#include <iostream>

namespace {

sim::VerbRunner configure(CLI::App& command)
{
    // CLI11 keeps references to these values and fills them when the command line is parsed, while
    // the runner reads them later still. The shared pointers captured by the runner keep them
    // alive past the end of configure.
    auto file = std::make_shared<std::string>();
    auto scaled = std::make_shared<bool>(false);
    command.add_option("FILE", *file, "a PNG or JPEG file")->required();
    command.add_flag("--scaled", *scaled, "analyse with colorArt (512 x 512 points at the device scale) instead of initWithImage: at the image's own size");
    return [file, scaled](const sim::GlobalOptions&) {
        auto image = sim::readImageFile(*file);
        auto& library = sim::library();
        // Both ways end in an object that answers the same four colour selectors, so the loop
        // below does not care which one ran.
        platform::Id art = *scaled ? platform::send<platform::Id>(image, "colorArt")
                                   : platform::send<platform::Id>(platform::send<platform::Id>(platform::objc_getClass("SLColorArt"), "alloc"), "initWithImage:", image);
        // Each name is both the printed label and the start of a selector: "primary" sends
        // primaryColor.
        for (const char* name : { "background", "primary", "secondary", "detail" }) {
            auto text = platform::stringValue(library.colourHexString(platform::send<platform::Id>(art, std::string(name) + "Color")));
            std::cout << name << ": " << text.value_or("(none)") << "\n";
        }
        return 0;
    };
}

const sim::VerbRegistration registration({ "colours", "prints the background, primary, secondary and detail colours of an image file", configure });

}
