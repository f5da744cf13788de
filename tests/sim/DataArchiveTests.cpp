// A package's data archive is installed whole or refused before anything is
// written: each archive here (the package fuzz target's seeds, which show the
// faults) is refused with its reason, or read and installed as it says.
#include "TemporaryDeviceRoot.h"

#include "sim/DebianPackage.h"
#include "sim/Verb.h"

#include <gtest/gtest.h>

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

}
