/*
 * Loads the built library in child processes, over a temporary device root, and checks what its
 * load-time code leaves behind: the order of its steps, its globals, its hooks and its response to
 * a changed preferences file. A child lays out the files, sets the bundle identifier and any
 * recording hooks, and only then loads, because the initialisers run during the load. Findings
 * travel back to the parent as strings in an Observations map, and the expectations run there. A
 * separate process per case means globals and hooks from one load cannot colour the next.
 */
#include "ChildProcess.h"
#include "TemporaryDeviceRoot.h"
#include "library/core/DevicePaths.h"
#include "library/startup/LibraryInterfaceLookup.h"
#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/MainBundle.h"
#include "platform/foundation/String.h"
#include "platform/foundation/TweakLoader.h"
#include "platform/runtime/Hooking.h"
#include "platform/runtime/RootClass.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// A path as the device sees it. The tests pass it through hostPath before handing it to
// std::filesystem, or they would touch the machine's own directories.
const std::string preferencesPath = tessaline::core::preferencesFilePath;
const std::string changeNotification = tessaline::core::preferencesChangedNotification;

// Always writes three keys, which is why a successful read is expected to report a count of "3".
// The names go in unescaped, so they must not contain XML markup characters such as "<" or "&".
std::string preferencesXML(const std::string& theme, const std::string& musicTheme)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
           "<key>SelectedTheme</key><string>" + theme + "</string>"
           "<key>MusicSelectedTheme</key><string>" + musicTheme + "</string>"
           "<key>ArtworkBG</key><string>1</string></dict></plist>";
}

// A device root with the library installed as the package lays it out and the
// recording plug-in at the plug-in's path.
void installLibrary(const testing_support::TemporaryDeviceRoot& root, const std::string& systemVersion, DeviceDescription::Idiom idiom)
{
    auto folder = root.hostPath(TweakLoader::dynamicLibrariesPath);
    std::filesystem::create_directories(folder);
    // Without an overwrite option copy_file fails if the target exists, so this can run once per
    // root. It also leaves the preferences directory empty, for the tests to put what they like at
    // the file's path.
    std::filesystem::copy_file(TESSALINE_DYLIB, folder / "Tessaline.dylib");
    std::filesystem::copy_file(TESSALINE_FILTER_PLIST, folder / "Tessaline.plist");
    auto plugin = root.hostPath("/System/Library/SpringBoardPlugins/NowPlayingArtLockScreen.lockbundle/NowPlayingArtLockScreen");
    std::filesystem::create_directories(plugin.parent_path());
    std::filesystem::copy_file(ORDER_RECORDING_PLUGIN, plugin);
    std::filesystem::create_directories(root.hostPath("/var/mobile/Library/Preferences"));
    DeviceDescription device;
    device.systemVersion = systemVersion;
    device.idiom = idiom;
    device.write();
    DeviceDescription::setOverrides({});
}

// Records, in order, the moments the initialisers reach: the idiom query
// (the first step), the plug-in load, and the system-version query (the
// second initialiser).
std::string& orderLog()
{
    // Built on first use, so it is ready whenever a hook fires during a load. It belongs to the
    // process, and the children do the recording, so one case's steps do not reach the next.
    static std::string log;
    return log;
}

void recordStep(const std::string& step)
{
    // Puts a comma before every step but the first: "idiom" grows to "idiom,plugin" and then to
    // "idiom,plugin,version".
    orderLog() += (orderLog().empty() ? "" : ",") + step;
}

// Has to run before the library loads, or the queries made by the initialisers would go
// unrecorded. The two device queries log themselves through hooks; the "plugin" step arrives from
// outside as a record: message to the class defined here.
void recordOrder()
{
    Class* logClass = Class::define("TestOrderLog", rootClass());
    logClass->metaclass()->setMethod("record:", method<void(Id, std::string)>([](Id, std::string step) {
        recordStep(step);
    }));
    // currentDevice is a class method, so its hook goes on the metaclass, which is what
    // object_getClass returns for a class. The other two are instance methods and are hooked on
    // UIDevice itself.
    Class* device = object_getClass(Id::retain(objc_getClass("UIDevice")));
    // Static because the closure refers to the slot long after this function has returned; the
    // same holds for the two slots below.
    static Slot<Id(Id)> previousCurrentDevice;
    MSHookMessageEx(device, "currentDevice", std::function<Id(Id)>([](Id self) { return previousCurrentDevice(self); }), &previousCurrentDevice);
    static Slot<long(Id)> previousIdiom;
    MSHookMessageEx(objc_getClass("UIDevice"), "userInterfaceIdiom", std::function<long(Id)>([](Id self) {
        // Logged before the displaced method is called, so the entry marks when the question was
        // asked.
        recordStep("idiom");
        return previousIdiom(self);
    }), &previousIdiom);
    static Slot<Id(Id)> previousVersion;
    MSHookMessageEx(objc_getClass("UIDevice"), "systemVersion", std::function<Id(Id)>([](Id self) {
        recordStep("version");
        return previousVersion(self);
    }), &previousVersion);
}

// Turns a null reference into "nil", so an unset global can be compared as text like any other
// value.
template<typename T>
std::string textOf(const Ref<T>& global)
{
    return global ? global->description() : "nil";
}

// The globals of the library this process loaded, read through its table.
void observeGlobals(Observations& seen)
{
    // RTLD_DEFAULT searches the symbols that are globally visible in the process, so the library
    // must already be loaded that way. Throwing on a failed lookup keeps the lines below from
    // dereferencing a missing table.
    auto lookup = tessaline::lookUpLibraryInterface(RTLD_DEFAULT);
    if (!lookup.interface)
        throw std::runtime_error("the loaded library's interface: " + lookup.error);
    // The table holds pointers to the globals, not copies of them. Calling this function again
    // after a notification therefore reads the new values, and overwrites the same keys in the
    // map.
    auto& library = *lookup.interface;
    seen["deviceName"] = textOf(*library.deviceName);
    seen["isAtLeast71"] = *library.isAtLeast71 ? "true" : "false";
    seen["preferences"] = *library.preferences ? std::to_string((*library.preferences)->count()) : "nil";
    seen["selectedThemeName"] = textOf(*library.selectedThemeName);
    seen["musicSelectedThemeName"] = textOf(*library.musicSelectedThemeName);
    seen["IDNumberObject"] = *library.IDNumberObject ? "object" : "nil";
}

}

TEST(Initialisers, RunInOrderAndSetTheFamilyVersionAndPreferences)
{
    struct Case {
        std::string bundle;
        std::string systemVersion;
        DeviceDescription::Idiom idiom;
        bool withPreferences;
        std::string deviceName;
        std::string isAtLeast71;
    };
    // The versions surround the 7.1 threshold: 7.0.6 falls just below it, 7.1 sits on it and
    // counts, and 7.10 and 8.0 lie above. Both bundles appear once with a preferences file and
    // once without.
    const Case cases[] = {
        { "com.apple.springboard", "7.0.6", DeviceDescription::Idiom::Phone, false, "iPhone", "false" },
        { "com.apple.springboard", "7.10", DeviceDescription::Idiom::Pad, true, "iPad", "true" },
        { "com.apple.Music", "7.1", DeviceDescription::Idiom::Phone, true, "iPhone", "true" },
        { "com.apple.Music", "8.0", DeviceDescription::Idiom::Pad, false, "iPad", "true" },
    };
    for (auto& testCase : cases) {
        auto seen = inChildProcess([&](Observations& seen) {
            testing_support::TemporaryDeviceRoot root;
            installLibrary(root, testCase.systemVersion, testCase.idiom);
            if (testCase.withPreferences)
                root.writeFile(preferencesPath, preferencesXML("Vinyl", "Polaroid"));
            // The recording hooks and the bundle identifier both have to be in place before
            // loadTweaks, because the load is what runs the initialisers and the filter goes by
            // the identifier.
            recordOrder();
            MainBundle::setIdentifier(testCase.bundle);
            auto loaded = TweakLoader::loadTweaks();
            seen["loaded"] = loaded.empty() ? "none" : loaded.front();
            seen["order"] = orderLog();
            observeGlobals(seen);
            auto entries = FileManager::contentsOfDirectory(DarwinNotifications::folder);
            // One .fifo entry in the notifications folder is taken as the sign of a single
            // observer; none, or two, both give "no".
            seen["observing"] = std::count_if(entries.begin(), entries.end(), [](auto& name) { return name.ends_with(".fifo"); }) == 1 ? "yes" : "no";
        });
        std::string label = testCase.bundle + " " + testCase.systemVersion;
        EXPECT_EQ(seen["error"], "") << label;
        EXPECT_EQ(seen["loaded"], "Tessaline.dylib") << label;
        // The same order is expected in SpringBoard and in Music, so the plug-in load comes before
        // the version query in either process.
        EXPECT_EQ(seen["order"], "idiom,plugin,version") << label;
        EXPECT_EQ(seen["deviceName"], testCase.deviceName) << label;
        EXPECT_EQ(seen["isAtLeast71"], testCase.isAtLeast71) << label;
        EXPECT_EQ(seen["preferences"], testCase.withPreferences ? "3" : "nil") << label;
        EXPECT_EQ(seen["selectedThemeName"], testCase.withPreferences ? "Vinyl" : "nil") << label;
        EXPECT_EQ(seen["musicSelectedThemeName"], testCase.withPreferences ? "Polaroid" : "nil") << label;
        EXPECT_EQ(seen["IDNumberObject"], "object") << label;
        EXPECT_EQ(seen["observing"], "yes") << label;
    }
}

// The plug-in is loaded from inside the device root only: a link in its
// place is followed there and never out of it.
TEST(Initialisers, AnArtworkPlugInLinkedOutOfTheRootIsNotLoaded)
{
    const std::string pluginPath = "/System/Library/SpringBoardPlugins/NowPlayingArtLockScreen.lockbundle/NowPlayingArtLockScreen";
    // mkdtemp replaces the six X's in this string's own buffer, so after the check below it holds
    // the real directory name.
    std::string outside = (std::filesystem::temp_directory_path() / "tessaline-outside-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(outside.data()));
    std::string outsidePlugin = outside + "/Plugin";
    std::filesystem::copy_file(ORDER_RECORDING_PLUGIN, outsidePlugin);
    // At the top of a file system ".." stays where it is, so 32 climbs are enough for any
    // shallower folder and the surplus does no harm. The target then loses its leading slash, to
    // join on as "../../tmp/...".
    std::string climbing;
    for (int i = 0; i < 32; ++i)
        climbing += "../";
    struct Case {
        const char* what;
        std::string target;
        const char* order;
    };
    // In the first two cases only "plugin" drops out of the order: a plug-in that is not loaded
    // does not stop the version query that follows. The third target is absolute but is resolved
    // from the device root, where the file does exist.
    const Case cases[] = {
        { "a link to a file of this machine", outsidePlugin, "idiom,version" },
        { "a link climbing out of the root", climbing + outsidePlugin.substr(1), "idiom,version" },
        { "a link to a file in the root", "/var/stored/Plugin", "idiom,plugin,version" },
    };
    for (auto& testCase : cases) {
        auto seen = inChildProcess([&](Observations& seen) {
            testing_support::TemporaryDeviceRoot root;
            installLibrary(root, "7.1", DeviceDescription::Idiom::Phone);
            std::filesystem::create_directories(root.hostPath("/var/stored"));
            // Moving the plug-in does two jobs: it frees the path, since a symlink cannot be
            // created over an existing file, and it puts a real plug-in where the third case's
            // link points.
            std::filesystem::rename(root.hostPath(pluginPath), root.hostPath("/var/stored/Plugin"));
            std::filesystem::create_symlink(testCase.target, root.hostPath(pluginPath));
            recordOrder();
            MainBundle::setIdentifier("com.apple.springboard");
            TweakLoader::loadTweaks();
            seen["order"] = orderLog();
            // RTLD_NOLOAD gives a handle only if the file is already loaded, so asking does not
            // load it. This would catch a plug-in that was loaded but recorded nothing.
            seen["outside"] = dlopen(outsidePlugin.c_str(), RTLD_NOW | RTLD_NOLOAD) ? "loaded" : "not loaded";
        });
        EXPECT_EQ(seen["error"], "") << testCase.what;
        EXPECT_EQ(seen["order"], testCase.order) << testCase.what;
        EXPECT_EQ(seen["outside"], "not loaded") << testCase.what;
    }
    std::filesystem::remove_all(outside);
}

TEST(Initialisers, ADeviceThatCannotTellItsIdiomIsAPhone)
{
    auto seen = inChildProcess([](Observations& seen) {
        testing_support::TemporaryDeviceRoot root;
        // The installed description says Pad, so an answer of "iPhone" can only come from the
        // fallback and not from the description.
        installLibrary(root, "7.1", DeviceDescription::Idiom::Pad);
        // This device answers systemVersion, which the second initialiser asks for, but has no
        // userInterfaceIdiom. The missing method is the condition under test.
        Class* oldDevice = Class::define("TestOldDevice", rootClass());
        oldDevice->setMethod("systemVersion", method<Id(Id)>([](Id) { return Id(String::make("7.1")); }));
        static Slot<Id(Id)> previous;
        // Hooked on the metaclass, as currentDevice is a class method. The class pointer is
        // captured by value, so the closure does not depend on this scope.
        MSHookMessageEx(object_getClass(Id::retain(objc_getClass("UIDevice"))), "currentDevice", std::function<Id(Id)>([oldDevice](Id) {
            return send<Id>(oldDevice, "new");
        }), &previous);
        MainBundle::setIdentifier("com.apple.springboard");
        TweakLoader::loadTweaks();
        observeGlobals(seen);
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["deviceName"], "iPhone");
}

TEST(Initialisers, OtherProcessesGetNoHooksButStillLoadAndObservePreferences)
{
    auto seen = inChildProcess([](Observations& seen) {
        testing_support::TemporaryDeviceRoot root;
        installLibrary(root, "7.1", DeviceDescription::Idiom::Phone);
        root.writeFile(preferencesPath, preferencesXML("Vinyl", "Polaroid"));
        MainBundle::setIdentifier("com.apple.Preferences");
        // Counted just before the library is opened, so the difference taken later covers only
        // hooks that this load adds.
        size_t hooksBefore = installedHooks().size();
        // Not named by the filter: the library is opened directly, as another
        // tweak configuration would load it.
        auto path = root.hostPath(std::string(TweakLoader::dynamicLibrariesPath) + "/Tessaline.dylib");
        // RTLD_GLOBAL is needed because observeGlobals looks the library up through RTLD_DEFAULT.
        // dlopen runs the initialisers before it returns, so the hook count on the next line is
        // already final.
        seen["opened"] = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL) ? "yes" : "no";
        seen["hooks"] = std::to_string(installedHooks().size() - hooksBefore);
        observeGlobals(seen);
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["opened"], "yes");
    EXPECT_EQ(seen["hooks"], "0");
    EXPECT_EQ(seen["preferences"], "3");
    EXPECT_EQ(seen["selectedThemeName"], "Vinyl");
}

TEST(Preferences, TheChangeNotificationRereadsTheFileAndBadFilesReadAsNil)
{
    auto seen = inChildProcess([](Observations& seen) {
        testing_support::TemporaryDeviceRoot root;
        installLibrary(root, "7.1", DeviceDescription::Idiom::Phone);
        root.writeFile(preferencesPath, preferencesXML("Vinyl", "Polaroid"));
        MainBundle::setIdentifier("com.apple.springboard");
        TweakLoader::loadTweaks();
        auto* center = CFNotificationCenterGetDarwinNotifyCenter();

        // The file changes here but nothing is posted yet, so the reading that follows must still
        // show "Vinyl" from the load. That reading is saved under its own key, because the next
        // one overwrites "selectedThemeName".
        root.writeFile(preferencesPath, preferencesXML("Card", "Vinyl"));
        observeGlobals(seen);
        seen["beforeNotification"] = seen["selectedThemeName"];
        CFNotificationCenterPostNotification(center, changeNotification, nullptr, nullptr, true);
        // Gives the main run loop a pass in which to deliver the posted change before the globals
        // are read again.
        RunLoop::main().runFor(0);
        observeGlobals(seen);
        // Both names differ from those read at load, Vinyl and Polaroid, so "Card/Vinyl" shows
        // that the two settings were both refreshed.
        seen["afterNotification"] = seen["selectedThemeName"] + "/" + seen["musicSelectedThemeName"];

        // Four ways to be unusable. Forty characters stop inside the opening plist tag, which ends
        // at character 42. The second is the eight-byte binary plist header with three stray
        // bytes, hence the length of 11. The third is well-formed but has an array at its root
        // instead of a dictionary, and the last has no bytes at all.
        const std::pair<const char*, std::string> badFiles[] = {
            { "truncated", preferencesXML("Card", "Vinyl").substr(0, 40) },
            { "garbage", std::string("bplist00\x01\x02\x03", 11) },
            { "array", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>" },
            { "empty", "" },
        };
        for (auto& [name, contents] : badFiles) {
            root.writeFile(preferencesPath, contents);
            CFNotificationCenterPostNotification(center, changeNotification, nullptr, nullptr, true);
            RunLoop::main().runFor(0);
            observeGlobals(seen);
            // Pairs the dictionary with a value taken from it, so "nil/nil" means the theme name
            // was cleared too and did not linger from an earlier read.
            seen[std::string("bad.") + name] = seen["preferences"] + "/" + seen["selectedThemeName"];
        }
        // The regular file has to go first, because a directory cannot be created at a path that a
        // file occupies.
        std::filesystem::remove(root.hostPath(preferencesPath));
        std::filesystem::create_directory(root.hostPath(preferencesPath));
        CFNotificationCenterPostNotification(center, changeNotification, nullptr, nullptr, true);
        RunLoop::main().runFor(0);
        observeGlobals(seen);
        seen["bad.directory"] = seen["preferences"];
        // Checks that reading only reads: the directory must still be there afterwards, neither
        // removed nor replaced by a file.
        seen["untouched"] = std::filesystem::is_directory(root.hostPath(preferencesPath)) ? "yes" : "no";
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["beforeNotification"], "Vinyl") << "values change only on the notification";
    EXPECT_EQ(seen["afterNotification"], "Card/Vinyl");
    for (auto* name : { "bad.truncated", "bad.garbage", "bad.array", "bad.empty" })
        EXPECT_EQ(seen[name], "nil/nil") << name;
    EXPECT_EQ(seen["bad.directory"], "nil");
    EXPECT_EQ(seen["untouched"], "yes");
}

// Whatever stands in the preferences file's place, the load goes on: a FIFO
// that no one writes must not hold the lock screen at start, and a link is
// followed inside the device root only.
TEST(Preferences, WhatIsNotARegularFileInsideTheRootReadsAsNoPreferencesAndNeverHoldsTheLoad)
{
    std::string outside = (std::filesystem::temp_directory_path() / "tessaline-outside-XXXXXX").string();
    // mkstemp creates the file and fills in its name, but also opens it. The descriptor is closed
    // at once, since the next line opens the file again by name.
    close(mkstemp(outside.data()));
    // The contents are valid preferences, so "nil" in the last case means the link was not
    // followed, not that the file failed to parse. The temporary stream closes at the end of this
    // statement, so the data is written out before a child starts.
    std::ofstream(outside) << preferencesXML("Vinyl", "Card");
    struct Case {
        const char* what;
        // Runs in the child after installLibrary, when the preferences directory exists but the
        // file's own name is still free for a FIFO or a link.
        std::function<void(const testing_support::TemporaryDeviceRoot&)> arrange;
        const char* preferences;
    };
    // Opening a FIFO for reading normally waits until something opens it for writing, and nothing
    // here ever does. A plain open of this path would therefore never return.
    auto fifoAt = [](const testing_support::TemporaryDeviceRoot& root, const std::string& devicePath) {
        std::filesystem::create_directories(root.hostPath(devicePath).parent_path());
        mkfifo(root.hostPath(devicePath).c_str(), 0600);
    };
    // The target is stored as given, without hostPath. "fifo" resolves beside the link, while
    // "/var/fifo" leads to the right place only if the reader resolves it from the device root.
    auto linkTo = [](const testing_support::TemporaryDeviceRoot& root, const std::string& target) {
        std::filesystem::create_symlink(target, root.hostPath(preferencesPath));
    };
    // The fourth case is the one that must succeed: it shows that links are followed inside the
    // root, so the "nil" of the others is not simply a refusal of links.
    const Case cases[] = {
        { "a FIFO", [&](auto& root) { fifoAt(root, preferencesPath); }, "nil" },
        { "a link to a FIFO beside it", [&](auto& root) { fifoAt(root, "/var/mobile/Library/Preferences/fifo"); linkTo(root, "fifo"); }, "nil" },
        { "an absolute link to a FIFO in the root", [&](auto& root) { fifoAt(root, "/var/fifo"); linkTo(root, "/var/fifo"); }, "nil" },
        { "an absolute link to a file in the root", [&](auto& root) { root.writeFile("/var/stored.plist", preferencesXML("Vinyl", "Card")); linkTo(root, "/var/stored.plist"); }, "3" },
        { "an absolute link to a file of this machine", [&](auto& root) { linkTo(root, outside); }, "nil" },
    };
    for (auto& testCase : cases) {
        auto seen = inChildProcess([&](Observations& seen) {
            testing_support::TemporaryDeviceRoot root;
            installLibrary(root, "7.1", DeviceDescription::Idiom::Phone);
            testCase.arrange(root);
            MainBundle::setIdentifier("com.apple.springboard");
            auto loaded = TweakLoader::loadTweaks();
            // Reached only once loadTweaks has returned, so a load stuck on a FIFO could not
            // report the library's name.
            seen["loaded"] = loaded.empty() ? "none" : loaded.front();
            observeGlobals(seen);
        }, std::chrono::seconds(20));
        EXPECT_EQ(seen["error"], "") << testCase.what;
        EXPECT_EQ(seen["loaded"], "Tessaline.dylib") << testCase.what;
        EXPECT_EQ(seen["preferences"], testCase.preferences) << testCase.what;
    }
    std::filesystem::remove(outside);
}
