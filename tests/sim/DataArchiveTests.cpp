// A package's data archive is installed whole or refused before anything is
// written: each archive here (the package fuzz target's seeds, which show the
// faults) is refused with its reason, or read and installed as it says.
#include "TemporaryDeviceRoot.h"

#include "sim/Command.h"
#include "sim/DebianPackage.h"
#include "sim/Verb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string archive(const char* name)
{
    std::ifstream in(fs::path(PACKAGE_CORPUS_DIR) / name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DataArchive, WhatCannotBeInstalledWholeIsRefusedWithItsReason)
{
    struct Case {
        const char* archive;
        std::string reason; // empty: read and installed
    } cases[] = {
        { "refused-climbing.tar", "holds '../outside', a path that would leave the device root" },
        { "refused-link.tar", "holds 'Library/link', a link or special file, which is not installed" },
        { "refused-fifo.tar", "holds 'fifo', a link or special file, which is not installed" },
        { "refused-nul-in-name.tar", "holds 'Library/file\\x00hidden', a path that would leave the device root" },
        { "refused-name-too-long.tar", "holds a member whose name no file can have" },
        { "refused-too-deep.tar", "holds a member whose name no file can have" },
        { "refused-file-then-folder.tar", "holds 'Library/Themes/Plain' both as a file and as a folder" },
        { "refused-folder-then-file.tar", "holds 'Library/Themes' both as a file and as a folder" },
        { "longest-name-accepted.tar", "" },
        { "deepest-accepted.tar", "" },
        { "repeated-member.tar", "" },
    };
    for (auto& c : cases) {
        testing_support::TemporaryDeviceRoot root;
        try {
            auto package = sim::DebianPackage::fromDataArchive("com.example.case", "1", archive(c.archive));
            EXPECT_EQ(c.reason, "") << c.archive << " was read";
            EXPECT_NO_THROW(package.install()) << c.archive;
        } catch (const sim::VerbError& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << c.archive << ": " << error.what();
            EXPECT_NE(c.reason, "") << c.archive << ": " << error.what();
            EXPECT_TRUE(fs::is_empty(root.path())) << c.archive;
        }
    }
}

TEST(DataArchive, ARepeatedFileKeepsItsLastContents)
{
    testing_support::TemporaryDeviceRoot root;
    sim::DebianPackage::fromDataArchive("com.example.repeated", "1", archive("repeated-member.tar")).install();
    std::ifstream in(root.hostPath("/etc/file"));
    std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contents, "second, which stays\n");
}

// Modes are given once everything is written, whatever the archive's
// order: here a file comes before its folder, which closes it (0500), and
// the file comes twice, its last mode the one that stays.
TEST(DataArchive, ModesAreGivenDeepestFirstAndTheLastOfARepeatedMemberStays)
{
    testing_support::TemporaryDeviceRoot folder;
    fs::path work = folder.path() / "tree";
    fs::create_directories(work / "etc");
    std::string w = "'" + work.string() + "'";
    std::ofstream(work / "etc/file") << "contents\n";
    ASSERT_EQ(0, std::system(("cd " + w + " && chmod 600 etc/file && tar -cf data.tar --no-recursion ./etc/file && chmod 640 etc/file && tar -rf data.tar --no-recursion ./etc/file"
                                 + " && chmod 500 etc && tar -rf data.tar --no-recursion ./etc && chmod 700 etc")
                                 .c_str()));
    std::ifstream in(work / "data.tar", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::path root = folder.path() / "root";
    fs::create_directories(root);
    platform::DevicePath::setRoot(root);
    sim::DebianPackage::fromDataArchive("com.example.modes", "1", bytes).install();
    EXPECT_EQ(fs::perms(0640), fs::status(root / "etc/file").permissions());
    EXPECT_EQ(fs::perms(0500), fs::status(root / "etc").permissions());
    fs::permissions(root / "etc", fs::perms::owner_all);
}

// A package laid out by the shell in `folder`: `dataArchive` is a shell
// command that writes data.tar.gz there.
fs::path packageMadeBy(const fs::path& folder, const std::string& name, const std::string& dataArchive)
{
    fs::path work = folder / (name + "-parts");
    fs::create_directories(work);
    std::ofstream(work / "control") << "Package: " << name << "\nVersion: 1\nArchitecture: iphoneos-arm\nMaintainer: tests\nDescription: x\n";
    std::ofstream(work / "debian-binary") << "2.0\n";
    fs::path package = folder / (name + ".deb");
    std::string command = "cd '" + work.string() + "' && tar -czf control.tar.gz ./control && " + dataArchive + " && ar rc '" + package.string() + "' debian-binary control.tar.gz data.tar.gz";
    EXPECT_EQ(0, std::system(command.c_str())) << command;
    return package;
}

// A program that writes past the limit is stopped there: what it would do
// after writing never happens (here, leave a file behind).
TEST(DataArchive, ACommandIsStoppedWhereItsOutputPassesItsLimit)
{
    testing_support::TemporaryDeviceRoot folder;
    fs::path after = folder.path() / "went-on";
    auto result = sim::runCommand({ "sh", "-c", "head -c 4194304 /dev/zero; touch \"$0\"", after.string() }, 4096);
    EXPECT_TRUE(result.outputCut);
    EXPECT_EQ(4096u, result.output.size());
    EXPECT_FALSE(fs::exists(after));

    // One within its limit runs to its end.
    auto whole = sim::runCommand({ "sh", "-c", "head -c 4096 /dev/zero; touch \"$0\"", after.string() }, 4096);
    EXPECT_FALSE(whole.outputCut);
    EXPECT_EQ(0, whole.exitCode);
    EXPECT_TRUE(fs::exists(after));
}

// A package of a megabyte whose files expand to 4 GiB (gzip members of
// zeros, one after another) is refused for passing the limit, not for
// failing to read; reading it to its end would take many seconds.
TEST(DataArchive, ACompressedBombIsRefusedAtTheLimit)
{
    testing_support::TemporaryDeviceRoot folder;
    fs::path bomb = packageMadeBy(folder.path(), "com.example.bomb", "head -c 16777216 /dev/zero | gzip -9 > zeros.gz && for i in $(seq 256); do cat zeros.gz; done > data.tar.gz");
    try {
        sim::DebianPackage::read(bomb, 1 << 20);
        ADD_FAILURE() << "the bomb was read";
    } catch (const sim::VerbError& error) {
        EXPECT_EQ("'" + bomb.string() + "' holds more than 1 MiB of files", std::string(error.what()));
    }
}

// Packages given together are all held until they are installed: each may
// be within the limit, but not all of them at once.
TEST(DataArchive, PackagesReadTogetherHoldAtMostTheLimitBetweenThem)
{
    testing_support::TemporaryDeviceRoot folder;
    std::string halfMegabyte = "mkdir -p data && head -c 524288 /dev/urandom > data/noise && tar -czf data.tar.gz -C data ./noise";
    fs::path first = packageMadeBy(folder.path(), "com.example.first", halfMegabyte);
    fs::path second = packageMadeBy(folder.path(), "com.example.second", halfMegabyte);
    EXPECT_EQ(2u, sim::DebianPackage::readAll({ first, second }, 2 << 20).size());
    EXPECT_NO_THROW(sim::DebianPackage::readAll({ second }, 1 << 20));
    try {
        sim::DebianPackage::readAll({ first, second }, 1 << 20);
        ADD_FAILURE() << "both were read";
    } catch (const sim::VerbError& error) {
        EXPECT_EQ("'" + second.string() + "' takes the packages past 1 MiB of files together", std::string(error.what()));
    }
}

}
