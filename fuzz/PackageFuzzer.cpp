// A device package's data archive as `new-root --package` takes it: read into
// its members, checked, and, when accepted, installed into a scratch device
// root. Any bytes are refused with a reason or installed whole, never a crash
// or undefined behaviour; an install writes nothing outside the root, and the
// root then holds the package's folders and files and nothing else: no link,
// no special file, no temporary left behind, every file with the contents of
// the last member of its path.
#include "FuzzCheck.h"
#include "FuzzTarget.h"

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "sim/DebianPackage.h"
#include "sim/Verb.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The scratch root is the only entry of a folder of its own, so that
// anything written beside it shows.
struct ScratchPlace {
    fs::path folder;
    fs::path root;

    ScratchPlace()
        : folder(fs::temp_directory_path() / ("tessaline-fuzz-package-" + std::to_string(getpid())))
        , root(folder / "root")
    {
        fs::remove_all(folder);
        fs::create_directories(root);
        platform::DevicePath::setRoot(root);
    }

    // Empties the root, whatever permissions the last install left on it.
    void clear() const
    {
        for (auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_symlink() && entry.is_directory())
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        }
        for (auto& entry : fs::directory_iterator(root))
            fs::remove_all(entry.path());
    }
};

const ScratchPlace& scratch()
{
    static ScratchPlace* place = [] {
        auto* made = new ScratchPlace;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(scratch().folder, ignored);
        });
        return made;
    }();
    return *place;
}

std::string devicePathOf(const fs::path& place, const fs::path& root)
{
    return "/" + place.lexically_relative(root).string();
}

void checkInstalled(const sim::DebianPackage& package, const ScratchPlace& place)
{
    std::set<std::string> folders;
    std::map<std::string, std::string_view> files;
    for (size_t i = 0; i < package.members.size(); ++i) {
        const std::string& path = package.devicePaths[i];
        if (path.empty())
            continue;
        if (package.members[i].kind == sim::TarMember::Kind::Folder)
            folders.insert(path);
        else
            files[path] = package.members[i].contents;
        for (size_t slash = path.rfind('/'); slash != 0 && slash != std::string::npos; slash = path.rfind('/', slash - 1))
            folders.insert(path.substr(0, slash));
    }
    for (auto& entry : fs::recursive_directory_iterator(place.root)) {
        std::string path = devicePathOf(entry.path(), place.root);
        FUZZ_CHECK(!entry.is_symlink());
        if (entry.is_directory()) {
            FUZZ_CHECK(folders.count(path));
        } else {
            FUZZ_CHECK(entry.is_regular_file());
            FUZZ_CHECK(files.count(path));
        }
    }
    for (auto& [path, contents] : files) {
        auto written = platform::FileManager::readRegularFile(path, contents.size() + 1);
        FUZZ_CHECK(written && std::string_view(reinterpret_cast<const char*>(written->data()), written->size()) == contents);
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ScratchPlace& place = scratch();
    std::optional<sim::DebianPackage> package;
    try {
        package = sim::DebianPackage::fromDataArchive("fuzzed", "1", std::string(reinterpret_cast<const char*>(data), size));
    } catch (const sim::VerbError&) {
        return 0;
    }
    // A package read installs whole.
    try {
        package->install();
    } catch (const sim::VerbError&) {
        FUZZ_CHECK(!"an accepted package failed to install");
    }
    FUZZ_CHECK(fs::directory_iterator(place.folder)->path() == place.root);
    FUZZ_CHECK(std::distance(fs::directory_iterator(place.folder), fs::directory_iterator()) == 1);
    checkInstalled(*package, place);
    place.clear();
    return 0;
}
