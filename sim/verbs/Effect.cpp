// effect NAME FILE --out OUT.png: one of the installed library's image
// operations on an image file, written as a PNG of the result's pixel size.
#include "platform/foundation/FileManager.h"
#include "platform/foundation/String.h"
#include "platform/foundation/SystemLog.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Message.h"
#include "sim/ImageFile.h"
#include "sim/Library.h"
#include "sim/Verb.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <variant>

namespace {

using platform::Id;

// What NAME asks for: a selector and, for some, a colour text or a size.
struct Operation {
    std::string selector;
    std::optional<std::string> colourText;
    std::optional<platform::Size> size;
};

std::optional<platform::Size> parseSize(const std::string& text)
{
    size_t separator = text.find('x');
    if (separator == std::string::npos)
        return std::nullopt;
    try {
        size_t usedWidth = 0, usedHeight = 0;
        double width = std::stod(text.substr(0, separator), &usedWidth);
        double height = std::stod(text.substr(separator + 1), &usedHeight);
        if (usedWidth != separator || usedHeight != text.size() - separator - 1 || !(width > 0) || !(height > 0) || width > 1e6 || height > 1e6)
            return std::nullopt;
        return platform::Size { width, height };
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// "#rrggbb", the form a person writes; the library would read other texts
// too, but as colours nobody meant.
bool isColourText(std::string_view text)
{
    return text.size() == 7 && text[0] == '#' && std::all_of(text.begin() + 1, text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

struct Coloured {
    const char* prefix;
    const char* selector;
};
constexpr Coloured colouredOperations[] = {
    { "tint:", "applyTintEffectWithColor:" },
    { "burn:", "imageWithBurnTint:" },
    { "opaqueburn:", "opaqueImageWithBurnTint:" },
    { "fill:", "filledImageWithColor:" },
};

// The operation NAME asks for, or why it asks for none.
std::variant<Operation, std::string> parseOperation(const std::string& name)
{
    if (name == "light")
        return Operation { "applyLightEffect", {}, {} };
    if (name == "dark")
        return Operation { "applyDarkEffect", {}, {} };
    if (name == "extralight")
        return Operation { "applyExtraLightEffect", {}, {} };
    for (auto& form : colouredOperations) {
        if (!name.starts_with(form.prefix))
            continue;
        std::string colour = name.substr(std::string_view(form.prefix).size());
        if (!isColourText(colour))
            return std::string(form.prefix) + " wants a colour #rrggbb, not '" + colour + "'";
        return Operation { form.selector, colour, {} };
    }
    if (name.starts_with("scale:")) {
        if (auto size = parseSize(name.substr(6)))
            return Operation { "scaledToSize:", {}, size };
        return "scale: wants a size WxH in points, each side above 0 and at most 1000000, not '" + name.substr(6) + "'";
    }
    return "unknown effect '" + name + "'";
}

// The system log of the device root: where the library says why an
// operation answered no image.
std::string systemLog()
{
    // A root's log holds a line per failure; more than this is not one the
    // simulator made.
    auto bytes = platform::FileManager::readRegularFile(platform::SystemLog::path, 16 << 20);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The last line logged past `offset`.
std::string lastLineSince(std::string text, size_t offset)
{
    text.erase(0, std::min(offset, text.size()));
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    size_t lastLine = text.rfind('\n');
    return lastLine == std::string::npos ? text : text.substr(lastLine + 1);
}

Id apply(const tessaline::LibraryInterface& library, const Operation& operation, const platform::Ref<platform::Image>& image)
{
    using namespace platform;
    if (operation.size)
        return send<Id>(image, operation.selector, *operation.size);
    if (operation.colourText)
        return send<Id>(image, operation.selector, library.colourFromHexString(String::make(*operation.colourText)));
    return send<Id>(image, operation.selector);
}

sim::VerbRunner configure(CLI::App& command)
{
    auto name = std::make_shared<std::string>();
    auto file = std::make_shared<std::string>();
    auto out = std::make_shared<std::string>();
    CLI::Validator isOperation(
        [](std::string& text) {
            auto operation = parseOperation(text);
            return std::holds_alternative<std::string>(operation) ? std::get<std::string>(operation) : std::string();
        },
        "light|dark|extralight|tint:#rrggbb|burn:#rrggbb|opaqueburn:#rrggbb|fill:#rrggbb|scale:WxH");
    command.add_option("NAME", *name, "the operation")->required()->check(isOperation);
    command.add_option("FILE", *file, "a PNG or JPEG file (a name with @2x is read at scale 2)")->required();
    command.add_option("--out", *out, "the PNG to write")->required();
    return [name, file, out](const sim::GlobalOptions&) {
        auto image = sim::readImageFile(*file);
        auto& library = sim::library();
        size_t logged = systemLog().size();
        auto result = platform::cast<platform::Image>(apply(library, std::get<Operation>(parseOperation(*name)), image));
        if (!result) {
            std::string reason = lastLineSince(systemLog(), logged);
            throw sim::VerbError::failure(reason.empty() ? *name + " answered no image" : reason);
        }
        if (auto written = platform::Renderer::writePNG(result.get(), *out); !written)
            throw sim::VerbError::unwritten(*out, written.reason());
        return 0;
    };
}

const sim::VerbRegistration registration({ "effect", "applies one of the library's image effects to an image file and writes the result as a PNG", configure });

}
