// tessaline-sim settings driving the colour page's picker: --pick,
// --drag-map, --drag-brightness and --hex, as a user runs them.
#include "Json.h"
#include "PreferencesFile.h"
#include "SimulatorRun.h"
#include "TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testing_support::runSimulator;
using testing_support::shellQuoted;
using testing_support::SimulatorRun;
using testing_support::StandardError;

namespace {

using Lines = std::vector<std::string>;

class PickerVerb : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto run = runSimulator("new-root --bare " + shellQuoted(device().string()));
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }
    fs::path device() const { return m_folder.path() / "device"; }
    SimulatorRun settings(const std::string& arguments) const
    {
        return runSimulator("--root " + shellQuoted(device().string()) + " settings --page lockOptions " + arguments, StandardError::Captured);
    }
    std::string preferences() const
    {
        std::ifstream in(device() / preferencesPath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testing_support::TemporaryDeviceRoot m_folder;
};

}

TEST_F(PickerVerb, OpeningWithAColourStoresNothingUntilTheColourChanges)
{
    auto run = settings("--pick LSPrimaryCol=#34aadc");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.lines(), Lines {});
    // Entering the colour the page shows stores it as the picker holds it.
    run = settings("--pick LSPrimaryCol=#34aadc --hex 34aadc");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.lines(), (Lines { "set LSPrimaryCol = #34aadc", posted }));
}

TEST_F(PickerVerb, ADragStoresAboutFifteenColoursASecondAndTheLastOneSent)
{
    // 30 moves a display frame apart (half a second) from the cursor to
    // tile (14, 4): a change passes every 5th frame (83 ms).
    auto run = settings("--pick LSPrimaryCol=#ff0000 --drag-map 232,72");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto lines = run.lines();
    ASSERT_GE(lines.size(), 8u) << run.output;
    EXPECT_LE(lines.size(), 14u) << run.output;
    for (size_t i = 0; i < lines.size(); i += 2) {
        EXPECT_EQ(lines[i].rfind("set LSPrimaryCol = #", 0), 0u) << lines[i];
        EXPECT_EQ(lines[i + 1], posted);
    }
    std::string last = lines[lines.size() - 2].substr(std::string("set LSPrimaryCol = ").size());
    EXPECT_NE(preferences().find("<string>" + last + "</string>"), std::string::npos) << preferences();
}

TEST_F(PickerVerb, BrightnessDragDarkensThePickedColour)
{
    // The control runs from 28 to the slider's width less 28 (268 points
    // wide): the drag ends past its dark end. Each stored colour is a darker
    // red; the last change of the drag may come too soon after the one
    // before to be stored.
    auto run = settings("--pick LSPrimaryCol=#ff0000 --drag-brightness 245");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto lines = run.lines();
    ASSERT_GE(lines.size(), 8u) << run.output;
    int previous = 0xff;
    for (size_t i = 0; i < lines.size(); i += 2) {
        ASSERT_EQ(lines[i].rfind("set LSPrimaryCol = #", 0), 0u) << lines[i];
        EXPECT_EQ(lines[i].substr(lines[i].size() - 4), "0000") << lines[i];
        int red = std::stoi(lines[i].substr(lines[i].size() - 6, 2), nullptr, 16);
        EXPECT_LT(red, previous) << run.output;
        previous = red;
    }
    EXPECT_LT(previous, 0x40) << run.output;
}

TEST_F(PickerVerb, HexEntriesThatAreNotHexShowTheAlert)
{
    auto run = settings("--pick LSPrimaryCol=#ff0000 --hex " + shellQuoted("#12 34"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.lines(), (Lines { "alert Invalid HEX code: Please enter a valid HEX code e.g. #1F334A" }));
    run = settings("--tap LSPrimaryCol --hex ''");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.lines(), (Lines { "set LSPrimaryCol = #000000", posted }));
}

TEST_F(PickerVerb, BadArgumentsAreRefusedWithTheReason)
{
    struct Case {
        std::string arguments;
        std::string message;
    } cases[] = {
        { "--pick LSPrimaryCol=red", "--pick LSPrimaryCol: 'red' is not a colour code (# and 1 to 8 hexadecimal digits)" },
        { "--pick HideControls=#ff0000", "no colour row 'HideControls' on the open page" },
        { "--drag-map 10,10", "--drag-map: the open page shows no colour picker" },
        { "--tap LSPrimaryCol --drag-map 10", "--drag-map wants X,Y in points on the map, not '10'" },
        { "--tap LSPrimaryCol --drag-map 400,10", "--drag-map: the point lies outside the 320 x 384 area" },
        { "--tap LSPrimaryCol --drag-brightness left", "--drag-brightness wants X in points on the slider, not 'left'" },
        { "--hex 123456", "--hex: the open page shows no colour picker" },
    };
    for (auto& c : cases) {
        auto run = settings(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
    }
}

namespace {

// The text of the first label under the view held as `role` in a tree dump.
std::string labelTextOf(const testing_support::Json& view, const std::string& role)
{
    if (!view["role"].isNull() && view["role"].string() == role)
        return view.contains("text") && !view["text"].isNull() ? view["text"].string() : "(no text)";
    for (auto& subview : view["subviews"].array()) {
        std::string text = labelTextOf(subview, role);
        if (!text.empty())
            return text;
    }
    return "";
}

}

// The page opens at the stored colour, or at the row's default while none is
// stored; the info view shows its code.
TEST_F(PickerVerb, ThePageOpensAtTheStoredColourOrTheRowsDefault)
{
    struct Case {
        const char* name;
        std::string stored;
        std::string page, row;
        std::string shown;
    } cases[] = {
        { "lock default", "", "lockOptions", "LSPrimaryCol", "#ffffff" },
        { "Music default", "", "musicOptions", "MusicTintColour", "#ff2d55" },
        { "Music stored", "<key>MusicTintColour</key><string>#0xff8000</string>", "musicOptions", "MusicTintColour", "#ff8000" },
    };
    const fs::path tree = m_folder.path() / "tree.json";
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories((device() / preferencesPath).parent_path());
        std::ofstream(device() / preferencesPath) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>" << c.stored << "</dict>\n</plist>\n";
        auto run = runSimulator("--root " + shellQuoted(device().string()) + " settings --page " + c.page + " --tap " + c.row + " --tree " + shellQuoted(tree.string()), StandardError::Captured);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        auto screen = testing_support::Json::parseFile(tree);
        std::string shown;
        for (auto& window : screen["windows"].array())
            shown = shown.empty() ? labelTextOf(window, "_hexColorLabel") : shown;
        EXPECT_EQ(shown, c.shown);
    }
}
