// The simulator's theme verbs, run as the built tessaline-sim on a device root
// with the built package installed.
#include "SimulatorRun.h"
#include "library/core/DevicePaths.h"
#include "library/themes/ThemeFixture.h"
#include "support/Json.h"
#include "support/Pixels.h"

#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/graphics/ImageCodec.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace platform;
using theme_fixture::themeFile;

namespace {

using testing_support::Json;
using testing_support::pixelAt;
using testing_support::readImageFile;
using testing_support::shellQuoted;
using testing_support::SimulatorRun;

// Runs the theme verbs on a fresh device root for each test and checks exit codes, printed lines
// and written files. SetUp installs the package, the write helpers put themes into the root or
// into a drafts folder beside it, and sim() runs one verb on that root. The table tests start from
// writeGoodFamily, a family that draws no finding, and then spoil one thing, so a finding can be
// traced to that change. The helpers replace whole files, so the good family has to be written
// first and the fault after it.
class SimulatorVerbs : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::copy(testing_support::buildDirectory() / "package", m_root.path(), fs::copy_options::recursive);
    }

    // Puts --root first, so arguments may start with further global options before the verb, as in
    // "--device ipad themes".
    testing_support::SimulatorRun sim(const std::string& arguments) const
    {
        return testing_support::runSimulator("--root " + shellQuoted(m_root.path().string()) + " " + arguments);
    }

    // A theme folder outside the themes root, as an author has it before
    // installing it.
    fs::path draft(const std::string& name) const { return m_root.path() / "drafts" / name; }

    // Makes the parent folders and replaces a file that is already there; empty contents still
    // create the file. Binary mode keeps PNG bytes unchanged on platforms that translate line
    // ends.
    static void writeFile(const fs::path& path, const std::string& contents)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }
    // Writes a picture of one opaque grey. Having no transparent pixel, it also serves as the mask
    // that hides nothing in the theme-check table.
    static void writePng(const fs::path& path, uint32_t width, uint32_t height, uint8_t grey = 128)
    {
        auto png = ImageCodec::encodePNG(*testing_support::solidImage(width, height, testing_support::opaqueGrey(grey)));
        writeFile(path, std::string(png->begin(), png->end()));
    }
    // A mask shows through its alpha: this one hides one corner pixel.
    static void writeMask(const fs::path& path, uint32_t width, uint32_t height)
    {
        // One clear pixel at the top left is enough to give the mask a working alpha; the rest is
        // opaque white, so almost the whole artwork stays visible.
        auto mask = testing_support::imageFromPixels(width, height, 1, [](uint32_t x, uint32_t y) {
            return x == 0 && y == 0 ? testing_support::PremultipliedRgba { 0, 0, 0, 0 } : testing_support::opaqueGrey(255);
        });
        auto png = ImageCodec::encodePNG(*mask);
        writeFile(path, std::string(png->begin(), png->end()));
    }
    // Replaces the whole property list and merges nothing: a key left out of entries is missing
    // from the file, even if writeGoodFamily had written it before. Several rows below rely on
    // that.
    static void writeMetrics(const fs::path& folder, Dictionary::Entries entries)
    {
        writeFile(folder / "Metrics.plist", *PropertyList::toXML(Dictionary::make(std::move(entries))));
    }
    // A family folder with nothing wrong: every file, every key, inside every
    // screen and clear of the date and the controls on each of them (the
    // pad's a fifth larger, without the phones' LegacyOffset).
    static void writeGoodFamily(const fs::path& folder)
    {
        // The folder's exact name picks the layout. Anything but "iPad" gets the phone's numbers,
        // including the misspelt "iphone" of the wrong-case row.
        bool pad = folder.filename() == "iPad";
        double scale = pad ? 1.2 : 1;
        // Scales a layout value for the family: an artwork side of 120 becomes 144 on the pad.
        // LegacyOffset does not go through here, as it must be exactly 0 there.
        auto n = [scale](double value) { return Id(Number::make(value * scale)); };
        // Origins count from the centre of the screen. On the 320 × 568 phone the background runs
        // from 284 - 140 = 144 to 304, between the date's end at 122 and the controls at 328. On
        // 480 points LegacyOffset moves its top to 240 - 140 + 26 = 126, below the date's end at
        // 112. Keep those gaps when changing a number, or rows that expect no output start to
        // fail.
        writeMetrics(folder, { { "ArtworkOriginX", n(-60) }, { "ArtworkOriginY", n(-130) }, { "ArtworkSizeX", n(120) }, { "ArtworkSizeY", n(120) },
                                 { "BackOriginX", n(-66) }, { "BackOriginY", n(-140) }, { "BackSizeX", n(132) }, { "BackSizeY", n(160) },
                                 { "OverlayOriginX", n(-66) }, { "OverlayOriginY", n(-140) }, { "OverlaySizeX", n(132) }, { "OverlaySizeY", n(160) },
                                 { "LegacyOffset", Id(Number::make(pad ? 0 : 26)) }, { "MusicOffset", n(80) } });
        // Square like the 120 × 120 artwork layer, because a mask of another shape draws the
        // stretching warning. The background's 22 × 24 does not have its layer's shape, and that
        // draws no finding.
        writeMask(folder / "Mask.png", 40, 40);
        writePng(folder / "Background.png", 22, 24);
        writePng(folder / "Overlay.png", 22, 24);
        writePng(folder / "Default.png", 32, 32);
    }

    // Holds the installed package and also the drafts, artwork and output pictures of a test, so
    // the paths are new for each one.
    testing_support::TemporaryDeviceRoot m_root;
};

// Takes a double so that whole literals such as 200 are stored as floating-point numbers, apart
// from the boolean that Number::make(true) gives.
Ref<Number> real(double value)
{
    return Number::make(value);
}

}

TEST_F(SimulatorVerbs, ThemeCheckFindings)
{
    const std::string metrics = "iPhone/Metrics.plist: ";
    // One theme to build and check. The theme's name is also its folder's name, so two rows must
    // not share one. The exit code is 1 when there is an error among the findings and 0 when there
    // are just warnings.
    struct Case {
        const char* theme;
        std::function<void(const fs::path&)> make;
        std::vector<std::string> expected; // lines that must appear
        int exitCode;
        // Null runs theme-check without --device, which looks at both families; there a lone
        // missing family is a warning. Naming a device limits the check to its family, so rows
        // that build one family stay free of findings about the other.
        const char* device = nullptr;
    } cases[] = {
        { "Good", [](const fs::path& t) { writeGoodFamily(t / "iPhone"); writeGoodFamily(t / "iPad"); writeFile(t / "README.txt", "the author's notes"); }, {}, 0 },
        { "Family In The Wrong Case", [](const fs::path& t) { writeGoodFamily(t / "iPad"); writeGoodFamily(t / "iphone"); },
            { "error: iphone: is never read: the device's names are case-sensitive, rename it \"iPhone\"",
                "warning: iPhone: missing: the theme is not listed on phones, and reads as a theme with no files there" }, 1 },
        { "Stray Files", [](const fs::path& t) {
             writeGoodFamily(t / "iPhone");
             // The README.txt in the first row draws no finding, while this file does: not every
             // text file beside the families is accepted.
             writeFile(t / "notes.md", "");
             writeFile(t / "iPhone/Mask@2x.png", "");
             // A folder inside a family is reported as stray in the same way as a file, under its
             // path within the theme.
             fs::create_directories(t / "iPhone/old"); },
            { "warning: notes.md: stray: not a theme file, never read (theme-package leaves it out)",
                "warning: iPhone/Mask@2x.png: stray: not a theme file, never read (theme-package leaves it out)",
                "warning: iPhone/old: stray: not a theme file, never read (theme-package leaves it out)" }, 0, "iphone" },
        { "Mask Without Alpha", [](const fs::path& t) { writeGoodFamily(t / "iPhone"); writePng(t / "iPhone/Mask.png", 40, 40, 255); },
            { "warning: iPhone/Mask.png: has no alpha channel (every pixel is opaque): it hides nothing, and the artwork shows as a rectangle" }, 0, "iphone" },
        { "Picture Over The Pixel Limit", [](const fs::path& t) { writeGoodFamily(t / "iPhone"); writePng(t / "iPhone/Background.png", 1536, 2049); },
            { "error: iPhone/Background.png: cannot be decoded: 1536 × 2049 is 3147264 pixels, above the 3145728 (2048 × 1536) allowed for theme images" }, 1, "iphone" },
        { "No Families", [](const fs::path& t) { fs::create_directories(t); },
            { "error: iPhone: missing: the theme is not listed on phones, and reads as a theme with no files there",
                "error: iPad: missing: the theme is not listed on pads, and reads as a theme with no files there" }, 1 },
        { "Phone Only", [](const fs::path& t) { writeGoodFamily(t / "iPhone"); },
            { "warning: iPad: missing: the theme is not listed on pads, and reads as a theme with no files there" }, 0 },
        { "Phone Only On A Pad", [](const fs::path& t) { writeGoodFamily(t / "iPhone"); },
            { "error: iPad: missing: the theme is not listed on pads, and reads as a theme with no files there" }, 1, "ipad" },
        { "Family Is A File", [](const fs::path& t) { writeGoodFamily(t / "iPad"); writeFile(t / "iPhone", ""); },
            { "error: iPhone: is a file, not a folder: the theme is listed but has no files" }, 1 },
        { "No Metrics", [](const fs::path& t) { writeGoodFamily(t / "iPhone"); fs::remove(t / "iPhone/Metrics.plist"); },
            { "error: iPhone/Metrics.plist: missing: every layer is 0 × 0 and nothing shows" }, 1, "iphone" },
        { "Broken Metrics", [](const fs::path& t) { writeGoodFamily(t / "iPhone"); writeFile(t / "iPhone/Metrics.plist", "<plist><dict><key>"); },
            { "error: iPhone/Metrics.plist: line 1: cannot be read as a property list (an element that is never closed): every layer is 0 × 0 and nothing shows" }, 1, "iphone" },
        { "Metrics With A Bad Number", [](const fs::path& t) {
             writeGoodFamily(t / "iPhone");
             // The second number is spelt with two letters O in place of zeros. It stands on the
             // seventh line of the text, counting the XML declaration as the first, which is the
             // line the message must name. The one bad value costs the whole file, valid
             // ArtworkSizeX included.
             writeFile(t / "iPhone/Metrics.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                 "\t<key>ArtworkSizeX</key>\n\t<real>200</real>\n\t<key>ArtworkSizeY</key>\n\t<real>2OO</real>\n</dict>\n</plist>\n"); },
            { "error: iPhone/Metrics.plist: line 7: cannot be read as a property list (a <real> that holds no number): every layer is 0 × 0 and nothing shows" }, 1, "iphone" },
        { "Array Metrics", [](const fs::path& t) { writeGoodFamily(t / "iPhone"); writeFile(t / "iPhone/Metrics.plist", "<plist><array/></plist>"); },
            { "error: iPhone/Metrics.plist: its top level is not a dictionary: every layer is 0 × 0 and nothing shows" }, 1, "iphone" },
        { "Missing Pictures", [](const fs::path& t) {
             writeGoodFamily(t / "iPhone");
             // Takes away the four pictures and leaves the metrics. Each missing picture is a
             // warning, so the exit code stays 0, unlike the row without Metrics.plist.
             for (auto* file : { "Mask.png", "Background.png", "Overlay.png", "Default.png" })
                 fs::remove(t / "iPhone" / file); },
            { "warning: iPhone/Mask.png: missing: the artwork shows unmasked, as a rectangle",
                "warning: iPhone/Background.png: missing: the background layer stays empty",
                "warning: iPhone/Overlay.png: missing: the overlay layer stays empty",
                "warning: iPhone/Default.png: missing: the artwork layer stays empty until a track's artwork arrives" }, 0, "iphone" },
        { "Undecodable Pictures", [](const fs::path& t) {
             writeGoodFamily(t / "iPhone");
             writeFile(t / "iPhone/Overlay.png", "not a picture");
             // The good mask has to be removed first, since a folder cannot be created where a
             // file of that name stands. A folder in a picture's place is then an error, not a
             // missing file.
             fs::remove(t / "iPhone/Mask.png");
             fs::create_directories(t / "iPhone/Mask.png"); },
            { "error: iPhone/Overlay.png: cannot be decoded: not a PNG or JPEG", "error: iPhone/Mask.png: cannot be read: not a regular file" }, 1, "iphone" },
        { "Cut Pictures", [](const fs::path& t) {
             writeGoodFamily(t / "iPhone");
             // Half a PNG keeps its signature, so it is recognised and reported as truncated; the
             // file of no bytes below gets a message of its own, "empty".
             fs::resize_file(t / "iPhone/Background.png", fs::file_size(t / "iPhone/Background.png") / 2);
             fs::resize_file(t / "iPhone/Default.png", 0); },
            { "error: iPhone/Background.png: cannot be decoded: truncated", "error: iPhone/Default.png: cannot be decoded: empty" }, 1, "iphone" },
        { "Bad Values", [](const fs::path& t) {
             writeGoodFamily(t / "iPhone");
             // Each odd value has its own finding. "-100px" still yields -100 and is a warning,
             // while "high" yields no number and is an error. 1e39 fits a double but not a float,
             // which ends near 3.4e38. OverlaySizeY is left out on purpose: it reads as 0, which
             // makes the overlay 220 × 0 and adds the error about an empty layer.
             writeMetrics(t / "iPhone", { { "ArtworkOriginX", String::make("-100px") }, { "ArtworkOriginY", String::make("high") }, { "ArtworkSizeX", real(200) }, { "ArtworkSizeY", Number::make(true) },
                                            { "BackOriginX", real(-110) }, { "BackOriginY", real(-130) }, { "BackSizeX", real(220) }, { "BackSizeY", real(1e39) },
                                            { "OverlayOriginX", real(-110) }, { "OverlayOriginY", real(-130) }, { "OverlaySizeX", real(220) },
                                            { "MusicOffset", Dictionary::make() }, { "ArtworkSizeW", real(1) } }); },
            { "warning: " + metrics + "ArtworkOriginX is the string \"-100px\", read by its leading number as -100; write it as a number",
                "error: " + metrics + "ArtworkOriginY is the string \"high\", which has no leading number (reads as 0)",
                "error: " + metrics + "ArtworkSizeY is a boolean, not a number",
                "error: " + metrics + "BackSizeY is 1e+39, out of the range of the single-precision number it is read as",
                "warning: " + metrics + "OverlaySizeY is missing (reads as 0)",
                "error: " + metrics + "MusicOffset is not a number (reads as 0)",
                "warning: " + metrics + "unknown key \"ArtworkSizeW\" (ignored)",
                "error: " + metrics + "the overlay layer's size 220 × 0 is empty: Overlay.png never shows" }, 1, "iphone" },
        { "Bad Sizes", [](const fs::path& t) {
             writeGoodFamily(t / "iPhone");
             // Zero and negative sizes get different messages. The overlay's keys are all left out
             // while Overlay.png is still in place, so its layer is 0 × 0 and the picture could
             // never show, which is an error.
             writeMetrics(t / "iPhone", { { "ArtworkOriginX", real(-100) }, { "ArtworkOriginY", real(-100) }, { "ArtworkSizeX", real(0) }, { "ArtworkSizeY", real(200) },
                                            { "BackOriginX", real(-110) }, { "BackOriginY", real(-130) }, { "BackSizeX", real(-220) }, { "BackSizeY", real(240) } }); },
            { "error: " + metrics + "the artwork layer's size 0 × 200 is empty: the artwork never shows",
                "error: " + metrics + "the background layer's size -220 × 240 is negative",
                "warning: " + metrics + "OverlaySizeX is missing (reads as 0)",
                "error: " + metrics + "the overlay layer's size 0 × 0 is empty: Overlay.png never shows" }, 1, "iphone" },
        { "Unused Layer Without Keys", [](const fs::path& t) {
             writeGoodFamily(t / "iPhone");
             // The counterpart of the row above: with no overlay picture, the missing overlay keys
             // are no error, so the exit code is 0.
             fs::remove(t / "iPhone/Overlay.png");
             writeMetrics(t / "iPhone", { { "ArtworkOriginX", real(-100) }, { "ArtworkOriginY", real(-100) }, { "ArtworkSizeX", real(200) }, { "ArtworkSizeY", real(200) },
                                            { "BackOriginX", real(-110) }, { "BackOriginY", real(-130) }, { "BackSizeX", real(220) }, { "BackSizeY", real(240) } }); },
            { "warning: iPhone/Overlay.png: missing: the overlay layer stays empty" }, 0, "iphone" },
        { "Stretched Mask", [](const fs::path& t) { writeGoodFamily(t / "iPhone"); writeMask(t / "iPhone/Mask.png", 60, 40); },
            { "warning: iPhone/Mask.png: its aspect (60 × 40) differs from the artwork layer's (120 × 120): the mask is stretched" }, 0, "iphone" },
        { "Outside The Screen", [](const fs::path& t) {
             writeGoodFamily(t / "iPhone");
             // With origins counted from the centre, the background starts at 160 - 200 = -40
             // across and 284 - 110 = 174 down. On 480 points LegacyOffset is added: 240 - 110 +
             // 150 = 280, so it ends at 500. The artwork and overlay start at 240 - 100 + 150 =
             // 290 and end at 490, also too low, while on 568 points they end at 384 and fit.
             writeMetrics(t / "iPhone", { { "ArtworkOriginX", real(-100) }, { "ArtworkOriginY", real(-100) }, { "ArtworkSizeX", real(200) }, { "ArtworkSizeY", real(200) },
                                            { "BackOriginX", real(-200) }, { "BackOriginY", real(-110) }, { "BackSizeX", real(400) }, { "BackSizeY", real(220) },
                                            { "OverlayOriginX", real(-100) }, { "OverlayOriginY", real(-100) }, { "OverlaySizeX", real(200) }, { "OverlaySizeY", real(200) },
                                            { "LegacyOffset", real(150) } }); },
            { "warning: iPhone: on iphone the background layer (-40, 174, 400 × 220) falls outside the 320 × 568 screen",
                "warning: iPhone: on iphone-480 the background layer (-40, 280, 400 × 220) falls outside the 320 × 480 screen",
                "warning: iPhone: on iphone-480 the artwork layer (60, 290, 200 × 200) falls outside the 320 × 480 screen",
                "warning: iPhone: on iphone-480 the overlay layer (60, 290, 200 × 200) falls outside the 320 × 480 screen" }, 0 },
        // Laid out as the lock screen and the Music app lay out their screens:
        // on the 568-point phone the date ends at 122 and the time labels and
        // progress slider start at 328; on the 480-point one the date ends at
        // 112; the Music app's navigation bar ends at 64.
        { "Over The Date And The Controls", [](const fs::path& t) {
             writeGoodFamily(t / "iPhone");
             // The background's top is 284 - 178 = 106, which is 16 above the date's end at 122,
             // and its bottom is 336, which is 8 past the controls at 328. On 480 points the top
             // is 240 - 178 + 12 = 74, which is 38 above 112. In the Music app the top is -28,
             // being MusicOffset -20 less the 8 points by which the background starts above the
             // artwork, so the overlap is 64 + 28 = 92.
             writeMetrics(t / "iPhone", { { "ArtworkOriginX", real(-62) }, { "ArtworkOriginY", real(-170) }, { "ArtworkSizeX", real(206) }, { "ArtworkSizeY", real(206) },
                                            { "BackOriginX", real(-154) }, { "BackOriginY", real(-178) }, { "BackSizeX", real(306) }, { "BackSizeY", real(230) },
                                            { "OverlayOriginX", real(-62) }, { "OverlayOriginY", real(-170) }, { "OverlaySizeX", real(206) }, { "OverlaySizeY", real(206) },
                                            { "LegacyOffset", real(12) }, { "MusicOffset", real(-20) } }); },
            { "warning: iPhone 568 lock screen: the cover overlaps the date by 16 points (raise BackOriginY)",
                "warning: iPhone 568 lock screen: the cover overlaps the progress slider by 8 points (lower BackOriginY)",
                "warning: iPhone 568 lock screen: the cover overlaps the time labels by 8 points (lower BackOriginY)",
                "warning: iPhone 480 lock screen: the cover overlaps the date by 38 points (raise BackOriginY or set LegacyOffset)",
                "warning: iPhone 568 Music: the cover overlaps the navigation bar by 92 points (raise MusicOffset)" }, 0, nullptr },
        { "Over The Pad's Titles In Landscape", [](const fs::path& t) {
             writeGoodFamily(t / "iPad");
             Dictionary::Entries keys;
             // Builds the twelve keys by joining names, "Artwork" and "OriginX" giving
             // "ArtworkOriginX", so the three layers share one frame. Upright, it ends at 512 -
             // 120 + 400 = 792; in landscape, where the screen is 768 points high, at 384 - 120 +
             // 400 = 664. The titles and the slider start at different heights in the two
             // positions, hence the two overlaps.
             for (auto* layer : { "Artwork", "Back", "Overlay" })
                 for (auto& [key, value] : { std::pair { "OriginX", -200 }, { "OriginY", -120 }, { "SizeX", 400 }, { "SizeY", 400 } })
                     keys[std::string(layer) + key] = real(value);
             writeMetrics(t / "iPad", keys); },
            { "warning: iPad lock screen: the cover overlaps the titles by 63 points (lower BackOriginY)",
                "warning: iPad in landscape lock screen: the cover overlaps the progress slider by 226 points (lower BackOriginY)" }, 0, "ipad" },
        { "Legacy Offset On A Pad", [](const fs::path& t) {
             writeGoodFamily(t / "iPad");
             // The value has to differ from 0 to draw the warning: writeGoodFamily writes a
             // LegacyOffset of 0 for the pad, and the first row accepts that in silence.
             writeMetrics(t / "iPad", { { "ArtworkOriginX", real(-200) }, { "ArtworkOriginY", real(-200) }, { "ArtworkSizeX", real(400) }, { "ArtworkSizeY", real(400) },
                                          { "BackOriginX", real(-200) }, { "BackOriginY", real(-200) }, { "BackSizeX", real(400) }, { "BackSizeY", real(400) },
                                          { "OverlayOriginX", real(-200) }, { "OverlayOriginY", real(-200) }, { "OverlaySizeX", real(400) }, { "OverlaySizeY", real(400) },
                                          { "LegacyOffset", real(12) } }); },
            { "warning: iPad/Metrics.plist: LegacyOffset has no effect for pads: it applies only on 480-point-tall screens" }, 0, "ipad" },
    };
    for (auto& c : cases) {
        fs::path theme = draft(c.theme);
        c.make(theme);
        // --device is a global option and must stand before the verb; a null device adds nothing.
        std::string device = c.device ? std::string("--device ") + c.device + " " : "";
        SimulatorRun run = sim(device + "theme-check " + shellQuoted(theme.string()));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.theme << "\n" << run.output;
        auto lines = run.lines();
        // An empty list means that the run prints nothing at all. For the other rows the list is a
        // minimum: further findings do not fail the test, so a finding that must not appear is
        // caught just by the exit code, and then only if it is an error.
        if (c.expected.empty()) {
            EXPECT_EQ(run.output, "") << c.theme;
        }
        for (auto& line : c.expected)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << c.theme << ": no line\n  " << line << "\nin\n" << run.output;
        // Holds for lines the row did not list as well: theme-check prints findings and no
        // headings, progress or summary.
        for (auto& line : lines)
            EXPECT_TRUE(line.starts_with("error: ") || line.starts_with("warning: ")) << c.theme << ": " << line;
    }
}

TEST_F(SimulatorVerbs, ThemeCheckNeedsAFolder)
{
    // A path that does not exist is a usage error with code 2, the same as no path at all, and so
    // differs from a theme that was checked and found faulty, which gives 1.
    EXPECT_EQ(sim("theme-check " + shellQuoted((m_root.path() / "nothing").string())).exitCode, 2);
    EXPECT_EQ(sim("theme-check").exitCode, 2);
}

TEST_F(SimulatorVerbs, ThemesListsTheInstalledThemesForTheDeviceFamily)
{
    const std::string themes = "/Library/Application Support/Tessaline/Themes/";
    // The names are written out of order, so the sorted listing must come from the verb. The empty
    // Metrics.plist files show that a family folder is enough to be listed, whatever its contents.
    // The folder with a leading dot and the plain file must both be left out.
    for (auto* path : { "Zinc/iPhone/Metrics.plist", "Amber Glow/iPhone/Metrics.plist", "Amber Glow/iPad/Metrics.plist", "PadOnly/iPad/Metrics.plist", ".AppleDouble/iPhone/x", "readme.txt" })
        m_root.writeFile(themes + path, "");
    EXPECT_EQ(sim("themes").output, "Amber Glow\nZinc\n");
    // The 480-point phone reads the same iPhone folders as the default device, so its list is the
    // same.
    EXPECT_EQ(sim("--device iphone-480 themes").output, "Amber Glow\nZinc\n");
    EXPECT_EQ(sim("--device ipad themes").output, "Amber Glow\nPadOnly\n");
    EXPECT_EQ(sim("themes").exitCode, 0);
}

TEST_F(SimulatorVerbs, CoverComposesTheLockScreensCoverAtTheMomentAsked)
{
    // Both families are needed because the last case below renders the same theme on a pad.
    for (auto* family : { "iPhone", "iPad" }) {
        // Gives an artwork layer and no background or overlay, so the container's expected frame
        // is simply the artwork's 260 × 260.
        theme_fixture::writeMetrics(m_root, "Plain", family,
            { { "ArtworkOriginX", real(-130) }, { "ArtworkOriginY", real(-130) }, { "ArtworkSizeX", real(260) }, { "ArtworkSizeY", real(260) }, { "LegacyOffset", real(20) } });
        theme_fixture::writePng(m_root, themeFile("Plain", family, "Default.png"), *testing_support::solidImage(8, 8, testing_support::opaqueGrey(40)));
    }
    // Selects the theme in the preferences, which is why most cases below name none; the pad case
    // passes --theme.
    m_root.writeFile(tessaline::core::preferencesFilePath,
        *PropertyList::toXML(Dictionary::make({ { "SelectedTheme", String::make("Plain") } })));
    fs::path artwork = m_root.path() / "artwork.png";
    // The artwork's 200 is far from the placeholder's 40, so one pixel tells which of them shows;
    // 120, their mean, is the half-way point of the cross-dissolve.
    writePng(artwork, 16, 16, 200);
    fs::path out = m_root.path() / "cover.png";
    fs::path tree = m_root.path() / "cover.json";

    // The frames follow from the centre: 160 - 130 = 30 and 284 - 130 = 154 on the phone, 384 -
    // 130 = 254 and 512 - 130 = 382 on the pad, where LegacyOffset does nothing. On 480 points the
    // top is 240 - 130 + 20 = 130, and the manual offsets of -10 and 5 then move the frame to 20,
    // 135.
    struct Case {
        const char* what;
        std::string arguments;
        std::vector<double> container; // the container's frame in the dump
        // Counted in pixels of the picture, while container is in points: at two pixels to the
        // point, 320, 568 is the middle of the 320 × 568 screen.
        uint32_t x, y;         // a pixel inside the artwork layer
        int grey;              // what it shows there
    } cases[] = {
        { "after the transition", "cover --artwork " + shellQuoted(artwork.string()), { 30, 154, 260, 260 }, 320, 568, 200 },
        { "half-way through the cross-dissolve", "cover --at 0.1 --artwork " + shellQuoted(artwork.string()), { 30, 154, 260, 260 }, 320, 568, 120 },
        { "the placeholder kept", "cover --artwork none", { 30, 154, 260, 260 }, 320, 568, 40 },
        { "legacy offset, then manual offsets, on 480 points", "--device iphone-480 cover --artwork none --set manualOffsetX=-10 --set manualOffsetY=5", { 20, 135, 260, 260 }, 300, 540, 40 },
        { "a pad", "--device ipad cover --theme Plain --artwork none", { 254, 382, 260, 260 }, 768, 1024, 40 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An ASSERT returns from the function it stands in. Inside this lambda it ends one case,
        // and the loop goes on to the next.
        [&] {
            // Clears the last case's results, so that a run which writes nothing cannot pass on
            // old files.
            fs::remove(out);
            fs::remove(tree);
            SimulatorRun run = sim(c.arguments + " --out " + shellQuoted(out.string()) + " --tree " + shellQuoted(tree.string()));
            ASSERT_EQ(run.exitCode, 0) << c.what << "\n" << run.output;
            EXPECT_NE(run.output.find("wrote " + out.string()), std::string::npos) << c.what;
            Json dump = Json::parseFile(tree);
            auto covers = viewsOfClass(dump, "TLLockScreenView");
            // Must stop the case when it fails, because the next line takes the first element.
            ASSERT_EQ(covers.size(), 1u) << c.what;
            EXPECT_EQ((*covers[0])["subviews"][0]["frame"].numbers(), c.container) << c.what;
            // Red alone will do, as grey has equal channels. The tolerance of 3 leaves room for
            // rounding in the blend and the picture's encoding.
            EXPECT_NEAR(pixelAt(*readImageFile(out), c.x, c.y).red, c.grey, 3) << c.what;
        }();
    }
}

// A FIFO in a theme file's place is a missing file: read by the library
// (cover) or from a draft folder (theme-check), it never holds the run.
TEST_F(SimulatorVerbs, SpecialFilesInAThemeReadAsMissing)
{
    const std::string theme = "/Library/Application Support/Tessaline/Themes/Plain/iPhone/";
    // The same good family goes to two places: the themes root, where cover finds it by name, and
    // a draft, which theme-check gets by path.
    writeGoodFamily(m_root.hostPath(theme));
    writeGoodFamily(draft("Plain") / "iPhone");
    fs::path out = m_root.path() / "cover.png";
    for (auto* file : { "Metrics.plist", "Mask.png" }) {
        for (auto* form : { "a FIFO", "a link to a FIFO" }) {
            std::string what = std::string(file) + " as " + form;
            for (auto& folder : { m_root.hostPath(theme), draft("Plain") / "iPhone" }) {
                // mkfifo and create_symlink both fail when the name is taken, so the good file
                // goes first.
                fs::remove(folder / file);
                if (std::string(form) == "a FIFO") {
                    // Opening a FIFO for reading blocks until something opens it for writing, and
                    // nothing here does. A verb that simply opened the file would therefore hang.
                    mkfifo((folder / file).c_str(), 0600);
                } else {
                    mkfifo((folder / "fifo").c_str(), 0600);
                    // The target is relative, so it leads to the FIFO in the same folder. This
                    // form needs the check to look at what the link leads to, not at the link.
                    fs::create_symlink("fifo", folder / file);
                }
            }
            SimulatorRun cover = sim("cover --theme Plain --artwork none --out " + shellQuoted(out.string()));
            // cover still succeeds, even with Metrics.plist unreadable: the theme counts as one
            // without that file.
            EXPECT_EQ(cover.exitCode, 0) << what;
            SimulatorRun check = testing_support::runSimulator("theme-check " + shellQuoted(draft("Plain").string()));
            // The draft has no iPad folder, but that is just a warning, as the phone-only row
            // above shows. The code 1 therefore comes from the special file.
            EXPECT_EQ(check.exitCode, 1) << what << "\n" << check.output;
            EXPECT_NE(check.output.find(std::string("iPhone/") + file + ": "), std::string::npos) << what << "\n" << check.output;
            for (auto& folder : { m_root.hostPath(theme), draft("Plain") / "iPhone" }) {
                fs::remove(folder / "fifo");
                // The FIFO or link must be gone before the good family is written again: writing
                // into a FIFO would block for want of a reader. Removing the link does not touch
                // its target, which is why "fifo" is removed by name as well; where there is none,
                // that does nothing.
                fs::remove(folder / file);
                writeGoodFamily(folder);
            }
        }
    }
}

// A theme folder linked out of the device root is no theme: not listed, not
// rendered, even where this machine has the linked folder.
TEST_F(SimulatorVerbs, ThemesLinkedOutOfTheRootAreNeitherListedNorRendered)
{
    const std::string themes = "/Library/Application Support/Tessaline/Themes/";
    writeGoodFamily(draft("Elsewhere") / "iPhone");
    // The target for the link that stays inside the device root, laid out as a theme with an
    // iPhone folder.
    writeGoodFamily(m_root.hostPath("/var/mobile/Stored/iPhone"));
    fs::create_directories(m_root.hostPath(themes));
    // An absolute path of this machine. Read from the device's root it leads nowhere, though the
    // plain file system would follow it to a complete theme.
    fs::create_symlink(draft("Elsewhere"), m_root.hostPath(themes + "Absolute"));
    // Climbs more levels than needed, as ".." at the top of a file system stays there, and then
    // descends by the draft's absolute path, whose leading slash joins the two parts.
    fs::create_symlink("../../../../../../../../../../.." + draft("Elsewhere").string(), m_root.hostPath(themes + "Climbing"));
    // An absolute path as the device sees it. It must be resolved within the device root, where
    // the folder was made above, and not at /var/mobile on this machine.
    fs::create_symlink("/var/mobile/Stored", m_root.hostPath(themes + "Stored"));
    EXPECT_EQ(sim("themes").output, "Stored\n");
    fs::path out = m_root.path() / "cover.png";
    for (auto* theme : { "Absolute", "Climbing" }) {
        EXPECT_EQ(sim(std::string("cover --artwork none --theme ") + theme + " --out " + shellQuoted(out.string())).exitCode, 1) << theme;
        // Works because nothing has written this picture yet, so the cover that succeeds has to
        // stay after the loop.
        EXPECT_FALSE(fs::exists(out)) << theme;
    }
    // Shows that a linked theme can be rendered, so the refusals above come from where the links
    // lead and not from their being links.
    EXPECT_EQ(sim("cover --artwork none --theme Stored --out " + shellQuoted(out.string())).exitCode, 0);
}

TEST_F(SimulatorVerbs, CoverRefusesWhatItCannotShow)
{
    // Installs a theme that can be rendered, so the rows naming Plain fail for the reason they
    // state. No preferences are written, which leaves the first row without a selected theme.
    theme_fixture::writeMetrics(m_root, "Plain", "iPhone", { { "ArtworkSizeX", real(100) }, { "ArtworkSizeY", real(100) } });
    writeFile(m_root.path() / "not-a-picture.png", "text");
    fs::path out = m_root.path() / "refused.png";
    // Code 1 is for a well-formed request that cannot be met, such as an unknown theme; code 2 is
    // for a bad option value. The name "../Themes/Plain" would lead back to the installed theme if
    // joined to the themes root, so it tests the refusal of the name itself. The misspelt
    // "manualOfsetX" must be refused and not ignored.
    struct Case {
        const char* what;
        std::string arguments;
        int exitCode;
    } cases[] = {
        { "no theme selected", "cover --artwork none", 1 },
        { "the reserved theme", "cover --theme Default --artwork none", 1 },
        { "a theme that is not installed", "cover --theme Missing --artwork none", 1 },
        { "a name that leaves the themes root", "cover --theme ../Themes/Plain --artwork none", 1 },
        { "no demo artwork in this root", "cover --theme Plain", 1 },
        { "an undecodable artwork", "cover --theme Plain --artwork " + shellQuoted((m_root.path() / "not-a-picture.png").string()), 1 },
        { "a setting without a key", "cover --theme Plain --artwork none --set =3", 2 },
        { "a key the preferences do not have", "cover --theme Plain --artwork none --set manualOfsetX=3", 2 },
        { "an offset that is not a number", "cover --theme Plain --artwork none --set manualOffsetX=abc", 2 },
        { "a negative moment", "cover --theme Plain --artwork none --at -1", 2 },
    };
    for (auto& c : cases) {
        SimulatorRun run = sim(c.arguments + " --out " + shellQuoted(out.string()));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
        // A refused run must leave no picture, not even an empty one. As this holds after each
        // case, nothing has to be removed between them.
        EXPECT_FALSE(fs::exists(out)) << c.what;
    }
}
