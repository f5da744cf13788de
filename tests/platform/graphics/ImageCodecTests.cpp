/*
 * Exercises PNG and JPEG encoding and decoding, from exact round trips to the failure reported for
 * damaged, cut or oversized input. Bitmaps are mostly generated from fixed seeds or formulas,
 * encoded by the helpers here or by libraries, and often damaged before they are decoded. Tests
 * that expect a picture go through a helper that turns failure into null, while those that care
 * about the cause call the codec directly and inspect the failure's kind and reason. The file
 * tests write into a temporary device root, which must exist before any file is written or
 * decoded.
 */
#include "JpegFiles.h"
#include "support/Pixels.h"

#include "platform/foundation/Data.h"
#include "platform/foundation/String.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/runtime/Message.h"
#include "support/CraftedImageFiles.h"
#include "support/TemporaryDeviceRoot.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

using namespace platform;
using namespace testing_support;

namespace {

// A failed encoding is recorded without stopping the test, and the caller gets an empty vector,
// which later decodes to no image.
std::vector<uint8_t> encodedPNG(const std::shared_ptr<Bitmap>& bitmap, ImageCodec::PngForm form = ImageCodec::PngForm::Preview)
{
    auto bytes = ImageCodec::encodePNG(*Image::withBitmap(bitmap, 1), form);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(std::vector<uint8_t>());
}

// A gradient with some structure, opaque: what artwork looks like.
std::shared_ptr<Bitmap> gradient(uint32_t width, uint32_t height)
{
    return bitmapFromPixels(width, height, [=](uint32_t x, uint32_t y) -> PremultipliedRgba {
        return { uint8_t(x * 255 / width), uint8_t(y * 255 / height), uint8_t((x ^ y) & 0xff), 255 };
    });
}

// Reports failure as the PNG helper does. The quality is a fraction, with 1 the best, not a
// percentage.
std::vector<uint8_t> encodedJPEG(const std::shared_ptr<Bitmap>& bitmap, double quality)
{
    auto bytes = ImageCodec::encodeJPEG(*Image::withBitmap(bitmap, 1), quality);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(std::vector<uint8_t>());
}

// Drops the reason for a failure and returns null, so tests that check the kind of failure have to
// call the codec themselves.
Ref<Image> decode(const std::vector<uint8_t>& bytes)
{
    return ImageCodec::decode(bytes.data(), bytes.size()).valueOr(nullptr);
}

class PNGForms : public testing::TestWithParam<ImageCodec::PngForm> { };

// Rows of every kind: translucent from the first pixel, opaque whole, and
// opaque up to a translucent pixel in the middle.
TEST_P(PNGForms, RoundTripKeepsPremultipliedPixelsExactly)
{
    // The fixed seed gives the same pixels on each run, so a mismatch can be reproduced.
    auto bitmap = randomBitmap(13, 9, 42);
    setPixel(*bitmap, 0, 0, { 0, 0, 0, 0 });
    setPixel(*bitmap, 1, 0, { 255, 0, 128, 255 });
    // With alpha 1 a premultiplied component can only be 0 or 1. A 1 becomes 1 × 255 / 1 = 255 in
    // straight form and must return to 1.
    setPixel(*bitmap, 2, 0, { 1, 0, 1, 1 });
    // Makes rows 1 and 2 wholly opaque. The largest values, 12 × 19 = 228 and 2 × 70 = 140, still
    // fit a byte.
    for (uint32_t y = 1; y < 3; ++y)
        for (uint32_t x = 0; x < 13; ++x)
            setPixel(*bitmap, x, y, { uint8_t(x * 19), uint8_t(y * 70), 9, 255 });
    // Breaks the opaque run of row 2 partway, so a row that starts opaque cannot be treated as
    // opaque to its end.
    setPixel(*bitmap, 7, 2, { 60, 20, 0, 90 });
    auto image = decode(encodedPNG(bitmap, GetParam()));
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->bitmap());
    EXPECT_EQ(13u, image->bitmap()->width());
    EXPECT_EQ(9u, image->bitmap()->height());
    EXPECT_EQ(1.0, image->scale());
    // The buffers are compared byte for byte with no tolerance: dividing by alpha on writing and
    // multiplying by it on reading must cancel exactly.
    EXPECT_EQ(0, std::memcmp(bitmap->data(), image->bitmap()->data(), bitmap->byteCount()));
}

// The lambda names the two instances after their form, so a failure shows which one broke instead
// of an index.
INSTANTIATE_TEST_SUITE_P(ImageCodecTest, PNGForms, testing::Values(ImageCodec::PngForm::Preview, ImageCodec::PngForm::Small),
    [](const testing::TestParamInfo<ImageCodec::PngForm>& form) { return form.param == ImageCodec::PngForm::Preview ? "Preview" : "Small"; });

TEST(ImageCodecTest, PNGSmallFormIsSmallerThanThePreview)
{
    auto bitmap = gradient(256, 256);
    EXPECT_LT(encodedPNG(bitmap, ImageCodec::PngForm::Small).size(), encodedPNG(bitmap, ImageCodec::PngForm::Preview).size());
}

// Reads the file back with libspng instead of the codec's own decoder, since a codec that wrote
// premultiplied values and read them back unchanged would pass a round trip.
TEST(ImageCodecTest, PNGIsWrittenWithStraightAlpha)
{
    auto bitmap = filledBitmap(2, 1, { 100, 50, 25, 128 });
    auto png = encodedPNG(bitmap);
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, png.data(), png.size());
    // Two RGBA pixels of four bytes each. Both hold the same colour, so checking the first is
    // enough.
    uint8_t straight[8] = {};
    ASSERT_EQ(0, spng_decode_image(ctx, straight, sizeof straight, SPNG_FMT_RGBA8, 0));
    spng_ctx_free(ctx);
    // Straight values are the premultiplied ones times 255 / 128, rounded: 100 gives 199.2 and so
    // 199, 50 gives 99.6 and so 100, 25 gives 49.8 and so 50.
    EXPECT_EQ((StraightRgba { 199, 100, 50, 128 }), (StraightRgba { straight[0], straight[1], straight[2], straight[3] }));
}

// A PNG written directly with libspng: straight RGBA, or a palette whose
// transparency lives in a tRNS chunk.
std::vector<uint8_t> handMadePNG(bool palette)
{
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    // Without this option libspng has no internal buffer to hand over once encoding is done.
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header {};
    header.width = 2;
    header.height = 1;
    header.bit_depth = 8;
    header.color_type = palette ? SPNG_COLOR_TYPE_INDEXED : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(ctx, &header);
    std::vector<uint8_t> pixels;
    if (palette) {
        spng_plte plte {};
        plte.n_entries = 2;
        plte.entries[0] = { 200, 100, 50, 0 };
        plte.entries[1] = { 10, 20, 30, 0 };
        spng_set_plte(ctx, &plte);
        spng_trns trns {};
        // The tRNS chunk covers just the first palette entry. PNG treats entries beyond its end as
        // opaque, so the second keeps alpha 255.
        trns.n_type3_entries = 1;
        trns.type3_alpha[0] = 128;
        spng_set_trns(ctx, &trns);
        // Indexed pixels are one byte each at this bit depth, naming the palette entries 0 and 1.
        pixels = { 0, 1 };
    } else {
        pixels = { 200, 100, 50, 128, 10, 20, 30, 255 };
    }
    // SPNG_FMT_PNG means the pixels are already in the layout the header declares, so the header
    // must be set first. The finalize flag writes the end chunk.
    int status = spng_encode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    size_t length = 0;
    int error = 0;
    // Fetching the buffer passes its ownership to the caller. That is why it outlives the context
    // and is released with free after the copy.
    auto* buffer = static_cast<uint8_t*>(spng_get_png_buffer(ctx, &length, &error));
    spng_ctx_free(ctx);
    EXPECT_EQ(0, status);
    std::vector<uint8_t> bytes(buffer, buffer + length);
    std::free(buffer);
    return bytes;
}

// Both files describe the same two pixels, one through a palette and one directly, so they share a
// single set of expected values.
TEST(ImageCodecTest, DecodedPNGIsPremultipliedWithPaletteTransparency)
{
    for (bool palette : { false, true }) {
        SCOPED_TRACE(palette ? "palette" : "straight RGBA");
        // A failed ASSERT returns from the enclosing function only. Inside the lambda it ends this
        // case and the loop goes on to the next.
        [&] {
            auto image = decode(handMadePNG(palette));
            ASSERT_TRUE(image) << "palette " << palette;
            // round(200 × 128 / 255) = 100, round(100 × 128 / 255) = 50, round(50 × 128 / 255) = 25.
            EXPECT_EQ((PremultipliedRgba { 100, 50, 25, 128 }), pixelAt(*image->bitmap(), 0, 0)) << "palette " << palette;
            // Alpha 255 leaves the components as they were. In the palette file that alpha comes
            // from the entry missing from tRNS.
            EXPECT_EQ((PremultipliedRgba { 10, 20, 30, 255 }), pixelAt(*image->bitmap(), 1, 0)) << "palette " << palette;
        }();
    }
}

using Kind = ImageCodec::DecodeError::Kind;

std::vector<uint8_t> text(std::string_view contents)
{
    return { contents.begin(), contents.end() };
}

// Damages two intact files in different ways and checks both the kind and the wording of the
// failure, so a change to a message has to be made here too.
TEST(ImageCodecTest, EachFailureSaysWhy)
{
    auto png = encodedPNG(randomBitmap(40, 40, 7));
    auto jpeg = encodedJPEG(gradient(64, 64), 0.9);
    // The undamaged files must decode first; otherwise the failures below could come from the
    // encoder and prove nothing about the damage.
    ASSERT_TRUE(decode(png));
    ASSERT_TRUE(decode(jpeg));
    // One byte of the compressed pixels flipped.
    auto flipped = png;
    // Flipping all eight bits always changes the byte, whatever its value was.
    flipped[png.size() / 2] ^= 0xff;
    // Entropy data overwritten, the end marker kept.
    auto scrambled = jpeg;
    // In JPEG entropy data 0xff introduces a marker, so a run of forty of them cannot pass as
    // ordinary coded pixels.
    std::fill(scrambled.begin() + long(jpeg.size() / 2), scrambled.begin() + long(jpeg.size() / 2) + 40, uint8_t(0xff));

    // Claims above what the compressed data can hold, with the file's end
    // and without it.
    auto claimingPNG = testing_support::claimingPNGSize(png, 3072, 3072);
    // 3072 × 3072 is exactly the artwork limit, so these claims get past the size check and must
    // fail on the amount of data instead.
    auto claimingJPEG = testing_support::claimingJPEGSize(jpeg, 3072, 3072);

    // The limit is a reference that defaults to the artwork one; a case names another when it
    // needs it. The theme image of 1536 × 2049 is 3147264 pixels, just 1536 above its own limit
    // but far below the artwork limit, so it shows that the limit passed in is the one applied.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Kind kind;
        std::string reason; // the whole reason, or its start when it ends in "("
        const ImageCodec::PixelLimit& limit = ImageCodec::artworkLimit;
    } cases[] = {
        { "no bytes", {}, Kind::Empty, "empty" },
        { "a text file", text("title,artist\n"), Kind::NotAnImage, "not a PNG or JPEG" },
        { "a GIF", text("GIF89a\x01\x00\x01\x00"), Kind::NotAnImage, "not a PNG or JPEG" },
        // 100000² is within libspng's side limit but far above the pixel
        // limit; 3073 × 3072 is just above it; 2^25 × 1 is under the pixel
        // limit but above libspng's side limit.
        { "a PNG claiming 100000 × 100000", testing_support::claimingPNGSize(png, 100000, 100000), Kind::TooLarge, "100000 × 100000 is 10000000000 pixels, above the 9437184 (3072 × 3072) allowed for artwork" },
        { "a PNG claiming 3073 × 3072", testing_support::claimingPNGSize(png, 3073, 3072), Kind::TooLarge, "3073 × 3072 is 9440256 pixels, above the 9437184 (3072 × 3072) allowed for artwork" },
        { "a PNG claiming 33554432 × 1", testing_support::claimingPNGSize(png, 1u << 25, 1), Kind::TooLarge, "33554432 × 1 is above the 16777216-pixel side limit" },
        { "a JPEG claiming 60000 × 60000", testing_support::claimingJPEGSize(jpeg, 60000, 60000), Kind::TooLarge, "60000 × 60000 is 3600000000 pixels, above the 9437184 (3072 × 3072) allowed for artwork" },
        { "a theme image of 1536 × 2049", testing_support::claimingPNGSize(png, 1536, 2049), Kind::TooLarge, "1536 × 2049 is 3147264 pixels, above the 3145728 (2048 × 1536) allowed for theme images", ImageCodec::themeImageLimit },
        { "a PNG claiming more than its data holds", claimingPNG, Kind::Corrupt, "corrupt PNG data (too little image data for its size)" },
        { "a JPEG claiming more than its data holds", claimingJPEG, Kind::Corrupt, "corrupt JPEG data (too little scan data for its size)" },
        { "a PNG claiming more, cut", cut(claimingPNG, claimingPNG.size() - 20), Kind::Truncated, "truncated" },
        { "a JPEG claiming more, cut", cut(claimingJPEG, claimingJPEG.size() - 20), Kind::Truncated, "truncated" },
        { "a PNG cut inside its signature", cut(png, 5), Kind::Truncated, "truncated" },
        { "a PNG cut after its signature", cut(png, 8), Kind::Truncated, "truncated" },
        { "a PNG cut inside its header", cut(png, 20), Kind::Truncated, "truncated" },
        { "a PNG cut inside its pixels", cut(png, png.size() / 2), Kind::Truncated, "truncated" },
        { "a JPEG cut inside its start marker", cut(jpeg, 2), Kind::Truncated, "truncated" },
        { "a JPEG cut inside its tables", cut(jpeg, 200), Kind::Truncated, "truncated" },
        { "a JPEG cut inside its pixels", cut(jpeg, jpeg.size() - 10), Kind::Truncated, "truncated" },
        { "a PNG with a flipped byte in its pixel data", flipped, Kind::Corrupt, "corrupt PNG data (" },
        { "a JPEG with scrambled data", scrambled, Kind::Corrupt, "corrupt JPEG data (" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        [&] {
            // The third argument is the scale, given here only to reach the limit after it.
            auto result = ImageCodec::decode(c.bytes.data(), c.bytes.size(), 1, c.limit);
            ASSERT_FALSE(result) << c.what;
            EXPECT_FALSE(result.valueOr(nullptr)) << c.what;
            EXPECT_EQ(result.failure().kind, c.kind) << c.what << ": " << result.failure().reason;
            if (c.reason.ends_with("("))
                EXPECT_TRUE(result.failure().reason.starts_with(c.reason)) << c.what << ": " << result.failure().reason;
            else
                EXPECT_EQ(result.failure().reason, c.reason) << c.what;
        }();
    }
    // A null pointer with no length is reported as empty input, like an empty vector.
    EXPECT_EQ(ImageCodec::decode(nullptr, 0).failure().kind, Kind::Empty);
}

TEST(ImageCodecTest, EveryCutAndGarbageGiveNoImage)
{
    auto png = encodedPNG(randomBitmap(40, 40, 7));
    auto jpeg = encodedJPEG(gradient(64, 64), 0.9);
    // Every cut is refused, and said to be one: a JPEG cut after its header
    // is refused too, not painted grey. (A PNG that lacks only its end chunk,
    // or a JPEG only its end marker, still has all its pixels.)
    for (size_t length = 1; length + 12 < png.size(); length += 7)
        EXPECT_EQ(ImageCodec::decode(png.data(), length).failure().kind, Kind::Truncated) << "PNG cut at " << length;
    // Stops before the length at which only the two-byte end marker is missing, because such a
    // file still decodes. Steps of 7 sample the lengths to keep the number of decodes down.
    for (size_t length = 1; length + 2 < jpeg.size(); length += 7)
        EXPECT_EQ(ImageCodec::decode(jpeg.data(), length).failure().kind, Kind::Truncated) << "JPEG cut at " << length;

    // The standard fixes the output of mt19937 for a given seed, so the garbage is the same on
    // each platform.
    std::mt19937 random(1);
    std::vector<uint8_t> garbage(4096);
    for (auto& byte : garbage)
        byte = uint8_t(random());
    EXPECT_FALSE(decode(garbage));
    // With a real PNG signature in front, the garbage is no longer turned away as an unknown
    // format and has to be refused by the PNG reading itself.
    std::copy(png.begin(), png.begin() + 8, garbage.begin());
    EXPECT_FALSE(decode(garbage));
    // Does the same for JPEG: the three opening bytes replace the start of the PNG signature.
    std::copy(jpeg.begin(), jpeg.begin() + 3, garbage.begin());
    EXPECT_FALSE(decode(garbage));
}

// Some writers leave the end-of-image marker off; what is there is the whole
// picture.
TEST(ImageCodecTest, JPEGWithoutItsEndMarkerDecodesAsTheIntactFile)
{
    // Neither side is a multiple of 16, the block size of 4:2:0 JPEG, so the right and bottom
    // edges end in partly filled blocks: 72 is 4.5 blocks and 40 is 2.5.
    auto bitmap = randomBitmap(72, 40, 11);
    for (auto kind : { JpegKind::Baseline420, JpegKind::Baseline444, JpegKind::Greyscale, JpegKind::Progressive420 }) {
        SCOPED_TRACE(jpegKindName(kind));
        [&] {
            auto jpeg = jpegFile(*bitmap, kind);
            auto intact = decode(jpeg);
            ASSERT_TRUE(intact) << int(kind);
            // Both bytes of the marker gone, or only its code.
            for (size_t missing : { 2, 1 }) {
                // Only the length passed in is shortened, so the bytes before the marker are the
                // same ones the intact decode saw.
                auto cut = ImageCodec::decode(jpeg.data(), jpeg.size() - missing).valueOr(nullptr);
                ASSERT_TRUE(cut) << int(kind) << ", " << missing << " bytes missing";
                // The result must match the intact file in each pixel, not merely resemble it.
                EXPECT_EQ(0u, difference(*intact->bitmap(), *cut->bitmap()).differing) << int(kind);
            }
        }();
    }
}

TEST(ImageCodecTest, JPEGCutInsideOrBetweenItsScansIsRefused)
{
    auto bitmap = randomBitmap(64, 64, 4);
    auto baseline = jpegFile(*bitmap, JpegKind::Baseline420);
    for (size_t lost : { size_t(8), size_t(100), baseline.size() / 2 }) {
        SCOPED_TRACE(std::to_string(lost) + " bytes of scan data lost");
        [&] {
            // The 2 takes off the end marker, so that the bytes counted as lost all come from the
            // scan data before it.
            auto result = ImageCodec::decode(baseline.data(), baseline.size() - 2 - lost);
            ASSERT_FALSE(result) << lost << " bytes of scan data lost";
            EXPECT_EQ(result.failure().kind, Kind::Truncated) << lost << " bytes of scan data lost";
        }();
    }

    // A progressive file cut before a later scan would decode as a blurred
    // picture, cut inside one as a partly blurred one.
    auto progressive = jpegFile(*bitmap, JpegKind::Progressive420);
    auto scans = startOfScanOffsets(progressive);
    // More than two scans are needed so that the loop below tries at least two different places to
    // cut.
    ASSERT_GT(scans.size(), 2u);
    // Starts at the second scan, so at least one scan before the cut is complete and a lenient
    // decoder would have a picture to show.
    for (size_t i = 1; i < scans.size(); ++i) {
        // The first length ends the file between two scans, and the second ends it 16 bytes
        // further on, inside the scan that has begun.
        for (size_t length : { scans[i], scans[i] + 16 }) {
            SCOPED_TRACE("cut at " + std::to_string(length) + ", scan " + std::to_string(i));
            [&] {
                auto result = ImageCodec::decode(progressive.data(), length);
                ASSERT_FALSE(result) << "cut at " << length << ", scan " << i;
                EXPECT_EQ(result.failure().kind, Kind::Truncated) << "cut at " << length << ", scan " << i;
            }();
        }
    }
}

// Quality fractions map onto whole steps from 1 to 100 and are held to that range: 0.001 would be
// 0.1 and becomes 1, while 7 would be 700 and becomes 100.
TEST(ImageCodecTest, JPEGAtTheLowestQualityIsDeterministic)
{
    EXPECT_EQ(1, ImageCodec::jpegQuality(0.01));
    EXPECT_EQ(1, ImageCodec::jpegQuality(0.001));
    EXPECT_EQ(1, ImageCodec::jpegQuality(0));
    EXPECT_EQ(50, ImageCodec::jpegQuality(0.5));
    EXPECT_EQ(100, ImageCodec::jpegQuality(1));
    EXPECT_EQ(100, ImageCodec::jpegQuality(7));

    // Each call builds its own bitmap, so equal bytes show that the output depends on the pixels
    // and the quality and not on a particular object.
    auto first = encodedJPEG(gradient(96, 64), 0.01);
    auto same = encodedJPEG(gradient(96, 64), 0.01);
    auto other = encodedJPEG(randomBitmap(96, 64, 3), 0.01);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, same);
    EXPECT_NE(first, other);
    EXPECT_LT(first.size(), encodedJPEG(gradient(96, 64), 0.9).size());

    auto decoded = decode(first);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(96u, decoded->bitmap()->width());
    EXPECT_EQ(64u, decoded->bitmap()->height());
    // JPEG stores no alpha, so the decoder has to fill it in as opaque.
    EXPECT_EQ(255, pixelAt(*decoded->bitmap(), 50, 30)[3]);
}

TEST(ImageCodecTest, JPEGKeepsAFlatColour)
{
    auto decoded = decode(encodedJPEG(filledBitmap(32, 32, { 200, 40, 90, 255 }), 1));
    ASSERT_TRUE(decoded);
    PremultipliedRgba pixel = pixelAt(*decoded->bitmap(), 16, 16);
    // JPEG converts colours and rounds them even at the best quality, hence the tolerance of 3.
    // Alpha is not stored and is compared exactly.
    EXPECT_NEAR(200, pixel[0], 3);
    EXPECT_NEAR(40, pixel[1], 3);
    EXPECT_NEAR(90, pixel[2], 3);
    EXPECT_EQ(255, pixel[3]);
    // An image that has a size but no bitmap gives the encoders nothing to write, and both must
    // return no bytes.
    EXPECT_FALSE(ImageCodec::encodeJPEG(*Image::withoutBitmap({ 4, 4 }, 1), 0.5));
    EXPECT_FALSE(ImageCodec::encodePNG(*Image::withoutBitmap({ 4, 4 }, 1)));
}

// The same bytes are stored under two names, so any difference in scale can come only from the @2x
// in the name.
TEST(ImageCodecTest, FilesDecodeAtTheScaleTheirNameSays)
{
    testing_support::TemporaryDeviceRoot root;
    auto png = encodedPNG(gradient(64, 32));
    std::string contents(png.begin(), png.end());
    root.writeFile("/Library/Tessaline/art.png", contents);
    root.writeFile("/Library/Tessaline/art@2x.png", contents);

    auto plain = ImageCodec::decodeFile("/Library/Tessaline/art.png").valueOr(nullptr);
    ASSERT_TRUE(plain);
    EXPECT_EQ(1.0, plain->scale());
    EXPECT_EQ((Size { 64, 32 }), plain->size());
    auto retina = ImageCodec::decodeFile("/Library/Tessaline/art@2x.png").valueOr(nullptr);
    ASSERT_TRUE(retina);
    EXPECT_EQ(2.0, retina->scale());
    // The size is in points, the pixels divided by the scale: 64 / 2 = 32 and 32 / 2 = 16.
    EXPECT_EQ((Size { 32, 16 }), retina->size());
    EXPECT_EQ(ImageCodec::decodeFile("/Library/Tessaline/missing.png").failure().kind, Kind::Unreadable);
    // The path would lead back to a file that exists, but one with a parent step in it is refused
    // as unreadable.
    EXPECT_EQ(ImageCodec::decodeFile("/Library/Tessaline/../Tessaline/art.png").failure().kind, Kind::Unreadable);

    // The runtime selectors have no way to return a reason, so a missing file or unusable data
    // comes back as null.
    Class* imageClass = objc_getClass("UIImage");
    auto viaRuntime = cast<Image>(send<Id>(imageClass, "imageWithContentsOfFile:", String::make("/Library/Tessaline/art@2x.png")));
    ASSERT_TRUE(viaRuntime);
    EXPECT_EQ(2.0, viaRuntime->scale());
    EXPECT_FALSE(send<Id>(imageClass, "imageWithContentsOfFile:", String::make("/nothing.png")));
    auto fromData = cast<Image>(send<Id>(imageClass, "imageWithData:", Data::make(png)));
    ASSERT_TRUE(fromData);
    EXPECT_EQ((Size { 64, 32 }), fromData->size());
    EXPECT_FALSE(send<Id>(imageClass, "imageWithData:", Data::make({ 1, 2, 3 })));
}

// Each use's limits, at the limit and one past it: the pixels an image may
// have, and the length of a file read for decoding.
TEST(ImageCodecTest, ImagesAtTheirUsesLimitsDecodeAndOnePastAreRefused)
{
    struct Case {
        const char* what;
        uint32_t width, height;
        const ImageCodec::PixelLimit& limit;
        bool decodes;
    } cases[] = {
        { "artwork of 3072 × 3072", 3072, 3072, ImageCodec::artworkLimit, true },
        { "artwork of 3072 × 3073", 3072, 3073, ImageCodec::artworkLimit, false },
        { "a theme image of 1536 × 2048", 1536, 2048, ImageCodec::themeImageLimit, true },
        { "a theme image of 2049 × 1536", 2049, 1536, ImageCodec::themeImageLimit, false },
    };
    // Accepted sizes need a real image with all its pixels. For refused ones an 8 × 8 file with a
    // rewritten header is enough.
    for (auto& c : cases) {
        // Past the limit the header alone is refused.
        auto png = c.decodes ? greyPNG(c.width, c.height) : claimingPNGSize(greyPNG(8, 8), c.width, c.height);
        auto result = ImageCodec::decode(png.data(), png.size(), 1, c.limit);
        EXPECT_EQ(bool(result), c.decodes) << c.what;
        // A failure exists only when decoding failed, so the result is tested again before it is
        // asked for one.
        if (!c.decodes && !result) {
            EXPECT_EQ(result.failure().kind, Kind::TooLarge) << c.what;
        }
    }

    testing_support::TemporaryDeviceRoot root;
    auto png = encodedPNG(gradient(8, 8));
    std::string file(png.begin(), png.end());
    // What follows a PNG's end is not read.
    file.resize(ImageCodec::maximumFileBytes, '\0');
    // The file is now exactly as long as the maximum, which must still be accepted; the padding
    // after the PNG's end does not disturb decoding.
    root.writeFile("/Library/Tessaline/longest.png", file);
    EXPECT_TRUE(ImageCodec::decodeFile("/Library/Tessaline/longest.png"));
    file += '\0';
    root.writeFile("/Library/Tessaline/longest.png", file);
    // One more byte passes the maximum. The kind is Unreadable, as for a missing file, and not
    // TooLarge, which concerns pixel dimensions.
    EXPECT_EQ(ImageCodec::decodeFile("/Library/Tessaline/longest.png").failure().kind, Kind::Unreadable);
}

}
