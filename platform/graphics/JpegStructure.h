#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

// What the markers of a JPEG stream say about it, read without decoding:
// whether it ends as a whole stream, whether the scans it has carry the whole
// picture, and whether its entropy-coded data is long enough for the frame it
// declares. The codec asks this before it allocates anything.
struct JpegStructure {
    // From the frame header; 0 when the data stops before it.
    uint32_t width = 0;
    uint32_t height = 0;
    // An end-of-image marker closes the stream.
    bool hasEnd = false;
    // The data stops inside a scan's entropy-coded data (the end marker and
    // perhaps more is missing; only decoding can tell which).
    bool endsInScan = false;
    // Every coefficient of every component has been sent to its last bit
    // (for a sequential stream: every component was in a scan). A
    // progressive stream cut between two scans lacks some.
    bool carriesWholePicture = false;
    // Some scan has fewer bytes of entropy-coded data than the fewest a
    // Huffman coder can write for its blocks (one bit per block of a DC
    // scan, two of a sequential one): the stream is cut short or damaged,
    // however its end looks.
    bool scanDataTooShort = false;
};

// Nothing when the markers are not those of a stream libjpeg decodes without
// a warning: no start of image, a segment of the wrong length for its
// content, bytes between markers, a second frame or one libjpeg cannot
// decode, a scan before the frame or naming a component the frame lacks, an
// unknown marker. Data that simply stops (anywhere) reads as far as it goes.
// One pass over the bytes; stops at the end-of-image marker.
std::optional<JpegStructure> readJpegStructure(const uint8_t* bytes, size_t length);

}
