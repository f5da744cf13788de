/*
 * Exercises hook rows from two sides. One test installs a hand-built list on a throwaway class and
 * reads the effect back through message sends and the installedHooks journal; the other renders
 * the Music app's rows as text and compares them with a literal list. The replacement functions
 * call what they displaced through file-level slots named in the replace rows, so a slot must be
 * filled by an install before its replacement runs. The journal can already hold entries, so it is
 * measured from a starting size.
 */
#include "library/core/HookTable.h"
#include "library/startup/HostHookTables.h"
#include "platform/runtime/RootClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using namespace tessaline::core;
using tessaline::startup::lockScreenHookRows;
using tessaline::startup::musicHookRows;

namespace {

// Filled when the "value" row installs. The absent class's row names this slot too, so a result of
// 41 also shows that the slot ended up leading to the host's own method.
Slot<long(Id)> previousValue;
Slot<long(Id)> previousClassValue;

// Adding one proves two things at once: the replacement ran, and the slot reached the displaced
// method, since 40 becomes 41.
long replacedValue(Id self)
{
    return previousValue(self) + 1;
}

// Doubling keeps this apart from the instance-side replacement: 5 becomes 10 here, where adding
// one would give 6.
long replacedClassValue(Id self)
{
    return previousClassValue(self) * 2;
}

// The body can stay empty because the test asks only whether the host responds to the selector.
void addedMethod(Id) { }

}

TEST(HookTable, RowsInstallInOrderAndRowsForMissingClassesInstallNothing)
{
    Class* host = Class::define("TestHostController", rootClass());
    host->setMethod("value", method<long(Id)>([](Id) { return 40L; }));
    host->setMethod("existing", method<void(Id)>([](Id) { }));
    // A message to the class itself is looked up on its metaclass, so the class-side method has to
    // be set there.
    host->metaclass()->setMethod("classValue", method<long(Id)>([](Id) { return 5L; }));
    size_t journalBefore = installedHooks().size();

    // Three of the six rows take effect. The first and fifth name a class that is not defined, and
    // the fourth adds a selector the host already has, which leaves "value", "updateImage" and
    // "classValue".
    const std::vector<HookRow> rows = {
        replace("TestAbsentClass", "value", replacedValue, previousValue),
        replace("TestHostController", "value", replacedValue, previousValue),
        add("TestHostController", "updateImage", "v@:", addedMethod),
        add("TestHostController", "existing", "v@:", addedMethod),
        add("TestAbsentClass", "updateImage", "v@:", addedMethod),
        replaceClassMethod("TestHostController", "classValue", replacedClassValue, previousClassValue),
    };
    EXPECT_EQ(installHookRows(rows), 3u);

    Id controller = send<Id>(host, "new");
    EXPECT_EQ(send<long>(controller, "value"), 41);
    EXPECT_TRUE(respondsToSelector(controller, "updateImage"));
    EXPECT_EQ(send<long>(host, "classValue"), 10);

    auto journal = installedHooks();
    // A fatal check, because the indexing below would run past the end of a shorter journal.
    ASSERT_EQ(journal.size() - journalBefore, 3u);
    // Skipped rows leave no gap, so the three installed rows sit at offsets 0, 1 and 2 in row
    // order.
    EXPECT_EQ(journal[journalBefore].selector, "value");
    EXPECT_EQ(journal[journalBefore + 1].typeEncoding, "v@:");
    EXPECT_TRUE(journal[journalBefore + 2].classSide);
}

namespace {

// "Class selector kind [encoding]", "+" before a class-side selector.
std::string rowText(const HookRow& row)
{
    std::string text = std::string(row.className) + " " + (row.classSide ? "+" : "") + row.selector;
    // Only added rows show an encoding; a replace row ends at its kind, as in "MusicTheme
    // +tintColor replace".
    if (row.kind == HookRow::Kind::Add)
        return text + " add " + row.typeEncoding;
    return text + " replace";
}

}

// Every row of the Music app's table, in the order they install: a section
// moved, two rows swapped or an added method's encoding changed shows here.
TEST(HookTable, TheMusicRowsInTheirOrderWithTheirEncodings)
{
    // "v@:" stands for a void method taking just self and the selector. "v@:B" adds one bool,
    // which goes with the colon in updateColoursAnimated:.
    const std::vector<std::string> expected = {
        "MusicNowPlayingPlaybackControlsView layoutSubviews replace",
        "MusicNowPlayingPlaybackControlsView updateColoursAnimated: add v@:B",
        "MusicNowPlayingPlaybackControlsView resetColours add v@:",
        "MusicNowPlayingViewController didRotateFromInterfaceOrientation: replace",
        "MusicNowPlayingViewController willRotateToInterfaceOrientation:duration: replace",
        "MusicNowPlayingViewController _updateForCurrentItemAnimated: replace",
        "MusicNowPlayingViewController _updateContentView:forItem: replace",
        "MusicNowPlayingViewController _createContentViewForItem:contentViewController: replace",
        "MusicNowPlayingViewController viewWillAppear: replace",
        "MusicNowPlayingViewController viewWillDisappear: replace",
        "MusicNowPlayingViewController viewDidLayoutSubviews replace",
        "MusicNowPlayingViewController _infoButtonAction: replace",
        "MusicNowPlayingViewController stationActionsViewController:didFinishAction:withObject:error: replace",
        "MusicNowPlayingViewController createViews add v@:",
        "MusicNowPlayingViewController updateMusicImage add v@:",
        "MusicNowPlayingViewController updateColours add v@:",
        "MusicNowPlayingViewController updateColoursAnimated: add v@:B",
        "MusicNowPlayingViewController createMainView add v@:",
        "MusicNowPlayingViewController createBGView add v@:",
        "MusicNowPlayingViewController removeBGView add v@:",
        "MusicNowPlayingViewController removeMainView add v@:",
        "MusicNowPlayingViewController resetColours add v@:",
        "MPURatingControl layoutSubviews replace",
        "MPURatingControl _updateImageViewsForRatingAnimated: replace",
        "MPURatingControl fixColours add v@:",
        "MPTransportButton setTintColor: replace",
        "MPTransportButton updateColours add v@:",
        "MPTransportButton resetColours add v@:",
        "MusicFlipsideTracksViewController viewWillAppear: replace",
        "MusicFlipsideTracksViewController viewWillDisappear: replace",
        "MusicFlipsideTracksViewController fixStuff add v@:",
        "MPButton initWithFrame: replace",
        "MPButton setTitleColor:forState: replace",
        "MPButton updateColours add v@:",
        "MPButton resetColours add v@:",
        "MusicNowPlayingVolumeSlider _updateTrackTintForVolumeControlAvailability replace",
        "MPUVignetteBackgroundView initWithFrame: replace",
        "MusicNowPlayingTitlesView layoutSubviews replace",
        "MusicNowPlayingTitlesView setExplicitImage: replace",
        "MPDetailSlider setMinimumTrackImage:forState: replace",
        "MPDetailSlider setMaximumTrackImage:forState: replace",
        "MusicTheme +tintColor replace",
    };
    std::vector<std::string> rows;
    for (const auto& row : musicHookRows())
        rows.push_back(rowText(row));
    EXPECT_EQ(rows, expected);
}
