/*
 * Judges a rendered image against a PNG in the source tree, or overwrites that PNG when the
 * environment asks for it. matchesGolden first rejects an image without pixels, then either writes
 * the golden and stops, or clears the reports of an earlier run and checks presence, size and
 * pixels in that order. looksTheSame applies the same size and pixel rule to two bitmaps without
 * touching a file. Both take their limit from allowedDifferences, so the two verdicts agree.
 */
#include "GoldenImage.h"

#include "Pixels.h"

#include "platform/graphics/ImageCodec.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace platform;

namespace testing_support {

// The value must be exactly "1": with the variable unset, or set to "0" or "true", the goldens are
// compared and left alone.
bool updatingGoldens()
{
    const char* update = std::getenv("TESSALINE_UPDATE_GOLDENS");
    return update && std::string(update) == "1";
}

namespace {

bool writePng(const Image& image, const fs::path& path)
{
    auto png = ImageCodec::encodePNG(image, ImageCodec::PngForm::Small);
    if (!png)
        return false;
    // This overload throws when the folder cannot be made; a failed encoding or write comes back
    // as false instead.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    return bool(out);
}

// The golden, faded to a light grey so that the layout stays readable, with
// the pixels that differ in red.
Ref<Image> differencePicture(const Bitmap& golden, const Bitmap& actual, int tolerance)
{
    // Both bitmaps need the same size, since the golden's width and height drive the loop and
    // pixelAt throws outside `actual`. matchesGolden calls this only after comparing sizes.
    return imageFromPixels(golden.width(), golden.height(), 1, [&](uint32_t x, uint32_t y) -> PremultipliedRgba {
        PremultipliedRgba expected = pixelAt(golden, x, y);
        PremultipliedRgba found = pixelAt(actual, x, y);
        // The sum is at most 765, and 765 / 8 is 95, so the grey runs from 150 for black to 245
        // for white and cannot overflow a byte.
        if (near(found, expected, tolerance))
            return opaqueGrey(uint8_t(150 + (expected.red + expected.green + expected.blue) / 8));
        return { 255, 0, 0, 255 };
    });
}

uint64_t allowedDifferences(const Bitmap& bitmap, GoldenTolerance tolerance)
{
    // The cast rounds down, so with the default share a picture of fewer than 10,000 pixels may
    // not differ at all: 99 × 99 gives 0.98, hence 0.
    return uint64_t(tolerance.share * double(uint64_t(bitmap.width()) * bitmap.height()));
}

}

Ref<Image> goldenPicture(const std::string& goldenPath)
{
    return readImageFile(fs::path(TESSALINE_SOURCE_DIR) / goldenPath);
}

bool looksTheSame(const Bitmap& golden, const Bitmap& actual, GoldenTolerance tolerance)
{
    // The size test has to come first, because difference() throws for bitmaps of unlike size.
    return golden.width() == actual.width() && golden.height() == actual.height()
        && difference(golden, actual, tolerance.channel).differing <= allowedDifferences(golden, tolerance);
}

testing::AssertionResult matchesGolden(const Image& actual, const std::string& goldenPath, GoldenTolerance tolerance)
{
    fs::path golden = fs::path(TESSALINE_SOURCE_DIR) / goldenPath;
    if (!actual.bitmap())
        return testing::AssertionFailure() << "the picture for " << goldenPath << " has no pixels";
    if (updatingGoldens()) {
        if (!writePng(actual, golden))
            return testing::AssertionFailure() << "cannot write " << golden;
        std::cout << "updated " << golden.string() << "\n";
        return testing::AssertionSuccess();
    }

    fs::path failures = fs::path(TESSALINE_BINARY_DIR) / "golden-failures";
    std::string name = golden.stem().string();
    fs::path actualPath = failures / (name + ".actual.png");
    fs::path differencePath = failures / (name + ".difference.png");
    // Reports left by an earlier failure would otherwise remain beside a test that now passes.
    // Removing a file that is not there is no error.
    fs::remove(actualPath);
    fs::remove(differencePath);

    const Bitmap& pixels = *actual.bitmap();
    Ref<Image> expected;
    std::ostringstream problem;
    // goldenPicture throws for a missing file, so existence is tested first and `expected` stays
    // null, which lets the missing golden be reported together with the actual picture.
    if (fs::exists(golden))
        expected = goldenPicture(goldenPath);
    if (!expected) {
        problem << "no golden picture at " << golden.string();
    } else if (expected->bitmap()->width() != pixels.width() || expected->bitmap()->height() != pixels.height()) {
        problem << "the picture is " << pixels.width() << " × " << pixels.height() << " pixels, the golden " << expected->bitmap()->width()
                << " × " << expected->bitmap()->height();
    } else {
        PixelDifference found = difference(*expected->bitmap(), pixels, tolerance.channel);
        uint64_t allowed = allowedDifferences(pixels, tolerance);
        if (found.differing <= allowed)
            return testing::AssertionSuccess();
        problem << found.differing << " of " << uint64_t(pixels.width()) * pixels.height() << " pixels differ by more than " << tolerance.channel
                << " (at most " << allowed << " may), the largest difference " << found.largest;
        // Only pictures of equal size get this far, so a wrong size yields an actual picture but
        // no difference picture.
        if (writePng(*differencePicture(*expected->bitmap(), pixels, tolerance.channel), differencePath))
            problem << "\n  difference: " << differencePath.string();
    }
    if (writePng(actual, actualPath))
        problem << "\n  actual: " << actualPath.string();
    problem << "\n  golden: " << golden.string() << "\n  if the new picture is right: TESSALINE_UPDATE_GOLDENS=1 ctest -R Golden";
    return testing::AssertionFailure() << problem.str();
}

}
