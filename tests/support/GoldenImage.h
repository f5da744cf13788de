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
// golden's size and at most `share` of its pixels differ. The defaults take
// in the rounding of another CPU or compiler, and fail a layer moved by one
// point on the largest screen.
struct GoldenTolerance {
    int channel = 3;
    double share = 0.0001;
};

// Compares `actual` with the golden PNG at `goldenPath`, relative to the
// source tree (for example "tests/sim/golden/cover-iphone.png"). When it does
// not match, it writes NAME.actual.png and NAME.difference.png (the golden
// faded, the differing pixels in red) into the build's "golden-failures"
// folder and names them in the failure.
testing::AssertionResult matchesGolden(const platform::Image& actual, const std::string& goldenPath, GoldenTolerance = {});

}
