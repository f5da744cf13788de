/*
 * Checks a theme folder against what the library would make of it and prints each finding as an
 * "error: " or "warning: " line; errors alone make checkTheme answer false. The simulated devices
 * are grouped by theme folder, and each chosen family goes through its files, images, metrics
 * keys, sizes and placement on its screens. Later steps lean on earlier ones: the image map tells
 * which layers are in use, and without a readable metrics dictionary the size and placement checks
 * are left out. Metrics and geometry come from the library itself, so the findings follow its own
 * arithmetic.
 */
#include "sim/ThemeCheck.h"

#include "library/themes/CoverGeometry.h"
#include "library/themes/ThemeMetrics.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/foundation/ValueConversions.h"
#include "platform/graphics/ImageCodec.h"
#include "sim/Devices.h"
#include "sim/Library.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>

namespace fs = std::filesystem;
using namespace platform;
using tessaline::themes::ThemeMetrics;

namespace {

// The screens a family's folder is shown on, from the simulated devices.
struct Screen {
    // The label is what a finding prints, and the device is what the choice of one device compares
    // with. A device's landscape screen has a label of its own but the same device, so choosing
    // the device checks both ways up.
    std::string label;
    std::string device; // what --device names it
    double width;
    double height;
};
struct Family {
    std::string folder;
    std::vector<Screen> screens;
};

std::vector<Family> families()
{
    std::vector<Family> families;
    for (auto& device : sim::simulatedDevices()) {
        // A family is made when its first device comes by, so families and their screens keep the
        // order of the device list. The iterator is taken anew from insert, as growing the vector
        // invalidates the old one.
        auto family = std::find_if(families.begin(), families.end(), [&](auto& f) { return f.folder == device.themeFamily(); });
        if (family == families.end())
            family = families.insert(families.end(), { device.themeFamily(), {} });
        family->screens.push_back({ device.name, device.name, device.width, device.height });
        // A device that rotates gives a second screen with its sides swapped: 768 × 1024 is also
        // checked as 1024 × 768.
        if (device.rotates())
            family->screens.push_back({ std::string(device.name) + " in landscape", device.name, device.height, device.width });
    }
    return families;
}

// The three layers, by their keys' prefix; the artwork layer's picture is the
// track's artwork, so it has no file of its own.
struct Layer {
    const char* name;
    const char* keyPrefix;
    const char* file;
    // Pointers to members let one loop serve all three layers: `metrics.*layer.sizeX` is the
    // artwork's, the background's or the overlay's width, by the row.
    double ThemeMetrics::*sizeX;
    double ThemeMetrics::*sizeY;
    platform::Rect tessaline::themes::CoverGeometry::*frame;
};
const Layer layers[] = {
    { "artwork", "Artwork", nullptr, &ThemeMetrics::artworkSizeX, &ThemeMetrics::artworkSizeY, &tessaline::themes::CoverGeometry::artwork },
    { "background", "Back", "Background.png", &ThemeMetrics::backSizeX, &ThemeMetrics::backSizeY, &tessaline::themes::CoverGeometry::background },
    { "overlay", "Overlay", "Overlay.png", &ThemeMetrics::overlaySizeX, &ThemeMetrics::overlaySizeY, &tessaline::themes::CoverGeometry::overlay },
};

// A missing image is a warning, not an error, as the theme still shows without it; whenMissing
// tells the author what is seen instead.
struct ImageFile {
    const char* name;
    const char* whenMissing;
};
const ImageFile imageFiles[] = {
    { "Mask.png", "the artwork shows unmasked, as a rectangle" },
    { "Background.png", "the background layer stays empty" },
    { "Overlay.png", "the overlay layer stays empty" },
    { "Default.png", "the artwork layer stays empty until a track's artwork arrives" },
};

std::string number(double value)
{
    // %g gives up to six significant digits and no trailing zeros, so 320.0 prints as "320" and
    // 0.5 as "0.5".
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string rectangle(const Rect& r)
{
    return "(" + number(r.x()) + ", " + number(r.y()) + ", " + number(r.width()) + " × " + number(r.height()) + ")";
}

// Whether a text starts with a number, as the readers take it.
bool hasLeadingNumber(std::string_view text)
{
    // Skips white space, one sign and one point, then wants a digit: " -.5" and "12px" pass,
    // "px12" and "+." do not. checkKeys tells by this a string that reads as a number from one
    // that reads as 0.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i < text.size() && text[i] == '.')
        ++i;
    return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
}

class ThemeCheck {
public:
    ThemeCheck(fs::path theme, const tessaline::LibraryInterface& library)
        : m_theme(std::move(theme))
        , m_library(library)
    {
    }

    void run(const std::optional<std::string>& device);
    bool hasErrors() const { return m_errors > 0; }

private:
    // The one place that raises m_errors, and so the one way to make the check fail; a finding
    // that should not fail the theme goes through warning.
    void error(const std::string& where, const std::string& text)
    {
        report("error", where, text);
        ++m_errors;
    }
    void warning(const std::string& where, const std::string& text) { report("warning", where, text); }
    void report(const char* kind, const std::string& where, const std::string& text) { std::cout << kind << ": " << where << (where.empty() ? "" : ": ") << text << "\n"; }

    void checkFolderNames();
    void checkStrayFiles(const std::string& folder);
    void checkFamily(const Family&, const std::vector<Screen>&);
    std::map<std::string, Ref<Image>> checkImages(const std::string& folder);
    Ref<Dictionary> checkMetricsFile(const std::string& folder);
    void checkKeys(const std::string& where, const Family&, const Dictionary&, const std::map<std::string, Ref<Image>>& images);
    void checkSizes(const std::string& folder, const ThemeMetrics&, const std::map<std::string, Ref<Image>>& images);
    void checkMask(const std::string& folder, const ThemeMetrics&, const Image& mask);
    void checkMaskAlpha(const std::string& folder, const Image& mask);
    void checkScreens(const std::string& folder, const ThemeMetrics&, const std::vector<Screen>&);

    fs::path m_theme;
    // Held by reference: the library must outlive the check.
    const tessaline::LibraryInterface& m_library;
    int m_errors = 0;
};

void ThemeCheck::run(const std::optional<std::string>& device)
{
    std::string name = m_theme.filename().string();
    if (name == ".AppleDouble")
        error("", "a theme folder named \".AppleDouble\" is never listed");
    if (name == "Default")
        error("", "a theme folder named \"Default\" is never read: the name chooses the host's own artwork");

    // The pairs point into `all`, which must stay alive and unchanged while they are used.
    std::vector<std::pair<const Family*, std::vector<Screen>>> checked;
    auto all = families();
    for (auto& family : all) {
        std::vector<Screen> screens;
        for (auto& screen : family.screens) {
            if (!device || *device == screen.device)
                screens.push_back(screen);
        }
        // A family with no chosen screen is left out altogether, so a check for one device does
        // not complain that the other family's folder is missing.
        if (!screens.empty())
            checked.emplace_back(&family, screens);
    }

    checkFolderNames();
    std::error_code failure;
    // Counted before any family is checked, as it decides how grave a missing folder is. With an
    // iPhone folder alone, the missing iPad folder is a warning; when the check is narrowed to a
    // pad, no checked folder is there and the same lack is an error.
    int present = 0;
    for (auto& [family, screens] : checked)
        present += fs::exists(m_theme / family->folder, failure) ? 1 : 0;
    for (auto& [family, screens] : checked) {
        std::string folder = family->folder;
        if (fs::exists(m_theme / folder, failure)) {
            checkFamily(*family, screens);
            continue;
        }
        std::string text = std::string("missing: the theme is not listed on ") + (folder == "iPad" ? "pads" : "phones") + ", and reads as a theme with no files there";
        if (present == 0)
            error(folder, text);
        else
            warning(folder, text);
    }
}

// The device's file names are case-sensitive: "iphone" is never read as
// "iPhone". Anything else beside the family folders is named, as it is not
// the theme's and theme-package leaves it out; but for the author's notes
// that theme-new writes there.
void ThemeCheck::checkFolderNames()
{
    // All families' folders, not just those chosen by device: an iPad folder is no stray when the
    // check is for a phone.
    auto folders = sim::themeFamilyFolders();
    std::error_code failure;
    // The error_code forms do not throw for a folder that cannot be listed: the loop ends and
    // nothing is reported from here. The same holds in checkStrayFiles.
    for (auto entry = fs::directory_iterator(m_theme, failure); !failure && entry != fs::directory_iterator(); entry.increment(failure)) {
        std::string name = entry->path().filename().string();
        if (std::find(folders.begin(), folders.end(), name) != folders.end() || name == sim::themeNotesFileName)
            continue;
        auto sameButCase = std::find_if(folders.begin(), folders.end(), [&](const std::string& folder) {
            // Both ends are given, so the lengths must agree as well: "IPHONE" matches "iPhone",
            // while "iPhone2" is a stray.
            return std::equal(folder.begin(), folder.end(), name.begin(), name.end(), [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
        });
        if (sameButCase != folders.end())
            error(name, "is never read: the device's names are case-sensitive, rename it \"" + *sameButCase + "\"");
        else
            warning(name, "stray: not a theme file, never read (theme-package leaves it out)");
    }
}

void ThemeCheck::checkStrayFiles(const std::string& folder)
{
    std::error_code failure;
    for (auto entry = fs::directory_iterator(m_theme / folder, failure); !failure && entry != fs::directory_iterator(); entry.increment(failure)) {
        std::string name = entry->path().filename().string();
        if (std::find(std::begin(sim::themeFileNames), std::end(sim::themeFileNames), name) == std::end(sim::themeFileNames))
            warning(folder + "/" + name, "stray: not a theme file, never read (theme-package leaves it out)");
    }
}

// Stops early in two cases, each already reported: the family's name is a file, or its metrics
// give no dictionary. The mask's alpha is looked at before the metrics since it needs no sizes, so
// that finding comes even when Metrics.plist is missing.
void ThemeCheck::checkFamily(const Family& family, const std::vector<Screen>& screens)
{
    std::string folder = family.folder;
    std::error_code failure;
    if (!fs::is_directory(m_theme / folder, failure)) {
        error(folder, "is a file, not a folder: the theme is listed but has no files");
        return;
    }
    checkStrayFiles(folder);
    auto images = checkImages(folder);
    // Indexing adds a null entry when there is no mask. That does no harm to the later contains()
    // tests, which ask for the layers' files, Background.png and Overlay.png; a test for Mask.png
    // would have to look at the value instead.
    if (images["Mask.png"])
        checkMaskAlpha(folder, *images["Mask.png"]);
    auto dictionary = checkMetricsFile(folder);
    if (!dictionary)
        return;
    checkKeys(folder + "/Metrics.plist", family, *dictionary, images);
    ThemeMetrics metrics = m_library.themeMetricsFromDictionary(dictionary.get());
    checkSizes(folder + "/Metrics.plist", metrics, images);
    if (images["Mask.png"])
        checkMask(folder, metrics, *images["Mask.png"]);
    checkScreens(folder, metrics, screens);
}

// The map tells three cases apart: no entry for a file that is missing, a null entry for one that
// is there but cannot be read or decoded, and a picture otherwise. checkKeys and checkSizes count
// a null entry as present, so a broken Overlay.png still has its layer's keys and size checked.
std::map<std::string, Ref<Image>> ThemeCheck::checkImages(const std::string& folder)
{
    std::map<std::string, Ref<Image>> images;
    for (auto& file : imageFiles) {
        fs::path path = m_theme / folder / file.name;
        std::string where = folder + "/" + file.name;
        std::error_code failure;
        if (!fs::exists(path, failure)) {
            warning(where, std::string("missing: ") + file.whenMissing);
            continue;
        }
        auto bytes = FileManager::readRegularHostFile(path, ImageCodec::maximumFileBytes);
        if (!bytes) {
            error(where, "cannot be read: " + bytes.reason());
            images[file.name] = nullptr;
            continue;
        }
        // Within the limit the library loads theme images with: one above it
        // stays empty on the device.
        auto decoded = ImageCodec::decode(bytes->data(), bytes->size(), 1, ImageCodec::themeImageLimit);
        if (!decoded)
            error(where, "cannot be decoded: " + decoded.reason());
        images[file.name] = decoded.valueOr(nullptr);
    }
    return images;
}

// Null means that the reason has been reported as an error, so the caller just stops.
Ref<Dictionary> ThemeCheck::checkMetricsFile(const std::string& folder)
{
    std::string where = folder + "/Metrics.plist";
    std::error_code failure;
    if (!fs::exists(m_theme / folder / "Metrics.plist", failure)) {
        error(where, "missing: every layer is 0 × 0 and nothing shows");
        return nullptr;
    }
    // The cap the library reads metrics with.
    auto bytes = FileManager::readRegularHostFile(m_theme / folder / "Metrics.plist", 64 << 20);
    if (!bytes) {
        error(where, "cannot be read (" + bytes.reason() + "): every layer is 0 × 0 and nothing shows");
        return nullptr;
    }
    auto parsed = PropertyList::parse(bytes->data(), bytes->size());
    if (!parsed) {
        // Not each parse failure has a position; the text begins with it when there is one.
        auto& position = parsed.failure().position;
        error(where, (position ? position->text() + ": " : "") + "cannot be read as a property list (" + parsed.reason() + "): every layer is 0 × 0 and nothing shows");
        return nullptr;
    }
    auto dictionary = cast<Dictionary>(*parsed);
    if (!dictionary)
        error(where, "its top level is not a dictionary: every layer is 0 × 0 and nothing shows");
    return dictionary;
}

// Goes through the keys twice: first the file's own, to name those the library does not know, then
// the library's, to find those that are missing or have a value of the wrong kind.
void ThemeCheck::checkKeys(const std::string& where, const Family& family, const Dictionary& dictionary, const std::map<std::string, Ref<Image>>& images)
{
    auto keys = m_library.themeMetricsKeys();
    auto isKnown = [&](const std::string& name) {
        for (auto& key : keys) {
            if (name == key.name)
                return true;
        }
        return false;
    };
    for (auto& [name, value] : dictionary.entries()) {
        if (!isKnown(name))
            warning(where, "unknown key \"" + name + "\" (ignored)");
    }

    for (auto& key : keys) {
        std::string name = key.name;
        Id value = dictionary.objectForKey(name);
        const Layer* layer = nullptr;
        // None of the three prefixes begins another, so at most one layer matches a key. A key
        // that matches none is an offset.
        for (auto& candidate : layers) {
            if (name.starts_with(candidate.keyPrefix))
                layer = &candidate;
        }
        if (!value) {
            if (!layer)
                continue; // the offsets are optional
            // A layer with neither its file nor any of its keys is taken as left out on purpose,
            // and its missing keys are not mentioned. One Overlay key, or an Overlay.png, is
            // enough to have the other missing Overlay keys named. The artwork layer has no file,
            // so it never counts as unused.
            bool layerUnused = layer->file && !images.contains(layer->file);
            bool layerWithoutKeys = true;
            for (auto& other : keys) {
                if (std::string(other.name).starts_with(layer->keyPrefix) && dictionary.objectForKey(other.name))
                    layerWithoutKeys = false;
            }
            if (!(layerUnused && layerWithoutKeys))
                warning(where, name + " is missing (reads as 0)");
            continue;
        }
        // Booleans are Number objects too, so they are told apart first. The range is tested after
        // the cast to float: 1e39 is finite as a double but infinite as a float.
        if (auto* numberValue = dynamic_cast<Number*>(value.get())) {
            if (numberValue->isBoolean())
                error(where, name + " is a boolean, not a number");
            else if (!std::isfinite(static_cast<float>(numberValue->doubleValue())))
                error(where, name + " is " + number(numberValue->doubleValue()) + ", out of the range of the single-precision number it is read as");
        } else if (auto text = stringValue(value)) {
            // "12px" reads as 12 and is a warning, as the theme works; "wide" reads as 0 and is an
            // error.
            if (hasLeadingNumber(*text))
                warning(where, name + " is the string \"" + *text + "\", read by its leading number as " + number(floatValue(value)) + "; write it as a number");
            else
                error(where, name + " is the string \"" + *text + "\", which has no leading number (reads as 0)");
        } else {
            error(where, name + " is not a number (reads as 0)");
        }
        // Comes on top of any finding about the value's kind. An offset of 0 is not mentioned, as
        // it changes nothing on any screen.
        if (name == "LegacyOffset" && std::string(family.folder) == "iPad" && floatValue(value) != 0)
            warning(where, "LegacyOffset has no effect for pads: it applies only on 480-point-tall screens");
    }
}

void ThemeCheck::checkSizes(const std::string& where, const ThemeMetrics& metrics, const std::map<std::string, Ref<Image>>& images)
{
    for (auto& layer : layers) {
        double width = metrics.*layer.sizeX;
        double height = metrics.*layer.sizeY;
        std::string size = number(width) + " × " + number(height);
        // Negative sizes are taken first, so a layer gets one finding. A zero size matters for the
        // artwork, which has to show, and for another layer when its file is there; without the
        // file there is nothing to hide.
        if (width < 0 || height < 0) {
            error(where, "the " + std::string(layer.name) + " layer's size " + size + " is negative");
        } else if (width == 0 || height == 0) {
            if (!layer.file)
                error(where, "the artwork layer's size " + size + " is empty: the artwork never shows");
            else if (images.contains(layer.file))
                error(where, "the " + std::string(layer.name) + " layer's size " + size + " is empty: " + layer.file + " never shows");
        }
    }
}

void ThemeCheck::checkMask(const std::string& folder, const ThemeMetrics& metrics, const Image& mask)
{
    double width = metrics.artworkSizeX;
    double height = metrics.artworkSizeY;
    Size maskSize = mask.size();
    // Keeps the divisions below from a zero height; the artwork layer's own empty or negative size
    // has been reported by checkSizes.
    if (width <= 0 || height <= 0 || maskSize.width <= 0 || maskSize.height <= 0)
        return;
    double layerAspect = width / height;
    double maskAspect = maskSize.width / maskSize.height;
    // Proportions are compared, not sizes, with one percent of leeway. For a 200 × 200 layer a 400
    // × 400 mask fits, 201 × 200 is off by 0.005 and passes, and 210 × 200 is off by 0.05 and is
    // reported.
    if (std::fabs(maskAspect / layerAspect - 1) > 0.01)
        warning(folder + "/Mask.png", "its aspect (" + number(maskSize.width) + " × " + number(maskSize.height) + ") differs from the artwork layer's (" + number(width) + " × " + number(height) + "): the mask is stretched");
}

// The artwork layer is masked by the mask's alpha: a mask opaque all over
// (one without an alpha channel, as an image editor saves a flattened
// picture) hides nothing.
void ThemeCheck::checkMaskAlpha(const std::string& folder, const Image& mask)
{
    auto& bitmap = mask.bitmap();
    if (!bitmap)
        return;
    // Looks at the fourth byte of each four-byte pixel, its alpha; the first one below 255 proves
    // that the mask hides something and ends the search.
    for (size_t at = 3; at < bitmap->byteCount(); at += 4) {
        if (bitmap->data()[at] != 255)
            return;
    }
    warning(folder + "/Mask.png", "has no alpha channel (every pixel is opaque): it hides nothing, and the artwork shows as a rectangle");
}

void ThemeCheck::checkScreens(const std::string& folder, const ThemeMetrics& metrics, const std::vector<Screen>& screens)
{
    for (auto& screen : screens) {
        auto offsets = m_library.lockScreenCoverOffsets(metrics, screen.height, 0, 0);
        // The cover is laid out around the middle of the screen, (160, 284) on one of 320 × 568,
        // with the offsets the library gives for that screen's height.
        auto geometry = m_library.coverGeometry(metrics, { screen.width * 0.5, screen.height * 0.5 }, offsets);
        for (auto& layer : layers) {
            Rect frame = geometry.*layer.frame;
            // An empty layer draws nothing, so its place does not matter.
            if (frame.isEmpty())
                continue;
            // Layer frames are relative to the container: with the container at (60, 184), a layer
            // at (-10, 0) is at (50, 184) on the screen. Only then can it be compared with the
            // screen's edges, which it may touch but not cross.
            Rect placed = frame.offsetBy(geometry.container.x(), geometry.container.y());
            if (placed.minX() < 0 || placed.minY() < 0 || placed.maxX() > screen.width || placed.maxY() > screen.height)
                warning(folder, "on " + std::string(screen.label) + " the " + layer.name + " layer " + rectangle(placed) + " falls outside the " + number(screen.width) + " × " + number(screen.height) + " screen");
        }
    }
}

}

namespace sim {

// Warnings leave the answer true; they are only printed.
bool checkTheme(const fs::path& theme, const tessaline::LibraryInterface& library, const std::optional<std::string>& device)
{
    ThemeCheck check(theme, library);
    check.run(device);
    return !check.hasErrors();
}

// Taken from the same grouping the check uses, so a simulated device with a new family is known to
// checkFolderNames without another list to keep.
std::vector<std::string> themeFamilyFolders()
{
    std::vector<std::string> folders;
    for (auto& family : families())
        folders.push_back(family.folder);
    return folders;
}

std::vector<std::string> checkRunFindings(const CommandResult& check)
{
    auto findings = outputLines(check);
    // Exit codes 0 and 1 both count as a check that ran, its output lines being the findings. Any
    // other code adds an error line after whatever was printed, so a run that broke off is not
    // mistaken for a theme with few findings.
    if (check.exitCode != 0 && check.exitCode != 1)
        findings.push_back("error: the theme check did not run: " + failureReason(check));
    return findings;
}

}
