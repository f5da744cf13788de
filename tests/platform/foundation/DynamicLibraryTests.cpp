// Libraries of the device root are loaded only from inside it: a link in the
// file's place, planted before or after the path was placed, is never
// followed out of it.
#include "ChildProcess.h"
#include "TemporaryDeviceRoot.h"
#include "platform/foundation/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace platform;

namespace {

constexpr const char* library = "/Library/MobileSubstrate/DynamicLibraries/Tweak.dylib";

// A copy of the marker tweak in a folder of this machine outside the root:
// a file of its own, so whether this very copy was loaded is known by asking
// the loader without loading it.
class OutsideLibrary {
public:
    OutsideLibrary()
    {
        std::string pattern = (fs::temp_directory_path() / "tessaline-outside-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_folder = pattern;
        fs::copy_file(MARKER_TWEAK_PATH, path());
    }
    ~OutsideLibrary()
    {
        std::error_code error;
        fs::remove_all(m_folder, error);
    }
    fs::path path() const { return m_folder / "Outside.dylib"; }
    // Climbs from the library's folder in the root to the machine's "/".
    std::string climbingPath() const
    {
        std::string up;
        for (int i = 0; i < 32; ++i)
            up += "../";
        return up + path().relative_path().string();
    }

private:
    fs::path m_folder;
};

bool isLoaded(const fs::path& file)
{
    return dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD) != nullptr;
}

}

// Each case loads in a child of its own, with a time limit: what one loads
// stays loaded, and a FIFO must not be waited on.
TEST(DynamicLibrary, LoadsOnlyRegularFilesOfTheRoot)
{
    testing_support::TemporaryDeviceRoot root;
    OutsideLibrary outside;
    auto place = [&](const std::function<void(const fs::path&)>& arrange) {
        auto path = root.hostPath(library);
        fs::remove_all(path);
        fs::create_directories(path.parent_path());
        arrange(path);
    };
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> arrange;
        bool loads;
    };
    const Case cases[] = {
        { "a library", [](auto& path) { fs::copy_file(MARKER_TWEAK_PATH, path); }, true },
        { "a link to a library elsewhere in the root", [&](auto& path) {
            fs::create_directories(root.hostPath("/var/stored"));
            fs::copy_file(MARKER_TWEAK_PATH, root.hostPath("/var/stored/Tweak.dylib"));
            fs::create_symlink("/var/stored/Tweak.dylib", path);
        }, true },
        { "a link to a library of this machine", [&](auto& path) { fs::create_symlink(outside.path(), path); }, false },
        { "a link climbing out of the root to it", [&](auto& path) { fs::create_symlink(outside.climbingPath(), path); }, false },
        { "a FIFO", [](auto& path) { mkfifo(path.c_str(), 0600); }, false },
        { "a folder", [](auto& path) { fs::create_directory(path); }, false },
        { "nothing", [](auto&) {}, false },
    };
    for (auto& c : cases) {
        place(c.arrange);
        auto outcome = testing_support::runInChildProcess([&] {
            auto opened = DynamicLibrary::open(library, RTLD_NOW);
            if (isLoaded(outside.path()))
                return 2;
            return (opened.handle != nullptr) == c.loads && opened.error.empty() == c.loads ? 0 : 1;
        }, std::chrono::seconds(20));
        EXPECT_TRUE(outcome.finished) << c.what << ": waited";
        EXPECT_EQ(outcome.exitCode, 0) << c.what;
    }
    EXPECT_EQ(DynamicLibrary::open("relative/Tweak.dylib", RTLD_NOW).error, "not a device path");
}

// The file is placed, then a link to a library outside the root is put in its
// place before the load: a load by the placed path would follow it.
TEST(DynamicLibrary, ALinkPlantedAfterThePathWasPlacedIsNotFollowed)
{
    testing_support::TemporaryDeviceRoot root;
    OutsideLibrary outside;
    fs::create_directories(root.hostPath(library).parent_path());
    fs::copy_file(MARKER_TWEAK_PATH, root.hostPath(library));
    auto outcome = testing_support::runInChildProcess([&] {
        auto location = DevicePath::locate(library);
        if (!location)
            return 3;
        fs::remove(root.hostPath(library));
        fs::create_symlink(outside.path(), root.hostPath(library));
        auto opened = DynamicLibrary::open(*location, RTLD_NOW);
        if (isLoaded(outside.path()))
            return 2;
        return !opened.handle && opened.error == "a link was put in its place" ? 0 : 1;
    });
    EXPECT_EQ(outcome.exitCode, 0);
}

// The loader knows each library by the descriptor path it was loaded through
// too; another file loaded later must not be taken for it.
TEST(DynamicLibrary, EachFileLoadsAsItself)
{
    testing_support::TemporaryDeviceRoot root;
    const std::string first = "/Library/First.dylib";
    const std::string second = "/Library/Second.dylib";
    fs::create_directories(root.hostPath("/Library"));
    fs::copy_file(MARKER_TWEAK_PATH, root.hostPath(first));
    fs::copy_file(MARKER_TWEAK_PATH, root.hostPath(second));
    auto outcome = testing_support::runInChildProcess([&] {
        void* firstHandle = DynamicLibrary::open(first, RTLD_NOW).handle;
        void* again = DynamicLibrary::open(first, RTLD_NOW).handle;
        void* secondHandle = DynamicLibrary::open(second, RTLD_NOW).handle;
        if (!firstHandle || again != firstHandle || !secondHandle)
            return 1;
        return secondHandle != firstHandle && isLoaded(root.hostPath(second)) ? 0 : 2;
    });
    EXPECT_EQ(outcome.exitCode, 0);
}
