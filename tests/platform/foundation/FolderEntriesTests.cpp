// A folder's listing: every entry but "." and "..", from the first one each
// time, and nothing for what is no folder.
#include "TemporaryDeviceRoot.h"
#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/FolderEntries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>

using namespace platform;

namespace {

// A folder is listed in no promised order, so names are sorted before they are compared. Taking
// the vector by value lets a temporary be sorted in place.
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

}

TEST(FolderEntries, ListsEveryEntryButTheFolderAndItsParentFromTheStartEachTime)
{
    testing_support::TemporaryDeviceRoot root;
    root.writeFile("/listed/a file", "a");
    root.writeFile("/listed/.hidden", "b");
    std::filesystem::create_directories(root.hostPath("/listed/a folder"));
    // `folder` owns the descriptor; folderEntries is only lent the number, so `folder` must stay
    // alive across both listings.
    FileDescriptor folder(open(root.hostPath("/listed").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder.isOpen());

    const std::vector<std::string> expected { ".hidden", "a file", "a folder" };
    EXPECT_EQ(sorted(folderEntries(folder.get())), expected);
    // Reading a folder moves the position kept with the descriptor, so without a return to the
    // start this listing would come back empty.
    EXPECT_EQ(sorted(folderEntries(folder.get())), expected) << "a second listing through the same descriptor";
}

TEST(FolderEntries, WhatIsNoFolderListsNothing)
{
    testing_support::TemporaryDeviceRoot root;
    root.writeFile("/file", "not a folder");
    // Opened without O_DIRECTORY so that the open succeeds and the refusal has to come from
    // folderEntries.
    FileDescriptor file(open(root.hostPath("/file").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(file.isOpen());
    EXPECT_TRUE(folderEntries(file.get()).empty());
    // -1 is what a failed open returns.
    EXPECT_TRUE(folderEntries(-1).empty());
}
