/*
 * Feeds the JPEG structure reader whole, cut, resized and damaged files and checks what it
 * reports. The files come from TurboJPEG and are then altered at offsets found by searching for
 * the frame and scan markers. The tests keep two outcomes apart: a stream that merely stops early
 * still gives a structure, with flags telling where it stopped, while one whose markers make no
 * sense gives none.
 */
#include "JpegFiles.h"

#include "platform/graphics/JpegStructure.h"
#include "support/CraftedImageFiles.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace testing_support;

namespace {

std::optional<JpegStructure> structureOf(const std::vector<uint8_t>& bytes)
{
    return readJpegStructure(bytes.data(), bytes.size());
}

TEST(JpegStructureTest, WholeStreamsEndAndCarryTheirPicture)
{
    auto bitmap = randomBitmap(40, 24, 5);
    for (auto kind : { JpegKind::Baseline420, JpegKind::Baseline444, JpegKind::Greyscale, JpegKind::Progressive420 }) {
        SCOPED_TRACE(jpegKindName(kind));
        // An ASSERT returns from the function it stands in. Inside a lambda it ends only this
        // kind's checks, and the loop goes on to the next kind.
        [&] {
            auto structure = structureOf(jpegFile(*bitmap, kind));
            ASSERT_TRUE(structure) << int(kind);
            EXPECT_EQ(40u, structure->width);
            EXPECT_EQ(24u, structure->height);
            EXPECT_TRUE(structure->hasEnd);
            EXPECT_FALSE(structure->endsInScan);
            EXPECT_TRUE(structure->carriesWholePicture);
            EXPECT_FALSE(structure->scanDataTooShort);
        }();
    }
}

TEST(JpegStructureTest, WhereACutStreamStops)
{
    auto jpeg = jpegFile(*randomBitmap(64, 64, 9), JpegKind::Progressive420);
    auto scans = startOfScanOffsets(jpeg);
    // More than three scans means that scans[2] exists and is not the last one, which both later
    // cuts rely on.
    ASSERT_GT(scans.size(), 3u);

    // The last two bytes are the end-of-image marker, so all scan data is still there and only the
    // end is missing.
    auto withoutEnd = structureOf(cut(jpeg, jpeg.size() - 2));
    ASSERT_TRUE(withoutEnd);
    EXPECT_FALSE(withoutEnd->hasEnd);
    EXPECT_TRUE(withoutEnd->endsInScan);
    EXPECT_TRUE(withoutEnd->carriesWholePicture);

    // Between two scans: the picture lacks the later ones.
    auto betweenScans = structureOf(cut(jpeg, scans[2]));
    ASSERT_TRUE(betweenScans);
    EXPECT_FALSE(betweenScans->hasEnd);
    EXPECT_FALSE(betweenScans->endsInScan);
    EXPECT_FALSE(betweenScans->carriesWholePicture);

    // Inside a scan that is not the last.
    auto insideScan = structureOf(cut(jpeg, scans[2] + 20));
    // A scan's marker and header take at most 16 bytes (2 + 6 + 2 for each of up to four
    // components), so 20 bytes on the cut is past them, in the coded data.
    ASSERT_TRUE(insideScan);
    EXPECT_TRUE(insideScan->endsInScan);
    EXPECT_FALSE(insideScan->carriesWholePicture);

    // Before the frame header.
    auto beforeFrame = structureOf(cut(jpeg, 30));
    ASSERT_TRUE(beforeFrame);
    EXPECT_EQ(0u, beforeFrame->width);
    EXPECT_FALSE(beforeFrame->hasEnd);
}

// The frame header of a baseline file: marker, length, precision, height, width.
std::vector<uint8_t> claimingSize(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height)
{
    // The search starts after the two-byte start-of-image marker. It stops at the latest with
    // frame + 9 equal to the size, so the writes up to frame + 8 stay inside a file of more than
    // 10 bytes.
    size_t frame = 2;
    while (frame + 9 < jpeg.size() && !(jpeg[frame] == 0xff && jpeg[frame + 1] == 0xc0))
        ++frame;
    // JPEG stores both numbers high byte first: 8192 is 0x2000 and becomes 0x20, 0x00.
    jpeg[frame + 5] = uint8_t(height >> 8);
    jpeg[frame + 6] = uint8_t(height);
    jpeg[frame + 7] = uint8_t(width >> 8);
    jpeg[frame + 8] = uint8_t(width);
    return jpeg;
}

TEST(JpegStructureTest, ScanDataTooShortForTheDeclaredFrame)
{
    // 8192² in 4:2:0 is 1.5 million blocks: at least 384 KB of scan data.
    auto small = jpegFile(*randomBitmap(32, 32, 2), JpegKind::Baseline420, 50);
    auto bomb = claimingSize(small, 8192, 8192);
    // The first file still has its end marker and the second has lost it; the shortness must be
    // noticed either way.
    for (auto& bytes : { bomb, cut(bomb, 634) }) {
        SCOPED_TRACE(std::to_string(bytes.size()) + " bytes");
        [&] {
            auto structure = structureOf(bytes);
            ASSERT_TRUE(structure);
            EXPECT_EQ(8192u, structure->width);
            EXPECT_TRUE(structure->scanDataTooShort) << bytes.size() << " bytes";
        }();
    }
    // The most compressible pictures, flat ones of every kind, are not
    // taken for short ones.
    for (auto kind : { JpegKind::Baseline420, JpegKind::Baseline444, JpegKind::Greyscale, JpegKind::Progressive420 }) {
        // These sides are not multiples of 8, so the edge blocks are partial: 509 pixels across
        // take 64 blocks, as 512 would.
        for (uint32_t side : { 1u, 15u, 509u }) {
            SCOPED_TRACE(std::string(jpegKindName(kind)) + ", " + std::to_string(side) + " pixels");
            [&] {
                auto flat = structureOf(jpegFile(*filledBitmap(side, side + 3, opaqueGrey(128)), kind, 10));
                ASSERT_TRUE(flat);
                EXPECT_FALSE(flat->scanDataTooShort) << int(kind) << ", " << side;
            }();
        }
    }
}

TEST(JpegStructureTest, DamagedMarkersReadAsNothing)
{
    auto jpeg = jpegFile(*randomBitmap(16, 16, 1), JpegKind::Baseline420);
    size_t frame = 2;
    while (!(jpeg[frame] == 0xff && jpeg[frame + 1] == 0xc0))
        ++frame;
    // Both offsets belong to the undamaged file. They hold for each case because the loop below
    // damages a fresh copy every time.
    size_t scan = startOfScanOffsets(jpeg).at(0);
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Offsets count from a marker's 0xff: the length is at 2 and 3, and in a scan header the
    // component count is at 4 and the first component's id at 5. The first segment starts at byte
    // 2, so its length is at 4 and 5; a length includes its own two bytes, so 1 is impossible.
    const Case cases[] = {
        { "no start of image", [](auto& b) { b[1] = 0xd9; } },
        { "a byte between segments", [&](auto& b) { b.insert(b.begin() + long(frame), 0x00); } },
        { "a segment length below 2", [](auto& b) { b[4] = 0; b[5] = 1; } },
        { "a frame header of the wrong length", [&](auto& b) { b[frame + 3] += 1; } },
        { "a lossless frame", [&](auto& b) { b[frame + 1] = 0xc3; } },
        { "an unknown marker", [&](auto& b) { b[frame + 1] = 0x02; } },
        { "a scan naming a component the frame lacks", [&](auto& b) { b[scan + 5] = 0x7f; } },
        { "a scan before the frame", [&](auto& b) {
             // The length leaves out the two marker bytes, hence the 2 added to it. A
             // three-component header has length 17 and takes 19 bytes.
             std::vector<uint8_t> header(b.begin() + long(frame), b.begin() + long(frame + 2 + (b[frame + 2] << 8 | b[frame + 3])));
             b.erase(b.begin() + long(frame), b.begin() + long(frame + header.size()));
         } },
        { "a second frame", [&](auto& b) {
             // The header is copied out first because a vector may not insert a range of its own
             // elements.
             std::vector<uint8_t> header(b.begin() + long(frame), b.begin() + long(frame + 2 + (b[frame + 2] << 8 | b[frame + 3])));
             b.insert(b.begin() + long(frame), header.begin(), header.end());
         } },
    };
    // The intact file must read well, or the refusals below would prove nothing about the damage.
    ASSERT_TRUE(structureOf(jpeg));
    for (auto& c : cases) {
        auto damaged = jpeg;
        c.damage(damaged);
        EXPECT_FALSE(structureOf(damaged)) << c.name;
    }
}

}
