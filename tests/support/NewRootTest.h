#pragma once

#include "SimulatorRun.h"
#include "TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testing_support {

// A test on a device root that `new-root` made afresh (with the options in
// `m_newRootOptions`, set before SetUp runs), in a folder of its own beside
// the files the test writes.
class NewRootTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto run = runSimulator("new-root " + shellQuoted(root().string()) + " " + m_newRootOptions);
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }
    std::filesystem::path root() const { return m_folder.path() / "device"; }
    std::filesystem::path file(const std::string& name) const { return m_folder.path() / name; }
    // The global options that run the simulator on this root.
    std::string onRoot(const std::string& globalOptions = "") const { return "--root " + shellQuoted(root().string()) + " " + globalOptions + " "; }

    TemporaryDeviceRoot m_folder;
    std::string m_newRootOptions;
};

}
