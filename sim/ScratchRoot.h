#pragma once

#include <filesystem>

namespace sim {

// A copy of a device root in a temporary folder, removed when this goes: a
// run that changes files (preferences for the run, an add-on installed for
// it, the library's cache) leaves the root it was given as it was. Outside
// /var, where no writer changes a file in place, the files are hard links
// to the root's own when the temporary folder is on the same file system.
class ScratchRoot {
public:
    // Throws with a one-line reason when the copy cannot be made (the root
    // itself cannot be read, or a copy cannot be written). What in it this
    // process may not read is copied empty, with its permissions, for the
    // run to meet as the device would.
    explicit ScratchRoot(const std::filesystem::path& original);
    ~ScratchRoot();
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The copy becomes the device root of this process and of the processes
    // it starts.
    void makeCurrent() const;

private:
    std::filesystem::path m_path;
};

}
