#pragma once

#include "library/imaging/ColourCacheFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// One device root for the whole run, on a phone of scale 2, with the colour
// cache's folder in place and the identifier carrier the initialiser would
// have made; removed at exit. Every benchmark that touches files uses it.
class BenchDevice {
public:
    static BenchDevice& shared();

    void setScale(double);
    const std::filesystem::path& root() const { return m_root; }

    ~BenchDevice();

private:
    BenchDevice();
    std::filesystem::path m_root;
};

// Cache files: N records under 19-digit identifiers with colours from a fixed
// seed, written by the library's own writer.
std::string benchTrackIdentifier(uint64_t index);
tessaline::imaging::ColourRecords syntheticRecords(size_t count);
// Writes the N-record cache file into the bench device; answers its XML.
std::string writeCacheFile(size_t count);
