/*
 * Builds theme folders for tests: metrics are serialized to plist XML and images to PNG, then both
 * are written below a temporary device root.
 */
#include "ThemeFixture.h"

#include "platform/foundation/PropertyList.h"
#include "platform/graphics/ImageCodec.h"

#include <stdexcept>

namespace platform {

// GoogleTest finds these printers by argument-dependent lookup, so they have to stay in the
// namespace of Rect and Point.
void PrintTo(const Rect& r, std::ostream* out)
{
    *out << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

void PrintTo(const Point& p, std::ostream* out)
{
    *out << "(" << p.x << ", " << p.y << ")";
}

}

namespace theme_fixture {

using namespace platform;

std::string themeFile(const std::string& theme, const std::string& family, const std::string& file)
{
    return "/Library/Application Support/Tessaline/Themes/" + theme + "/" + family + "/" + file;
}

void writeMetrics(const testing_support::TemporaryDeviceRoot& root, const std::string& theme, const std::string& family, Dictionary::Entries entries)
{
    auto xml = PropertyList::toXML(Dictionary::make(std::move(entries)));
    // Throwing ends the test here; otherwise it would run on without its file and fail somewhere
    // less telling.
    if (!xml)
        throw std::runtime_error("cannot write the metrics of " + theme);
    root.writeFile(themeFile(theme, family, "Metrics.plist"), *xml);
}

void writePng(const testing_support::TemporaryDeviceRoot& root, const std::string& devicePath, const Image& image)
{
    auto png = ImageCodec::encodePNG(image);
    if (!png)
        throw std::runtime_error("cannot encode a PNG");
    root.writeFile(devicePath, std::string(png->begin(), png->end()));
}

}
