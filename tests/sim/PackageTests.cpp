// The device package (scripts/package, run by the build), new-root
// installing packages, and theme-package, run as the built tessaline-sim.
#include "CraftedImageFiles.h"
#include "SimulatorRun.h"
#include "TemporaryDeviceRoot.h"
#include "library/core/DevicePaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing_support::buildDirectory;
using testing_support::runSimulator;
using testing_support::shellQuoted;
using testing_support::StandardError;

namespace {

const std::string domain = tessaline::core::preferencesDomain;
const std::string themesRoot = "Library/Application Support/Tessaline/Themes";
const std::string cacheFolder = "Library/Application Support/Tessaline/Cache";
const std::string dynamicLibraries = "Library/MobileSubstrate/DynamicLibraries";

fs::path builtPackage()
{
    return buildDirectory() / "packages" / (domain + "_1.3.4_iphoneos-arm.deb");
}

// A program's standard output, run through the shell with quoted words.
std::string outputOf(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, got);
        pclose(pipe);
    }
    return output;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// "OWNER PATH" of each entry, from `dpkg-deb --contents`, folders without
// their final "/".
std::map<std::string, std::string> contentsOf(const fs::path& package)
{
    std::map<std::string, std::string> contents;
    for (auto& line : linesOf(outputOf("dpkg-deb --contents " + shellQuoted(package.string())))) {
        // drwxr-xr-x root/root 0 2024-01-01 12:00 ./Library/...
        size_t path = line.find(" ./");
        size_t owner = line.find(' ');
        if (path == std::string::npos || owner == std::string::npos)
            continue;
        std::string name = line.substr(path + 3);
        if (name.ends_with("/"))
            name.pop_back();
        std::string rest = line.substr(owner + 1);
        contents[name] = rest.substr(0, rest.find(' '));
    }
    return contents;
}

// The mode of each entry ("drwxr-xr-x"), from `dpkg-deb --contents`, named
// as contentsOf() names them ("" for the top folder).
std::map<std::string, std::string> modesOf(const fs::path& package)
{
    std::map<std::string, std::string> modes;
    for (auto& line : linesOf(outputOf("dpkg-deb --contents " + shellQuoted(package.string())))) {
        size_t path = line.find(" ./");
        if (path == std::string::npos)
            continue;
        std::string name = line.substr(path + 3);
        if (name.ends_with("/"))
            name.pop_back();
        modes[name] = line.substr(0, line.find(' '));
    }
    return modes;
}

std::string field(const fs::path& package, const std::string& name)
{
    std::string value = outputOf("dpkg-deb --field " + shellQuoted(package.string()) + " " + name);
    while (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

class Packages : public ::testing::Test {
protected:
    fs::path folder(const std::string& name) const { return m_folder.path() / name; }

    testing_support::SimulatorRun sim(const std::string& arguments) const { return runSimulator(arguments, StandardError::Captured); }

    // A package built with dpkg-deb from a tree laid out as the device's
    // file system.
    fs::path buildPackage(const std::string& name, const std::function<void(const fs::path& tree)>& layOut, const std::string& depends = "") const
    {
        fs::path tree = folder(name + "-tree");
        fs::create_directories(tree / "DEBIAN");
        std::ofstream(tree / "DEBIAN/control") << "Package: " << name << "\nVersion: 2.5\nArchitecture: iphoneos-arm\nMaintainer: tests\nDescription: a test package\n"
                                               << (depends.empty() ? "" : "Depends: " + depends + "\n");
        layOut(tree);
        fs::path out = folder(name + ".deb");
        EXPECT_EQ(0, std::system(("dpkg-deb --root-owner-group -Zgzip --build " + shellQuoted(tree.string()) + " " + shellQuoted(out.string()) + " > /dev/null").c_str()));
        return out;
    }

    // A copy of the demo theme Tilt under another name, with whatever else
    // a theme author's folder holds.
    fs::path draftTheme(const std::string& name) const
    {
        fs::path theme = folder("drafts") / name;
        fs::create_directories(theme.parent_path());
        fs::copy(buildDirectory() / "demo-content" / themesRoot / "Tilt", theme, fs::copy_options::recursive);
        std::ofstream(theme / "iPhone/notes.txt") << "sketches\n";
        return theme;
    }

    testing_support::TemporaryDeviceRoot m_folder;
};

}

TEST_F(Packages, TheBuildsPackageIsLaidOutAsOnTheDevice)
{
    fs::path package = builtPackage();
    ASSERT_TRUE(fs::is_regular_file(package)) << package;
    EXPECT_EQ(domain, field(package, "Package"));
    EXPECT_EQ("1.3.4", field(package, "Version"));
    EXPECT_EQ("mobilesubstrate, preferenceloader", field(package, "Depends"));

    auto contents = contentsOf(package);
    // Whatever the build laid out in its package folder (the library and its
    // filter plist, and the settings bundle with its loader entry when the
    // build makes them), all owned by root.
    size_t fromBuild = 0;
    fs::path built = buildDirectory() / "package";
    for (auto& entry : fs::recursive_directory_iterator(built)) {
        std::string name = entry.path().lexically_relative(built).string();
        ASSERT_TRUE(contents.contains(name)) << name;
        EXPECT_EQ("root/root", contents[name]) << name;
        ++fromBuild;
    }
    EXPECT_GE(fromBuild, 2u);
    EXPECT_TRUE(contents.contains(dynamicLibraries + "/Tessaline.dylib"));
    EXPECT_TRUE(contents.contains(dynamicLibraries + "/Tessaline.plist"));
    for (const char* theme : { "Picture Disc", "Instant Photo", "Tilt" }) {
        for (const char* family : { "iPhone", "iPad" })
            EXPECT_TRUE(contents.contains(themesRoot + "/" + theme + "/" + family + "/Metrics.plist")) << theme << " " << family;
    }
    // The one folder the mobile user (501) writes.
    ASSERT_TRUE(contents.contains(cacheFolder));
    EXPECT_EQ("501/501", contents[cacheFolder]);
    EXPECT_EQ("root/root", contents[themesRoot]);
}

TEST_F(Packages, NewRootInstallsThePackagesItIsGiven)
{
    fs::path extra = buildPackage("com.example.extra", [](const fs::path& tree) {
        fs::create_directories(tree / "Library/Extra/Folder");
        std::ofstream(tree / "Library/Extra/Folder/read-only.txt") << "kept\n";
        fs::permissions(tree / "Library/Extra/Folder/read-only.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    });
    fs::path root = folder("device");
    auto made = sim("new-root " + shellQuoted(root.string()) + " --bare --package " + shellQuoted(builtPackage().string()) + " --package " + shellQuoted(extra.string()));
    ASSERT_EQ(0, made.exitCode) << made.output;
    EXPECT_NE(made.output.find("with " + domain + " 1.3.4, com.example.extra 2.5 installed"), std::string::npos) << made.output;

    // Both packages, in order, with their files' permissions; the demo
    // artwork and preferences only without --bare.
    EXPECT_TRUE(fs::exists(root / dynamicLibraries / "Tessaline.dylib"));
    EXPECT_TRUE(fs::exists(root / themesRoot / "Tilt/iPhone/Metrics.plist"));
    EXPECT_EQ("kept\n", outputOf("cat " + shellQuoted((root / "Library/Extra/Folder/read-only.txt").string())));
    EXPECT_EQ(fs::perms::none, fs::status(root / "Library/Extra/Folder/read-only.txt").permissions() & fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(root / "var/mobile/Media/DemoArtwork"));
    // The cache folder is there, and this process (the device's user) can
    // write it.
    ASSERT_TRUE(fs::is_directory(root / cacheFolder));
    EXPECT_NE(fs::perms::none, fs::status(root / cacheFolder).permissions() & fs::perms::owner_write);
    std::ofstream(root / cacheFolder / "probe") << "x";
    EXPECT_TRUE(fs::exists(root / cacheFolder / "probe"));

    // Without --package: the build's own, and the demo content.
    fs::path demo = folder("demo");
    auto defaulted = sim("new-root " + shellQuoted(demo.string()));
    ASSERT_EQ(0, defaulted.exitCode) << defaulted.output;
    EXPECT_TRUE(fs::exists(demo / themesRoot / "Picture Disc/iPad/Mask.png"));
    EXPECT_TRUE(fs::exists(demo / "var/mobile/Media/DemoArtwork"));
    EXPECT_TRUE(fs::is_directory(demo / cacheFolder));
    // The built-in demo root is made the same way.
    EXPECT_TRUE(fs::is_directory(buildDirectory() / "demo-root" / cacheFolder));
}

TEST_F(Packages, NewRootRefusesAPackageItCannotInstallFaithfully)
{
    // A link, and a path that climbs out: dpkg-deb builds the first; the
    // second takes an archive made by hand.
    fs::path linked = buildPackage("com.example.linked", [](const fs::path& tree) {
        fs::create_directories(tree / "Library");
        fs::create_symlink("/etc", tree / "Library/elsewhere");
    });
    fs::path work = folder("climbing");
    fs::create_directories(work / "control");
    std::ofstream(work / "control/control") << "Package: com.example.climbing\nVersion: 1\nArchitecture: iphoneos-arm\nMaintainer: tests\nDescription: x\n";
    std::ofstream(work / "debian-binary") << "2.0\n";
    std::ofstream(work / "escape") << "out\n";
    std::string w = shellQuoted(work.string());
    fs::path climbing = folder("climbing.deb");
    ASSERT_EQ(0, std::system(("cd " + w + " && tar -czf control.tar.gz -C control ./control && tar -P --transform 's,^escape,./../escape,' -cf data.tar escape && ar rc "
                                 + shellQuoted(climbing.string()) + " debian-binary control.tar.gz data.tar")
                                 .c_str()));
    fs::path notAPackage = folder("notes.deb");
    std::ofstream(notAPackage) << "not a package\n";
    // Places the device keeps for itself.
    fs::path preferencesFolder = buildPackage("com.example.preferences-folder", [](const fs::path& tree) {
        fs::create_directories(tree / ("var/mobile/Library/Preferences/" + domain + ".plist"));
    });
    fs::path notificationFile = buildPackage("com.example.notification-file", [](const fs::path& tree) {
        fs::create_directories(tree / "var/run");
        std::ofstream(tree / "var/run/notifyd") << "in the way\n";
    });
    fs::path readOnlyNotifications = buildPackage("com.example.read-only-notifications", [](const fs::path& tree) {
        fs::create_directories(tree / "var/run/notifyd");
        fs::permissions(tree / "var/run/notifyd", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    });
    fs::permissions(folder("com.example.read-only-notifications-tree/var/run/notifyd"), fs::perms::owner_all);
    fs::path fileForFolder = buildPackage("com.example.file-for-folder", [](const fs::path& tree) {
        fs::create_directories(tree / "Library/MobileSubstrate");
        std::ofstream(tree / dynamicLibraries) << "in the way\n";
    });

    struct Case {
        fs::path package;
        std::string reason;
    } cases[] = {
        { linked, "holds 'Library/elsewhere', a link or special file, which is not installed" },
        { climbing, "holds '../escape', a path that would leave the device root" },
        { notAPackage, "is not a package that dpkg-deb can read" },
        { folder("missing.deb"), "no package file at" },
        { preferencesFolder, "the package com.example.preferences-folder holds 'var/mobile/Library/Preferences/" + domain + ".plist' as a folder, where the device root has a file" },
        { notificationFile, "the package com.example.notification-file holds 'var/run/notifyd' as a file, where the device root has a folder" },
        { readOnlyNotifications, "the package com.example.read-only-notifications makes /var/run/notifyd a folder the device's user cannot write (mode 0555)" },
        // The first package has that folder.
        { fileForFolder, "the package com.example.file-for-folder holds '" + dynamicLibraries + "' as a file, where the device root has a folder" },
    };
    for (auto& c : cases) {
        fs::path root = folder("refused");
        auto run = sim("new-root " + shellQuoted(root.string()) + " --bare --package " + shellQuoted(builtPackage().string()) + " --package " + shellQuoted(c.package.string()));
        EXPECT_EQ(1, run.exitCode) << c.package;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(work.parent_path() / "escape"));
        // Refused before anything was written.
        std::error_code ignored;
        EXPECT_FALSE(fs::exists(root / dynamicLibraries / "Tessaline.dylib")) << c.package;
        fs::remove_all(root, ignored);
    }
}

// new-root writes only the folder it is named, made afresh: never through a
// link (it would install somewhere else), never into the user's files, and a
// place it cannot make fails with the reason.
TEST_F(Packages, NewRootMakesItsRootOnlyWhereItIsNamed)
{
    fs::create_directories(folder("elsewhere"));
    fs::create_symlink(folder("nowhere"), folder("dangling"));
    fs::create_symlink(folder("elsewhere"), folder("linked"));
    std::ofstream(folder("notes.txt")) << "mine\n";
    fs::create_directories(folder("full"));
    std::ofstream(folder("full/notes.txt")) << "mine\n";
    struct Case {
        fs::path root;
        std::string reason;
    } cases[] = {
        { folder("dangling"), "'" + folder("dangling").string() + "' is a link: name the folder to make itself" },
        { folder("linked"), "'" + folder("linked").string() + "' is a link: name the folder to make itself" },
        { folder("notes.txt/device"), "cannot create '" + folder("notes.txt/device").string() + "': Not a directory" },
        { folder("full"), "'" + folder("full").string() + "' already exists and is not an empty folder" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.root.string());
        auto run = sim("new-root " + shellQuoted(c.root.string()) + " --bare");
        EXPECT_EQ(1, run.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
    }
    EXPECT_FALSE(fs::exists(folder("nowhere")));
    EXPECT_TRUE(fs::is_empty(folder("elsewhere")));
    EXPECT_EQ("mine\n", outputOf("cat " + shellQuoted(folder("notes.txt").string())));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(folder("full")), fs::directory_iterator()));
}

// A package is installed only with what it depends on: another package
// installed with it, or what the device comes with; any one alternative of a
// clause will do, whatever version it asks for.
TEST_F(Packages, NewRootRefusesAPackageWhoseDependenciesAreNotInstalled)
{
    fs::path base = buildPackage("com.example.base", [](const fs::path& tree) { fs::create_directories(tree / "var/base"); });
    struct Case {
        const char* name;
        const char* depends;
        const char* missing; // nullptr: installed
    } cases[] = {
        { "device", "mobilesubstrate, preferenceloader", nullptr },
        { "versioned", "com.example.base (>= 1.0)", nullptr },
        { "alternative", "com.example.missing | com.example.base", nullptr },
        { "unmet", "com.example.base, com.example.missing, com.example.gone (<< 2) | com.example.lost", "com.example.missing, com.example.gone or com.example.lost" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path package = buildPackage(std::string("com.example.") + c.name, [](const fs::path& tree) { fs::create_directories(tree / "var/test"); }, c.depends);
        fs::path root = folder(std::string("root-") + c.name);
        auto run = sim("new-root " + shellQuoted(root.string()) + " --bare --package " + shellQuoted(base.string()) + " --package " + shellQuoted(package.string()));
        if (!c.missing) {
            EXPECT_EQ(0, run.exitCode) << run.output;
            continue;
        }
        EXPECT_EQ(1, run.exitCode) << run.output;
        EXPECT_NE(run.output.find(std::string("the package com.example.") + c.name + " depends on " + c.missing + ", not installed"), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(root));
    }
}

TEST_F(Packages, ThemePackageWrapsACheckedThemeThatThenInstalls)
{
    fs::path theme = draftTheme("My Theme");
    // Its author's own modes do not go into the package.
    fs::permissions(theme / "iPhone/Mask.png", fs::perms::owner_read | fs::perms::owner_write);
    fs::path out = folder("my-theme.deb");
    auto packaged = sim("theme-package " + shellQuoted(theme.string()) + " --out " + shellQuoted(out.string()) + " --version 2.0.1 --maintainer 'A. Author <a@example.org>'");
    ASSERT_EQ(0, packaged.exitCode) << packaged.output;
    auto lines = packaged.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "left out: iPhone/notes.txt (not a theme file)"), lines.end()) << packaged.output;
    EXPECT_NE(packaged.output.find("wrote " + out.string() + " (" + domain + ".theme.my-theme 2.0.1, 10 files)"), std::string::npos) << packaged.output;

    EXPECT_EQ(domain + ".theme.my-theme", field(out, "Package"));
    EXPECT_EQ("2.0.1", field(out, "Version"));
    EXPECT_EQ(domain, field(out, "Depends"));
    EXPECT_EQ("A. Author <a@example.org>", field(out, "Maintainer"));
    std::set<std::string> files;
    for (auto& [name, owner] : contentsOf(out)) {
        EXPECT_EQ("root/root", owner) << name;
        if (name.ends_with(".png") || name.ends_with(".plist"))
            files.insert(name);
    }
    std::set<std::string> expected;
    for (const char* family : { "iPhone", "iPad" }) {
        for (const char* file : { "Metrics.plist", "Mask.png", "Background.png", "Overlay.png", "Default.png" })
            expected.insert(themesRoot + "/My Theme/" + family + "/" + file);
    }
    EXPECT_EQ(expected, files);
    // Readable by the device's user, as the device package is: folders
    // (the top one too) 0755, files 0644.
    auto modes = modesOf(out);
    ASSERT_TRUE(modes.contains(""));
    for (auto& [name, mode] : modes)
        EXPECT_EQ(mode, files.contains(name) ? "-rw-r--r--" : "drwxr-xr-x") << "'" << name << "'";

    // Alone, without the tweak it depends on, it is refused before anything
    // is written: its files would be there, never shown.
    fs::path alone = folder("alone");
    auto refused = sim("new-root " + shellQuoted(alone.string()) + " --bare --package " + shellQuoted(out.string()));
    EXPECT_EQ(1, refused.exitCode) << refused.output;
    EXPECT_NE(refused.output.find("the package " + domain + ".theme.my-theme depends on " + domain + ", not installed: pass its package too (--package FILE.deb)"), std::string::npos) << refused.output;
    EXPECT_FALSE(fs::exists(alone));

    // Installed beside the tweak, the theme is listed and drawn.
    fs::path root = folder("device");
    auto made = sim("new-root " + shellQuoted(root.string()) + " --bare --package " + shellQuoted(builtPackage().string()) + " --package " + shellQuoted(out.string()));
    ASSERT_EQ(0, made.exitCode) << made.output;
    auto listed = sim("--root " + shellQuoted(root.string()) + " themes");
    EXPECT_NE(listed.output.find("My Theme"), std::string::npos) << listed.output;
    auto cover = sim("--root " + shellQuoted(root.string()) + " cover --theme 'My Theme' --artwork none --out " + shellQuoted(folder("cover.png").string()));
    EXPECT_EQ(0, cover.exitCode) << cover.output;
}

TEST_F(Packages, ThemePackageRefusesAThemeThatThemeCheckFindsErrorsIn)
{
    struct Case {
        const char* what;
        std::function<fs::path()> theme;
        std::string finding;
    } cases[] = {
        { "no family folder", [&] {
             fs::path empty = folder("drafts/Empty");
             fs::create_directories(empty);
             return empty;
         },
            "error: iPhone: missing" },
        { "an image too large for a theme", [&] {
             fs::path large = draftTheme("Large");
             // A header claiming 4096 × 4096, its checksum made right.
             std::ifstream in(large / "iPhone/Overlay.png", std::ios::binary);
             std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
             in.close();
             png = testing_support::claimingPNGSize(png, 4096, 4096);
             std::ofstream(large / "iPhone/Overlay.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
             return large;
         },
            "error: iPhone/Overlay.png: cannot be decoded: 4096 × 4096 is 16777216 pixels, above the 3145728 (2048 × 1536) allowed for theme images" },
        { "the reserved name", [&] { return draftTheme("Default"); }, "error: a theme folder named \"Default\" is never read" },
    };
    for (auto& c : cases) {
        fs::path out = folder("refused.deb");
        auto run = sim("theme-package " + shellQuoted(c.theme().string()) + " --out " + shellQuoted(out.string()));
        EXPECT_EQ(1, run.exitCode) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.finding), std::string::npos) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find("the theme has errors (above): it is not packaged"), std::string::npos) << c.what << "\n" << run.output;
        EXPECT_FALSE(fs::exists(out)) << c.what;
    }
}

TEST_F(Packages, ThemePackageRefusesWhatItCannotPackageFaithfully)
{
    struct Case {
        const char* what;
        std::function<fs::path()> theme;
        std::string reason;
    } cases[] = {
        { "a family folder that is a link out of the theme", [&] {
             fs::path linked = draftTheme("Linked");
             fs::rename(linked / "iPad", folder("elsewhere"));
             fs::create_symlink(folder("elsewhere"), linked / "iPad");
             return linked;
         },
            "/Linked/iPad is a link: a theme is packaged from its own folders only" },
        { "a newline in the folder name", [&] { return draftTheme("Two\nLines"); }, "the theme's folder name holds a control character: rename the folder" },
        { "a tab in the folder name", [&] { return draftTheme("Tab\tbed"); }, "the theme's folder name holds a control character: rename the folder" },
        // A file system takes the name; the installer could not write the
        // files under it whole, and refuses such a package.
        { "a folder name too long to install under", [&] { return draftTheme(std::string(240, 'L')); }, "the package would not install: the package " + domain + ".theme." + std::string(240, 'l') + " holds a member whose name no file can have" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path out = folder("refused.deb");
        auto run = sim("theme-package " + shellQuoted(c.theme().string()) + " --out " + shellQuoted(out.string()));
        EXPECT_EQ(1, run.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(out));
    }
}

// --out is written whole or not at all, and replaces only a package: what
// else is there (the user's file, a link) stays as it was, and nothing of
// the write is left beside it.
TEST_F(Packages, ThemePackageWritesItsOutputWholeAndReplacesOnlyAPackage)
{
    fs::path theme = draftTheme("Kept");
    fs::path place = folder("out");
    fs::create_directories(place);
    std::ofstream(place / "notes.deb") << "mine\n";
    fs::create_symlink(folder("nowhere.deb"), place / "dangling.deb");
    std::ofstream(folder("elsewhere.deb")) << "elsewhere\n";
    fs::create_symlink(folder("elsewhere.deb"), place / "linked.deb");
    auto listing = [&] {
        std::set<std::string> names;
        for (auto& entry : fs::directory_iterator(place))
            names.insert(entry.path().filename().string());
        return names;
    };
    auto before = listing();

    struct Case {
        fs::path out;
        std::string reason;
    } cases[] = {
        { place / "notes.deb", "is there and is not a package: it is not replaced" },
        { place / "dangling.deb", "is a link: the package is not written through it" },
        { place / "linked.deb", "is a link: the package is not written through it" },
        // A file where the folder should be fails for root too.
        { place / "notes.deb/kept.deb", "cannot write '" + (place / "notes.deb/kept.deb").string() + "': Not a directory" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.out.string());
        auto run = sim("theme-package " + shellQuoted(theme.string()) + " --out " + shellQuoted(c.out.string()));
        EXPECT_EQ(1, run.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
        EXPECT_EQ(before, listing());
    }
    EXPECT_EQ("mine\n", outputOf("cat " + shellQuoted((place / "notes.deb").string())));
    EXPECT_FALSE(fs::exists(folder("nowhere.deb")));
    EXPECT_EQ("elsewhere\n", outputOf("cat " + shellQuoted(folder("elsewhere.deb").string())));

    // A package made before is replaced by the new one, and what a run
    // killed before its rename left beside it goes with the next write.
    fs::path out = place / "kept.deb";
    ASSERT_EQ(0, sim("theme-package " + shellQuoted(theme.string()) + " --out " + shellQuoted(out.string()) + " --version 1.0").exitCode);
    pid_t killed = fork();
    if (killed == 0)
        _exit(0);
    waitpid(killed, nullptr, 0);
    std::ofstream(place / (".kept.deb." + std::to_string(killed) + ".Ab12Cd")) << "half a package";
    auto replaced = sim("theme-package " + shellQuoted(theme.string()) + " --out " + shellQuoted(out.string()) + " --version 1.1");
    EXPECT_EQ(0, replaced.exitCode) << replaced.output;
    EXPECT_EQ("1.1", field(out, "Version"));
    before.insert("kept.deb");
    EXPECT_EQ(before, listing());
}

TEST_F(Packages, ThemePackageIntoAFolderItCannotWriteFailsWithTheReason)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into a folder at mode 0555; a file in place of the folder is tested instead";
    fs::path theme = draftTheme("Kept");
    fs::path place = folder("read-only");
    fs::create_directories(place);
    fs::permissions(place, fs::perms::owner_read | fs::perms::owner_exec);
    auto run = sim("theme-package " + shellQuoted(theme.string()) + " --out " + shellQuoted((place / "kept.deb").string()));
    fs::permissions(place, fs::perms::owner_all);
    EXPECT_EQ(1, run.exitCode) << run.output;
    EXPECT_NE(run.output.find("cannot write '" + (place / "kept.deb").string() + "': Permission denied"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_empty(place));
}
