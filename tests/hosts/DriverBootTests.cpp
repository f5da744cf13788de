// A driver's steps need its process booted, once: either mistake is thrown
// at once with the driver's name, never run on a half-made process.
#include "hosts/drivers/BootOnce.h"
#include "hosts/drivers/LockScreenDriver.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

std::string errorOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::logic_error& error) {
        return error.what();
    }
    return "(no error)";
}

}

TEST(DriverBoot, AStepBeforeTheBootIsRefused)
{
    hosts::BootOnce booting("TestDriver");
    EXPECT_EQ(errorOf([&] { booting.require(); }), "TestDriver: boot() first");
    EXPECT_FALSE(booting.isBooted());

    booting.finish();
    EXPECT_TRUE(booting.isBooted());
    EXPECT_EQ(errorOf([&] { booting.require(); }), "(no error)");
}

// Refused before anything of the program is made again: no class is
// registered, nothing is launched.
TEST(DriverBoot, ASecondBootIsRefusedBeforeItStartsAnything)
{
    hosts::BootOnce booting("TestDriver");
    booting.finish();
    static int registrations = 0;
    EXPECT_EQ(errorOf([&] { booting.start({}, "com.example.test", [] { ++registrations; }, [] { return static_cast<platform::Class*>(nullptr); }); }),
        "TestDriver: a process boots once");
    EXPECT_EQ(registrations, 0);
}

// This process never boots its lock screen (each scenario boots one in a
// child of its own).
TEST(DriverBoot, TheLockScreenDriverRefusesAStepBeforeTheBoot)
{
    EXPECT_EQ(errorOf([] { springboard::LockScreenDriver::lock(); }), "LockScreenDriver: boot() first");
    EXPECT_EQ(errorOf([] { springboard::LockScreenDriver::runFor(1); }), "LockScreenDriver: boot() first");
}
