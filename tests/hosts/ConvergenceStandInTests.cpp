// The lock-screen replacement's stand-in, as the library meets it: its
// classes and window when it is installed and on, the moments it calls the
// four methods the library hooks, and nothing when its switch is off.
#include "ChildProcess.h"
#include "LockScreenInstallation.h"

#include "hosts/drivers/LockScreenDriver.h"
#include "platform/render/ViewTreeDump.h"
#include "platform/runtime/Hooking.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::installLockScreenProcess;
namespace Driver = springboard::LockScreenDriver;

namespace {

// The order log the watchers below append to. The test body runs in a child process, so the
// entries exist only in the child's copy: the string has to be built there with joined() and
// carried back through the observations.
std::vector<std::string> calls;

// Hooks a one-argument method so that a call is logged and then passed on to the original.
// Argument has to match the method's own parameter type, since the hook and the slot are both
// built from it.
template<typename Argument>
void watch(const char* className, const char* selector)
{
    // Static because the installed hook keeps a reference to its slot long after this function
    // returns; std::map leaves existing entries in place when more are added, so the reference
    // stays good. The key is the selector alone, so within one argument type a selector can be
    // watched on one class only.
    static std::map<std::string, Slot<void(Id, Argument)>> slots;
    std::string name = selector;
    auto& slot = slots[name];
    MSHookMessageEx(objc_getClass(className), selector, std::function<void(Id, Argument)>([name, &slot](Id self, Argument argument) {
        // A number is part of what is checked, so it joins the name: state 1 is logged as
        // "changedPlaybackState:1". Objects are logged by selector alone.
        if constexpr (std::is_same_v<Argument, long>)
            calls.push_back(name + std::to_string(argument));
        else
            calls.push_back(name);
        // The original runs after the entry is made, so calls it makes itself are listed behind
        // it.
        slot(self, argument);
    }), &slot);
}

void watchShowMusicView()
{
    // This selector takes no argument, which watch() cannot express, so it has a hook and a static
    // slot of its own.
    static Slot<void(Id)> slot;
    MSHookMessageEx(objc_getClass("CVLockController"), "showMusicView", std::function<void(Id)>([](Id self) {
        calls.push_back("showMusicView");
        slot(self);
    }), &slot);
}

std::string joined()
{
    std::string text;
    for (auto& call : calls)
        text += (text.empty() ? "" : " ") + call;
    return text;
}

springboard::Track track(int64_t identifier)
{
    return { .artworkData = std::nullopt, .uniqueIdentifier = identifier, .title = "Title", .artist = "Artist", .album = "Album", .duration = 200, .elapsed = 10,
        .isExplicit = false };
}

class ConvergenceStandIn : public ::testing::Test {
protected:
    testing_support::TemporaryDeviceRoot m_root;
};

TEST_F(ConvergenceStandIn, WhenOnItsWindowCoversTheLockScreenAndItCallsWhatTheLibraryHooks)
{
    installLockScreenProcess(m_root, { .tessaline = false, .convergence = true });
    auto seen = inChildProcess([](Observations& observations) {
        auto loaded = Driver::boot();
        observations["tweaks"] = loaded.empty() ? "" : loaded.front();
        observations["enabled"] = send<bool>(objc_getClass("CVResources"), "lockScreenEnabled") ? "yes" : "no";
        // The watchers go in after the boot, when the classes can be looked up, and before the
        // lock, whose own changedPlaybackState:0 is the first expected entry.
        watch<long>("CVLockTimeContainerView", "changedPlaybackState:");
        watch<Id>("CVLockTimeContainerView", "updateMusicDataWithDictionary:");
        watch<Id>("CVLockController", "didRecieveNewNotificationWithBulletin:");
        watchShowMusicView();
        Driver::lock();
        Driver::runFor(0.1);
        // Marks the end of a step, so the expected string shows which driver call caused which
        // entries.
        calls.push_back("|");
        Driver::play(track(1));
        calls.push_back("|");
        Driver::pause();
        calls.push_back("|");
        Driver::deliverNotification("Messages", "Hello");
        observations["calls"] = joined();
        Id window = send<Id>(objc_getClass("CVAPI"), "mainWindow");
        // A part that comes back as nil adds nothing, so the expected text names exactly the parts
        // that exist.
        observations["parts"] = std::string(send<Id>(window, "background") ? "background " : "") + (send<Id>(window, "blurredBackground") ? "blurredBackground " : "")
            + (send<Id>(window, "artwork") ? "artwork " : "") + (send<Id>(objc_getClass("CVAPI"), "mainScrollView") ? "scrollView" : "");
        std::string dump = ViewTreeDump::screenJson();
        size_t lock = dump.find("\"class\": \"SBLockScreenWindow\"");
        size_t replacement = dump.find("\"class\": \"CVLockWindow\"");
        // The dump lists windows back to front, so a later position means nearer the viewer. A
        // missing replacement gives npos, which is larger than any position and would pass the
        // comparison alone, hence the second test.
        observations["onTop"] = lock < replacement && replacement != std::string::npos ? "yes" : "no";
        Driver::unlock();
        // The window was fetched before the unlock and is asked again here: it must still exist
        // and be hidden.
        observations["hiddenAfterUnlock"] = cast<View>(window)->isHidden() ? "yes" : "no";
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["tweaks"], "Convergence.dylib");
    EXPECT_EQ(seen["enabled"], "yes");
    EXPECT_EQ(seen["calls"],
        "changedPlaybackState:0 | changedPlaybackState:1 showMusicView updateMusicDataWithDictionary: | "
        "changedPlaybackState:0 | didRecieveNewNotificationWithBulletin:");
    EXPECT_EQ(seen["parts"], "background blurredBackground artwork scrollView");
    EXPECT_EQ(seen["onTop"], "yes");
    EXPECT_EQ(seen["hiddenAfterUnlock"], "yes");
}

TEST_F(ConvergenceStandIn, WithItsSwitchOffItStaysOutOfTheWay)
{
    installLockScreenProcess(m_root, { .tessaline = false, .convergence = true, .convergenceEnabled = false });
    auto seen = inChildProcess([](Observations& observations) {
        Driver::boot();
        observations["enabled"] = send<bool>(objc_getClass("CVResources"), "lockScreenEnabled") ? "yes" : "no";
        watch<Id>("CVLockTimeContainerView", "updateMusicDataWithDictionary:");
        Driver::lock();
        Driver::play(track(1));
        // Gives late work time to happen, so that an empty log means the hook was not called at
        // all during the scenario.
        Driver::runFor(Driver::settleTime);
        observations["calls"] = joined();
        observations["window"] = ViewTreeDump::screenJson().find("CVLockWindow") == std::string::npos ? "none" : "shown";
    });
    EXPECT_EQ(seen["enabled"], "no") << seen["error"];
    EXPECT_EQ(seen["calls"], "");
    EXPECT_EQ(seen["window"], "none");
}

}
