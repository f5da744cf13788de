// The lock-screen process as the tweaks meet it: its screen's structure, the
// order in which it calls what the tweaks hook, and how the now-playing
// plug-in gets into the process.
#include "ChildProcess.h"
#include "LockScreenInstallation.h"

#include "hosts/drivers/LockScreenDriver.h"
#include "hosts/springboard/LockScreenView.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "platform/render/ViewTreeDump.h"
#include "platform/runtime/Hooking.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/StatusBar.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace platform;
using testing_support::installLockScreenProcess;
using testing_support::LockScreenInstallation;
namespace Driver = springboard::LockScreenDriver;

namespace {

// The values are matched by the texts the tests look for: 62 seconds elapsed reads "1:02", and 214
// - 62 = 152 seconds remaining reads "-2:32". The explicit flag is what puts the badge view on the
// screen. The identifier is the only part a caller chooses.
springboard::Track demoTrack(int64_t identifier)
{
    return { .artworkData = std::nullopt, .uniqueIdentifier = identifier, .title = "Northern Lights", .artist = "Aurora Fields", .album = "Polar Nights",
        .duration = 214, .elapsed = 62, .isExplicit = true };
}

bool pluginIsLoaded()
{
    // RTLD_NOLOAD makes dlopen answer only for a library that is already in the process, so asking
    // does not itself load the plug-in and spoil the answer. A path that does not resolve counts
    // as not loaded.
    auto path = DevicePath::resolve(testing_support::nowPlayingPluginPath);
    return path && dlopen(path->c_str(), RTLD_NOW | RTLD_NOLOAD);
}

// Observations travel from the child process as text, so conditions are turned into words before
// they are stored.
std::string yesNo(bool value)
{
    return value ? "yes" : "no";
}

// Where each text first appears in the dump; npos when it does not.
size_t at(const std::string& dump, const std::string& text)
{
    return dump.find(text);
}

class LockScreenHost : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so every test installs into a device root of
    // its own.
    testing_support::TemporaryDeviceRoot m_root;
};

TEST_F(LockScreenHost, StockScreenWithMusicHoldsEveryPartUnderItsName)
{
    installLockScreenProcess(m_root, { .tessaline = false });
    auto seen = inChildProcess([](Observations& observations) {
        // Boots without tweaks, so what the dump shows is the host's own screen.
        Driver::boot({ .loadTweaks = false });
        Driver::lock();
        Driver::play(demoTrack(7));
        Driver::runFor(Driver::settleTime);
        std::string dump = ViewTreeDump::screenJson();
        // The search text includes the key and both quotation marks, so "slider" is not satisfied
        // by "_slider" nor the other way round. Each role becomes an observation of its own, and a
        // failure names the part that is missing.
        for (const char* role : { "statusBar", "_foregroundView", "_pluginView", "_pluginOverlayView", "dateView", "mediaControlsView",
                 "trackInformationView", "timeInformationView", "transportControlsView", "volumeView", "artworkView",
                 "_currentTimeLabel", "_remainingTimeLabel", "_slider", "slider", "_thumbView", "_maxTrackView", "_minTrackView",
                 "_explicitImageView", "cameraGrabberView", "topGrabberView", "bottomGrabberView" })
            observations[role] = yesNo(dump.find(std::string("\"role\": \"") + role + "\"") != std::string::npos);
        // Back to front: the wallpaper, the lock screen, the status bar.
        size_t wallpaper = at(dump, "\"class\": \"_SBWallpaperWindow\"");
        size_t lock = at(dump, "\"class\": \"SBLockScreenWindow\"");
        size_t statusBar = at(dump, "\"class\": \"UIStatusBar\"");
        // find() gives npos, the largest size_t, for a missing class. A missing wallpaper or lock
        // screen therefore fails one of the "less than" tests by itself; only the status bar, last
        // in the chain, needs its own check.
        observations["order"] = yesNo(wallpaper < lock && lock < statusBar && statusBar != std::string::npos);
        observations["controlCentre"] = yesNo(at(dump, "SBControlCenterWindow") != std::string::npos);
        observations["titles"] = yesNo(at(dump, "\"text\": \"Northern Lights\"") != std::string::npos && at(dump, "\"text\": \"Aurora Fields \u2014 Polar Nights\"") != std::string::npos);
        // Both follow from demoTrack(): 62 seconds is 1:02, and the 152 seconds left are 2:32 with
        // a minus sign. They hold after the settling time because the expected elapsed text is
        // still the one delivered with the track.
        observations["times"] = yesNo(at(dump, "\"text\": \"1:02\"") != std::string::npos && at(dump, "\"text\": \"-2:32\"") != std::string::npos);
        observations["statusBarColour"] = yesNo(at(dump, "\"foregroundColor\": \"#ffffffff\"") != std::string::npos);
    });
    EXPECT_EQ(seen["error"], "");
    // Goes through whatever the child stored, so a new observation in this test must be worded so
    // that "yes" is the passing answer; controlCentre is the one exception. The error entry is
    // skipped because it is empty on success and was checked above.
    for (auto& [name, value] : seen.all()) {
        if (name != "error") {
            EXPECT_EQ(value, name == "controlCentre" ? "no" : "yes") << name;
        }
    }
}

TEST_F(LockScreenHost, WithoutMusicThereIsNoPluginAndTheControlsAreFadedOut)
{
    installLockScreenProcess(m_root, { .tessaline = false });
    auto seen = inChildProcess([](Observations& observations) {
        Driver::boot({ .loadTweaks = false });
        Driver::lock();
        Driver::runFor(Driver::settleTime);
        auto view = Driver::lockScreenView();
        // Read by variable name, as a tweak would reach it; a nil variable becomes "no".
        observations["plugin"] = yesNo(bool(ivarNamed(Id(view), "_pluginView")));
        // std::to_string writes a double with six decimals, so a finished fade compares as exactly
        // "0.000000". The settling time before it is what lets the value come to rest.
        observations["controlsAlpha"] = std::to_string(view->mediaControlsView()->alpha());
        Driver::play(demoTrack(1));
        // No runFor() stands between play() and this line, so the plug-in view has to be in place
        // by the time play() returns. The same goes for its removal by stopMusic() below.
        observations["pluginWithMusic"] = yesNo(bool(ivarNamed(Id(view), "_pluginView")));
        Driver::stopMusic();
        observations["pluginAfterMusic"] = yesNo(bool(ivarNamed(Id(view), "_pluginView")));
    });
    EXPECT_EQ(seen["plugin"], "no");
    EXPECT_EQ(seen["controlsAlpha"], "0.000000");
    EXPECT_EQ(seen["pluginWithMusic"], "yes");
    EXPECT_EQ(seen["pluginAfterMusic"], "no");
    EXPECT_EQ(seen["error"], "");
}

// Records each message the host sends to the selectors the tweaks hook, as
// a tweak installed after start would see them, first occurrences only.
struct CallRecorder {
    std::vector<std::string> calls;
    // Repeats are dropped over the whole run, not per step: a layoutSubviews already logged while
    // locking does not show up again after the next mark, even if a new track causes another one.
    // This keeps the expected text independent of how many frames were run.
    void record(const std::string& call)
    {
        // Step marks ("|") always; calls the first time.
        if (call == "|" || std::find(calls.begin(), calls.end(), call) == calls.end())
            calls.push_back(call);
    }
    std::string joined() const
    {
        std::string text;
        for (auto& call : calls)
            text += (text.empty() ? "" : " ") + call;
        return text;
    }
};
// Global so that hooks on different classes write into one sequence. It is filled and joined
// inside the child process; the parent's copy stays empty.
CallRecorder recorder;

// Hooks a method that returns nothing. Args lists the method's parameters after self and must
// match its signature, because the original is called through a slot of that same type:
// "lockUIFromSource:withOptions:" needs <long, Id>, and a method without parameters needs <>.
template<typename... Args>
void recordCalls(const char* className, const char* selector)
{
    // There is one map per list of argument types, and its entries do not move when others are
    // added, so the reference held by a hook stays valid. The class name is part of the key
    // because several classes here are watched for the same layoutSubviews selector.
    static std::map<std::string, Slot<void(Id, Args...)>> slots;
    std::string name = std::string(className) + "." + selector;
    auto& slot = slots[name];
    MSHookMessageEx(objc_getClass(className), selector, std::function<void(Id, Args...)>([name, &slot](Id self, Args... args) {
        // Logged before the original runs, so a caller stands ahead of the methods it calls.
        recorder.record(name);
        slot(self, args...);
    }), &slot);
}

// The counterpart of recordCalls() for methods that take nothing and return a value. The
// original's answer is handed back unchanged, so the host goes on as if it were not watched.
template<typename R>
void recordQuery(const char* className, const char* selector)
{
    static std::map<std::string, Slot<R(Id)>> slots;
    std::string name = std::string(className) + "." + selector;
    auto& slot = slots[name];
    MSHookMessageEx(objc_getClass(className), selector, std::function<R(Id)>([name, &slot](Id self) {
        recorder.record(name);
        return slot(self);
    }), &slot);
}

TEST_F(LockScreenHost, CallsWhatTheTweaksHookInTheDevicesOrder)
{
    installLockScreenProcess(m_root, { .tessaline = false });
    auto seen = inChildProcess([](Observations& observations) {
        Driver::boot({ .loadTweaks = false });
        // Loads the plug-in so that its classes can be watched too.
        dlopen(DevicePath::resolve(testing_support::nowPlayingPluginPath)->c_str(), RTLD_NOW);
        // The hooks are set after the boot and the plug-in's loading, when the classes can be
        // looked up, and before the lock, whose calls are the first to be checked. The order of
        // these lines has no effect on the expected text, which follows the order of the calls.
        recordCalls<long, Id>("SBLockScreenManager", "lockUIFromSource:withOptions:");
        recordCalls<long, Id>("SBLockScreenManager", "unlockUIFromSource:withOptions:");
        recordCalls<>("SBLockScreenViewController", "activate");
        recordCalls<>("SBLockScreenViewController", "deactivate");
        recordCalls<>("SBLockScreenView", "_updateStatusBarLegibility");
        recordQuery<Id>("SBLockScreenView", "_effectiveStatusBarColor");
        recordCalls<>("SBLockScreenView", "layoutSubviews");
        recordQuery<double>("SBLockScreenView", "_mediaControlsY");
        recordCalls<Id>("SBMediaController", "setNowPlayingInfo:");
        recordCalls<>("NowPlayingArtPluginController", "loadView");
        recordCalls<bool>("NowPlayingArtPluginController", "viewWillAppear:");
        recordCalls<bool>("NowPlayingArtPluginController", "viewWillDisappear:");
        recordCalls<Id>("SBLockScreenPlugin", "setOverlay:");
        recordCalls<>("_NowPlayingArtView", "layoutSubviews");
        recordCalls<Id, Id>("MPUTransportControlsView", "_setImage:forButton:");
        recordCalls<>("MPUTransportControlsView", "_updateTransportControlButtons");
        recordCalls<Id>("MPUNowPlayingTitlesView", "setExplicitImage:");
        recordCalls<>("MPUNowPlayingTitlesView", "layoutSubviews");
        Driver::lock();
        // Locking only marks the views for layout; the display passes in this tenth of a second,
        // about six frames of 1/60 s, produce the layout entries that must come before the mark.
        Driver::runFor(0.1);
        recorder.record("|");
        Driver::play(demoTrack(3));
        Driver::runFor(0.1);
        recorder.record("|");
        Driver::unlock();
        // Joined straight after the unlock with no time run in between, so the last step holds
        // only what unlocking calls directly.
        observations["calls"] = recorder.joined();
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["calls"],
        // Locking: the lock screen's view is made (its media controls set
        // their badge and buttons), activated (the status bar asks its
        // colour), then laid out by the next display pass.
        "SBLockScreenManager.lockUIFromSource:withOptions: "
        "MPUNowPlayingTitlesView.setExplicitImage: "
        "MPUTransportControlsView._updateTransportControlButtons MPUTransportControlsView._setImage:forButton: "
        "SBLockScreenViewController.activate SBLockScreenView._updateStatusBarLegibility SBLockScreenView._effectiveStatusBarColor "
        "SBLockScreenView.layoutSubviews SBLockScreenView._mediaControlsY MPUNowPlayingTitlesView.layoutSubviews | "
        // A track: the information arrives, the plug-in loads its view, is
        // told it will appear and is offered its overlay, then everything is
        // laid out.
        "SBMediaController.setNowPlayingInfo: NowPlayingArtPluginController.loadView NowPlayingArtPluginController.viewWillAppear: "
        "SBLockScreenPlugin.setOverlay: _NowPlayingArtView.layoutSubviews | "
        // Unlocking: the controller goes, taking the plug-in with it.
        "SBLockScreenManager.unlockUIFromSource:withOptions: SBLockScreenViewController.deactivate NowPlayingArtPluginController.viewWillDisappear:");
}

TEST_F(LockScreenHost, ThePluginIsLoadedByTheLibrarysInitialiserAndOtherwiseOnlyWhenFirstShown)
{
    // The default options include the library, unlike in the other tests here, which turn it off.
    installLockScreenProcess(m_root);
    auto withLibrary = inChildProcess([](Observations& observations) {
        auto loaded = Driver::boot();
        observations["tweaks"] = loaded.empty() ? "" : loaded.front();
        // Nothing has been locked or played yet, so a plug-in found here can only have come in
        // during the boot. The library must be loaded and both of its classes registered.
        observations["afterBoot"] = yesNo(pluginIsLoaded() && objc_getClass("NowPlayingArtPluginController") && objc_getClass("_NowPlayingArtView"));
    });
    EXPECT_EQ(withLibrary["tweaks"], "Tessaline.dylib") << withLibrary["error"];
    EXPECT_EQ(withLibrary["afterBoot"], "yes");

    // A second child, because a process boots only once and a plug-in loaded by the first run
    // would still be there. The installation is the same one; only loading the tweaks is turned
    // off.
    auto stock = inChildProcess([](Observations& observations) {
        Driver::boot({ .loadTweaks = false });
        // Joined with "or" where the check above uses "and": here either sign of the plug-in is
        // enough to fail the expected "no".
        observations["afterBoot"] = yesNo(pluginIsLoaded() || objc_getClass("NowPlayingArtPluginController"));
        Driver::lock();
        // Asked between locking and playing to tell the two apart: the lock screen alone must not
        // bring the plug-in in, the first track must.
        observations["afterLock"] = yesNo(pluginIsLoaded());
        Driver::play(demoTrack(1));
        observations["withMusic"] = yesNo(pluginIsLoaded());
    });
    EXPECT_EQ(stock["afterBoot"], "no") << stock["error"];
    EXPECT_EQ(stock["afterLock"], "no");
    EXPECT_EQ(stock["withMusic"], "yes");
}

TEST_F(LockScreenHost, WithoutThePluginBundleTheControlsStillShow)
{
    installLockScreenProcess(m_root, { .plugin = false, .tessaline = false });
    auto seen = inChildProcess([](Observations& observations) {
        Driver::boot({ .loadTweaks = false });
        Driver::lock();
        Driver::play(demoTrack(1));
        Driver::runFor(Driver::settleTime);
        auto view = Driver::lockScreenView();
        observations["plugin"] = yesNo(bool(ivarNamed(Id(view), "_pluginView")));
        // The value is 0 without music and must reach 1 here, which shows that the controls fade
        // in because of the track and do not wait for a plug-in view.
        observations["controlsAlpha"] = std::to_string(view->mediaControlsView()->alpha());
    });
    EXPECT_EQ(seen["plugin"], "no") << seen["error"];
    EXPECT_EQ(seen["controlsAlpha"], "1.000000");
}

TEST_F(LockScreenHost, InformationOfWrongTypesIsShownAsNothingWithoutFailing)
{
    installLockScreenProcess(m_root, { .tessaline = false });
    auto seen = inChildProcess([](Observations& observations) {
        Driver::boot({ .loadTweaks = false });
        Driver::lock();
        // First the whole message has the wrong type: a string in place of the dictionary. It must
        // count as no music, so no plug-in view is made.
        Driver::deliverNowPlayingInfo(String::make("not a dictionary"));
        observations["stringInfo"] = yesNo(bool(ivarNamed(Id(Driver::lockScreenView()), "_pluginView")));
        // Then a valid dictionary with three values swapped for wrong types, the others left as
        // they were, so the host still sees a track and has to cope with each bad value on its
        // own.
        auto info = Driver::nowPlayingInfo(demoTrack(1));
        info->setObject("artworkData", Number::make(12));
        info->setObject("title", Number::make(3));
        info->setObject("duration", String::make("long"));
        Driver::deliverNowPlayingInfo(info);
        Driver::runFor(Driver::settleTime);
        std::string dump = ViewTreeDump::screenJson();
        // The artwork view and the title label must both be in the tree although neither was given
        // a usable value.
        observations["placeholder"] = yesNo(at(dump, "\"role\": \"artworkView\"") != std::string::npos);
        observations["emptyTitle"] = yesNo(at(dump, "\"role\": \"_titleLabel\"") != std::string::npos);
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["stringInfo"], "no");
    EXPECT_EQ(seen["placeholder"], "yes");
    EXPECT_EQ(seen["emptyTitle"], "yes");
}

TEST_F(LockScreenHost, CanBeBuiltWithoutAVariableThatOthersReadByName)
{
    installLockScreenProcess(m_root, { .tessaline = false });
    auto seen = inChildProcess([](Observations& observations) {
        // The omissions are written as "Class._variable" and handed to the boot, since an
        // Objective-C class takes no further instance variables once it is registered.
        Driver::boot({ .loadTweaks = false, .withoutIvars = { "SBLockScreenView._foregroundView", "MPUNowPlayingTitlesView._explicitImageView" } });
        observations["foreground"] = class_getInstanceVariable(objc_getClass("SBLockScreenView"), "_foregroundView") ? "declared" : "absent";
        observations["badge"] = class_getInstanceVariable(objc_getClass("MPUNowPlayingTitlesView"), "_explicitImageView") ? "declared" : "absent";
        // The control case: this variable was not listed, so it must still be declared, on the
        // same class that lost _foregroundView.
        observations["plugin"] = class_getInstanceVariable(objc_getClass("SBLockScreenView"), "_pluginView") ? "declared" : "absent";
        Driver::lock();
        Driver::play(demoTrack(2));
        Driver::runFor(Driver::settleTime);
        // The date view stands for the rest of the screen: it must still be shown after a lock and
        // a track, although the class lacks the variable.
        observations["dateView"] = ViewTreeDump::screenJson().find("\"role\": \"dateView\"") != std::string::npos ? "shown" : "missing";
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["foreground"], "absent");
    EXPECT_EQ(seen["badge"], "absent");
    EXPECT_EQ(seen["plugin"], "declared");
    EXPECT_EQ(seen["dateView"], "shown");
}

TEST_F(LockScreenHost, TimePassesOnlyOnTheVirtualClockWithADisplayPassEachFrame)
{
    installLockScreenProcess(m_root, { .tessaline = false });
    auto seen = inChildProcess([](Observations& observations) {
        Driver::boot({ .loadTweaks = false });
        Driver::lock();
        // The start is read after locking, so time that boot() or lock() may have used does not
        // count towards the elapsed total.
        double start = RunLoop::main().now();
        bool fired = false;
        // Due at 0.1 s. The two runs below end at 0.05 s and 0.11 s, one on each side of it, so
        // the callback must be pending after the first and done after the second.
        RunLoop::main().schedule(0.1, [&] { fired = true; });
        Driver::runFor(0.05);
        observations["early"] = yesNo(fired);
        Driver::runFor(0.06);
        observations["due"] = yesNo(fired);
        // 0.05 + 0.06 gives exactly "0.110000" to six decimals, which a clock that also counted
        // real time could not be relied on to give.
        observations["elapsed"] = std::to_string(RunLoop::main().now() - start);
        // A change made between frames is laid out by the next frame.
        auto view = Driver::lockScreenView();
        view->setNeedsLayout();
        // One frame at 60 per second, the shortest run that must include a display pass.
        Driver::runFor(1.0 / 60);
        observations["laidOut"] = yesNo(!view->needsLayout());
    });
    EXPECT_EQ(seen["early"], "no") << seen["error"];
    EXPECT_EQ(seen["due"], "yes");
    EXPECT_EQ(seen["elapsed"], "0.110000");
    EXPECT_EQ(seen["laidOut"], "yes");
}

}
