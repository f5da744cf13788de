// hex TEXT...: how the installed library reads each colour text, and how it
// writes that colour back.
#include "platform/foundation/String.h"
#include "platform/graphics/Color.h"
#include "sim/Library.h"
#include "sim/Verb.h"

#include <cmath>
#include <iostream>

namespace {

sim::VerbRunner configure(CLI::App& command)
{
    auto texts = std::make_shared<std::vector<std::string>>();
    command.add_option("TEXT", *texts, "colour texts, for example '#ff2d55'")->required();
    return [texts](const sim::GlobalOptions&) {
        auto& library = sim::library();
        for (auto& text : *texts) {
            platform::Id colour = library.colourFromHexString(platform::String::make(text));
            // These zeros remain when the library's answer is not a Color, so such a text still
            // gets its line, beginning "0 0 0 0", and the loop goes on with the next one.
            double red = 0, green = 0, blue = 0, alpha = 0;
            if (auto rgb = platform::cast<platform::Color>(colour))
                rgb->getRGBA(red, green, blue, alpha);
            // Scales a component to 0 to 255 and rounds to the nearest level: 0.5 gives 127.5,
            // printed as 128. Alpha is printed unscaled. The last column is made from the colour
            // object, not from the text given.
            auto level = [](double component) { return std::lround(component * 255); };
            std::cout << level(red) << " " << level(green) << " " << level(blue) << " " << alpha << " "
                      << platform::stringValue(library.colourHexString(colour)).value_or("(none)") << "\n";
        }
        return 0;
    };
}

const sim::VerbRegistration registration({ "hex", "reads colour texts as the library does: r g b a and the colour written back", configure });

}
