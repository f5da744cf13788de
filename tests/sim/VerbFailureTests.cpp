// How the verbs fail: one line that says why, exit 1 when the work failed.
#include "CraftedImageFiles.h"
#include "SimulatorRun.h"
#include "TemporaryDeviceRoot.h"
#include "library/startup/LibraryInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using testing_support::runSimulator;
using testing_support::runSimulatorUnder;
using testing_support::shellQuoted;
using testing_support::SimulatorRun;
using testing_support::StandardError;

namespace {

const std::string themes = "/Library/Application Support/Tessaline/Themes/";
// Gives nothing but the artwork's size. The same text serves the installed theme Plain and,
// further down, the drafts that theme-check reads.
const std::string metrics = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                            "<key>ArtworkSizeX</key><real>100</real><key>ArtworkSizeY</key><real>100</real></dict></plist>";

// A device root with the built package installed and one plain theme.
class VerbFailures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This overload of copy throws when the built package isn't there, so a test fails here
        // rather than later with a puzzling refusal.
        fs::copy(testing_support::buildDirectory() / "package", m_root.path(), fs::copy_options::recursive);
        m_root.writeFile(themes + "Plain/iPhone/Metrics.plist", metrics);
    }

    // The root goes before the verb, and an option such as --device can lead the arguments in the
    // same way. Standard error is captured because the tests look for the refusals in run.output.
    SimulatorRun sim(const std::string& arguments) const
    {
        return runSimulator("--root " + shellQuoted(m_root.path().string()) + " " + arguments, StandardError::Captured);
    }

    // Puts the bytes under files/ in the test's own root and returns the path there. An empty
    // vector still creates the file, with length zero, which the empty.png case relies on.
    fs::path writeFile(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        fs::path path = m_root.path() / "files" / name;
        fs::create_directories(path.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before a simulator run opens the file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

    // GoogleTest builds a new fixture object for each test, so a test may overwrite the installed
    // library without touching the others.
    testing_support::TemporaryDeviceRoot m_root;
};

}

TEST_F(VerbFailures, AnImageThatCannotBeDecodedIsRefusedWithItsReason)
{
    auto png = testing_support::greyPNG(16, 16);
    const std::string text = "title,artist\n";
    struct File {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
        // Only huge.png sets this, as the limit depends on the image's use. Its 10000000000 pixels
        // also exceed 32 bits: a product computed in 32 bits would wrap to 1410065408 and the text
        // would not match.
        const char* asThemeImage = nullptr; // when theme images are refused otherwise
    } files[] = {
        { "notes.png", { text.begin(), text.end() }, "not a PNG or JPEG" },
        { "empty.png", {}, "empty" },
        { "cut.png", std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2)), "truncated" },
        { "huge.png", testing_support::claimingPNGSize(png, 100000, 100000), "100000 × 100000 is 10000000000 pixels, above the 9437184 (3072 × 3072) allowed for artwork",
            "100000 × 100000 is 10000000000 pixels, above the 3145728 (2048 × 1536) allowed for theme images" },
    };
    // One path for all the runs: it must still be absent after each, so a picture written by any
    // of them is noticed.
    const fs::path out = m_root.path() / "out.png";
    for (auto& file : files) {
        fs::path path = writeFile(file.name, file.bytes);
        std::string quoted = shellQuoted(path.string());
        std::string refusal = "tessaline-sim: error: '" + path.string() + "' cannot be decoded: " + file.reason + "\n";
        for (std::string arguments : { "colours " + quoted, "effect light " + quoted + " --out " + shellQuoted(out.string()),
                 "cover --theme Plain --artwork " + quoted + " --out " + shellQuoted(out.string()) }) {
            SimulatorRun run = sim(arguments);
            EXPECT_EQ(run.exitCode, 1) << arguments;
            // The whole output is compared, so a second line or a partial result printed before
            // the refusal fails as well.
            EXPECT_EQ(run.output, refusal) << arguments;
            EXPECT_FALSE(fs::exists(out)) << arguments;
        }

        // theme-check reports it as one finding among the others.
        fs::path draft = m_root.path() / "drafts" / file.name;
        // Each case has a folder of its own, such as drafts/cut.png/iPhone. In a shared one the
        // second copy_file below would throw, since Overlay.png would already exist.
        fs::create_directories(draft / "iPhone");
        std::ofstream(draft / "iPhone/Metrics.plist") << metrics;
        fs::copy_file(path, draft / "iPhone/Overlay.png");
        SimulatorRun check = sim("--device iphone theme-check " + shellQuoted(draft.string()));
        EXPECT_EQ(check.exitCode, 1) << file.name;
        auto lines = check.lines();
        std::string finding = std::string("error: iPhone/Overlay.png: cannot be decoded: ") + (file.asThemeImage ? file.asThemeImage : file.reason);
        // Other findings may stand beside this one, so it is searched for among the lines, but as
        // a complete line: a reason with more text after it does not match.
        EXPECT_NE(std::find(lines.begin(), lines.end(), finding), lines.end()) << finding << "\nin\n" << check.output;
    }
}

TEST_F(VerbFailures, ALibraryOfAnotherBuildIsRefusedBeforeItIsUsed)
{
    // SetUp has already installed the package's library at this path, and without
    // overwrite_existing copy_file would throw.
    fs::copy_file(OTHER_BUILD_LIBRARY, m_root.hostPath("/Library/MobileSubstrate/DynamicLibraries/Tessaline.dylib"), fs::copy_options::overwrite_existing);
    // Both numbers come from the constant: were it 7, the text would say version 8 for the library
    // and version 7 for the program. The library at OTHER_BUILD_LIBRARY therefore has to report
    // exactly one more than this build.
    const std::string refusal = "tessaline-sim: error: the /Library/MobileSubstrate/DynamicLibraries/Tessaline.dylib of the device root cannot be used: "
                                "its interface is version "
        + std::to_string(tessaline::libraryInterfaceVersion + 1) + ", this program's is version " + std::to_string(tessaline::libraryInterfaceVersion)
        + " (install this build's package in the root: tessaline-sim new-root makes one)\n";
    // Opened by the verb itself, or by the tweak loader in a host.
    for (const char* arguments : { "hex '#ff2d55'", "themes", "cover --theme Plain --artwork none", "inspect --bundle com.apple.springboard" }) {
        SimulatorRun run = sim(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments;
        // The text is the same whichever way the library is opened, and nothing may be printed
        // before it.
        EXPECT_EQ(run.output, refusal) << arguments;
    }
}

// Without the system's type face the text would be drawn in whatever face
// fontconfig has instead (here it has only DejaVu), other widths and other
// pictures without a word: the drawing stops and says which face is missing
// and which package has it.
TEST_F(VerbFailures, AMissingTypeFaceIsNamedWithItsPackage)
{
    fs::path noFonts = m_root.path() / "files" / "fonts.conf";
    fs::create_directories(noFonts.parent_path());
    // fontconfig reads this file in place of the system's configuration, so the one dir listed is
    // all it searches. The cache directory lies under the test's root, which keeps the run out of
    // the user's own cache.
    std::ofstream(noFonts) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>"
                           << (m_root.path() / "files" / "cache").string() << "</cachedir></fontconfig>\n";
    fs::path out = m_root.path() / "files" / "cover.png";
    // The assignment stands before the command, hence its trailing space, and holds for this one
    // process. sim() has no place for such a prefix, so the root is passed by hand.
    auto run = runSimulatorUnder("FONTCONFIG_FILE=" + shellQuoted(noFonts.string()) + " ",
        "--root " + shellQuoted(m_root.path().string()) + " settings --out " + shellQuoted(out.string()), StandardError::Captured);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("tessaline-sim: error: the type face Nimbus Sans"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("fonts-urw-base35"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(out)) << "no picture in another face";
}
