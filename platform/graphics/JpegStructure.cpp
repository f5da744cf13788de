#include "platform/graphics/JpegStructure.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {

namespace {

constexpr uint8_t startOfImage = 0xd8;
constexpr uint8_t endOfImage = 0xd9;
constexpr uint8_t startOfScan = 0xda;

enum class Coding {
    SequentialHuffman,
    ProgressiveHuffman,
    Arithmetic,
};

// libjpeg's limit; a frame with more components is refused there too.
constexpr size_t maximumComponents = 10;

struct Component {
    uint8_t identifier;
    uint32_t blocks; // 8 × 8 blocks of the component, without MCU padding
    uint64_t finishedCoefficients = 0; // bit k: coefficient k sent to its last bit
};

struct Frame {
    Coding coding = Coding::SequentialHuffman;
    uint32_t width = 0;
    uint32_t height = 0;
    size_t componentCount = 0;
    std::array<Component, maximumComponents> components {};
};

uint32_t bigEndian16(const uint8_t* at)
{
    return uint32_t(at[0]) << 8 | at[1];
}

// RSTn and TEM stand alone; every other marker but the two ends of the
// image starts a segment with a length.
bool isParameterless(uint8_t marker)
{
    return (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01;
}

bool isFrameHeader(uint8_t marker)
{
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// The segments libjpeg reads or skips; any other marker is refused there.
bool isKnownSegment(uint8_t marker)
{
    return isFrameHeader(marker) || marker == startOfScan || marker == 0xc4 /* DHT */ || marker == 0xcc /* DAC */
        || marker == 0xdb /* DQT */ || marker == 0xdc /* DNL */ || marker == 0xdd /* DRI */ || (marker >= 0xe0 && marker <= 0xef) /* APPn */
        || marker == 0xfe /* COM */;
}

std::optional<Coding> codingOf(uint8_t frameMarker)
{
    switch (frameMarker) {
    case 0xc0:
    case 0xc1:
        return Coding::SequentialHuffman;
    case 0xc2:
        return Coding::ProgressiveHuffman;
    case 0xc9:
    case 0xca:
        return Coding::Arithmetic;
    default:
        return std::nullopt; // lossless and hierarchical frames: libjpeg has none
    }
}

uint32_t ceilingDivision(uint64_t value, uint64_t divisor)
{
    return uint32_t((value + divisor - 1) / divisor);
}

// precision, height, width, count, then per component: identifier,
// sampling factors, quantisation table.
bool readFrame(const uint8_t* segment, size_t size, Coding coding, Frame& frame)
{
    if (size < 6)
        return false;
    frame.coding = coding;
    frame.height = bigEndian16(segment + 1);
    frame.width = bigEndian16(segment + 3);
    frame.componentCount = segment[5];
    if (frame.width == 0 || frame.height == 0 || frame.componentCount == 0 || frame.componentCount > maximumComponents
        || size != 6 + 3 * frame.componentCount)
        return false;
    uint32_t largestHorizontal = 1;
    uint32_t largestVertical = 1;
    for (size_t i = 0; i < frame.componentCount; ++i) {
        uint32_t horizontal = segment[6 + 3 * i + 1] >> 4;
        uint32_t vertical = segment[6 + 3 * i + 1] & 0x0f;
        if (horizontal < 1 || horizontal > 4 || vertical < 1 || vertical > 4)
            return false;
        largestHorizontal = std::max(largestHorizontal, horizontal);
        largestVertical = std::max(largestVertical, vertical);
    }
    for (size_t i = 0; i < frame.componentCount; ++i) {
        uint32_t horizontal = segment[6 + 3 * i + 1] >> 4;
        uint32_t vertical = segment[6 + 3 * i + 1] & 0x0f;
        uint32_t columns = ceilingDivision(ceilingDivision(uint64_t(frame.width) * horizontal, largestHorizontal), 8);
        uint32_t rows = ceilingDivision(ceilingDivision(uint64_t(frame.height) * vertical, largestVertical), 8);
        frame.components[i] = { segment[6 + 3 * i], columns * rows };
    }
    return true;
}

uint64_t coefficientBits(uint32_t first, uint32_t last)
{
    uint64_t upTo = last >= 63 ? ~uint64_t(0) : (uint64_t(1) << (last + 1)) - 1;
    return upTo & ~((uint64_t(1) << first) - 1);
}

// count, then per component: identifier, tables; then the spectral range
// and the successive approximation. Marks what the scan finishes and answers
// the fewest bits its entropy-coded data can take.
bool readScan(const uint8_t* segment, size_t size, Frame& frame, uint64_t& fewestBits)
{
    if (size < 1)
        return false;
    size_t count = segment[0];
    if (count < 1 || count > 4 || size != 4 + 2 * count)
        return false;
    uint32_t spectralStart = segment[1 + 2 * count];
    uint32_t spectralEnd = segment[2 + 2 * count];
    uint32_t approximationLow = segment[3 + 2 * count] & 0x0f;
    uint64_t bitsPerBlock = 0;
    uint64_t finished = 0;
    switch (frame.coding) {
    case Coding::SequentialHuffman:
        // A DC code and an end-of-block (or AC) code, a bit each at least.
        bitsPerBlock = 2;
        finished = ~uint64_t(0);
        break;
    case Coding::ProgressiveHuffman:
    case Coding::Arithmetic:
        // A DC scan codes a bit per block at least; AC scans can code runs
        // of empty blocks in a few bits, and arithmetic coding has no floor.
        // (A sequential arithmetic scan spans 0 to 63 at approximation 0.)
        bitsPerBlock = frame.coding == Coding::ProgressiveHuffman && spectralStart == 0 ? 1 : 0;
        if (approximationLow == 0 && spectralStart <= spectralEnd && spectralEnd <= 63)
            finished = coefficientBits(spectralStart, spectralEnd);
        break;
    }
    bool seen[maximumComponents] = {};
    fewestBits = 0;
    for (size_t i = 0; i < count; ++i) {
        uint8_t identifier = segment[1 + 2 * i];
        size_t index = 0;
        while (index < frame.componentCount && frame.components[index].identifier != identifier)
            ++index;
        if (index == frame.componentCount || seen[index])
            return false;
        seen[index] = true;
        frame.components[index].finishedCoefficients |= finished;
        fewestBits += bitsPerBlock * frame.components[index].blocks;
    }
    return true;
}

// Where the entropy-coded data that starts at `at` ends: at the 0xff of the
// next marker, or at the end of the data. Inside it, 0xff is followed by a
// stuffed 0 or a restart marker.
size_t endOfEntropyData(const uint8_t* bytes, size_t length, size_t at)
{
    while (at < length) {
        auto* found = static_cast<const uint8_t*>(std::memchr(bytes + at, 0xff, length - at));
        if (!found)
            return length;
        size_t position = size_t(found - bytes);
        if (position + 1 >= length)
            return length;
        uint8_t next = bytes[position + 1];
        if (next != 0x00 && !(next >= 0xd0 && next <= 0xd7))
            return position;
        at = position + 2;
    }
    return length;
}

}

std::optional<JpegStructure> readJpegStructure(const uint8_t* bytes, size_t length)
{
    if (!bytes || length < 2 || bytes[0] != 0xff || bytes[1] != startOfImage)
        return std::nullopt;
    JpegStructure structure;
    Frame frame;
    bool hasFrame = false;
    bool hasScan = false;
    size_t at = 2;
    while (at < length) {
        if (bytes[at] != 0xff)
            return std::nullopt;
        while (at < length && bytes[at] == 0xff)
            ++at;
        if (at == length)
            break;
        uint8_t marker = bytes[at++];
        if (marker == endOfImage) {
            structure.hasEnd = true;
            break;
        }
        if (isParameterless(marker))
            continue;
        if (!isKnownSegment(marker))
            return std::nullopt;
        if (length - at < 2)
            break;
        size_t segmentLength = bigEndian16(bytes + at);
        if (segmentLength < 2)
            return std::nullopt;
        if (length - at < segmentLength)
            break;
        const uint8_t* segment = bytes + at + 2;
        size_t size = segmentLength - 2;
        at += segmentLength;
        if (isFrameHeader(marker)) {
            auto coding = codingOf(marker);
            if (hasFrame || !coding || !readFrame(segment, size, *coding, frame))
                return std::nullopt;
            hasFrame = true;
        } else if (marker == startOfScan) {
            uint64_t fewestBits = 0;
            if (!hasFrame || !readScan(segment, size, frame, fewestBits))
                return std::nullopt;
            hasScan = true;
            size_t start = at;
            at = endOfEntropyData(bytes, length, at);
            if (uint64_t(at - start) * 8 < fewestBits)
                structure.scanDataTooShort = true;
            if (at == length)
                structure.endsInScan = true;
        }
    }
    if (hasFrame) {
        structure.width = frame.width;
        structure.height = frame.height;
        structure.carriesWholePicture = hasScan;
        for (size_t i = 0; i < frame.componentCount; ++i)
            structure.carriesWholePicture = structure.carriesWholePicture && frame.components[i].finishedCoefficients == ~uint64_t(0);
    }
    return structure;
}

}
