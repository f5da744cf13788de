// colours FILE [--scaled]: the four artwork colours the installed library
// finds in an image file, each written with its colourHexString.
#include "platform/foundation/String.h"
#include "platform/graphics/Color.h"
#include "platform/runtime/Message.h"
#include "sim/Boot.h"
#include "sim/ImageFile.h"
#include "sim/Verb.h"

#include <iostream>

namespace {

using HexString = platform::Id (*)(const platform::Id&);

sim::VerbRunner configure(CLI::App& command)
{
    auto file = std::make_shared<std::string>();
    auto scaled = std::make_shared<bool>(false);
    command.add_option("FILE", *file, "a PNG or JPEG file")->required();
    command.add_flag("--scaled", *scaled, "analyse with colorArt (512 x 512 points at the device scale) instead of initWithImage: at the image's own size");
    return [file, scaled](const sim::GlobalOptions&) {
        std::string error;
        auto image = sim::readImageFile(*file, error);
        if (!image) {
            sim::printError(error);
            return sim::exitFailure;
        }
        sim::openTessaline();
        platform::Id art = *scaled ? platform::send<platform::Id>(image, "colorArt")
                                   : platform::send<platform::Id>(platform::send<platform::Id>(platform::objc_getClass("SLColorArt"), "alloc"), "initWithImage:", image);
        auto hexString = reinterpret_cast<HexString>(sim::tessalineSymbol("colourHexString"));
        for (const char* name : { "background", "primary", "secondary", "detail" }) {
            auto text = platform::stringValue(hexString(platform::send<platform::Id>(art, std::string(name) + "Color")));
            std::cout << name << ": " << text.value_or("(none)") << "\n";
        }
        return 0;
    };
}

const sim::VerbRegistration registration({ "colours", "prints the background, primary, secondary and detail colours of an image file", configure });

}
