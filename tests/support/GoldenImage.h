#pragma once

#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <string>

// Golden pictures: reference renderings committed beside the tests that
// make them, so that a drift of the layout (a layer a point off, a clip
// gone, text moved) fails even where no single-pixel probe looks.
//
// To make or remake them on purpose, after checking that the new rendering
// is right:
//     TESSALINE_UPDATE_GOLDENS=1 ctest -R Golden
// writes each picture a golden test renders over its golden file in the
// source tree (look at the PNGs and commit them); the comparison is skipped
// in that run.
namespace testing_support {

// A pixel differs when one of its channels (premultiplied RGBA8) is more
// than `channel` from the golden one; a picture matches when it has the
// golden's size and at most `share` of its pixels differ (1 in 10,000: 78
// pixels of a pad's screen at scale 1). The defaults take in rounding that
// another CPU or compiler may do differently; a layer one point off changes
// a whole edge of pixels, which is more.
struct GoldenTolerance {
    int channel = 3;
    double share = 0.0001;
};

// Whether this run remakes the goldens (TESSALINE_UPDATE_GOLDENS=1).
bool updatingGoldens();
// The golden picture at `goldenPath` (relative to the source tree); throws
// when there is none.
platform::Ref<platform::Image> goldenPicture(const std::string& goldenPath);
// Whether `actual` passes for `golden` within the tolerance.
bool looksTheSame(const platform::Bitmap& golden, const platform::Bitmap& actual, GoldenTolerance = {});

// Compares `actual` with the golden PNG at `goldenPath`, relative to the
// source tree (for example "tests/sim/golden/cover-iphone.png"). When it does
// not match, it writes NAME.actual.png and NAME.difference.png (the golden
// faded, the differing pixels in red) into the build's "golden-failures"
// folder and names them in the failure.
testing::AssertionResult matchesGolden(const platform::Image& actual, const std::string& goldenPath, GoldenTolerance = {});

}
