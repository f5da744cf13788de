#include "ThemeFixture.h"
#include "support/Pixels.h"

#include "library/themes/ThemePackage.h"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::opaqueGrey;
using testing_support::solidImage;
using theme_fixture::themeFile;

namespace {

// A theme image larger than theme images may be stays out, as if it were
// missing; the theme's other images load.
TEST(ThemePackageTest, AnImageAboveTheThemeImageLimitIsNotLoaded)
{
    testing_support::TemporaryDeviceRoot root;
    theme_fixture::writePng(root, themeFile("Large", "iPhone", "Background.png"), *solidImage(1537, 2048, opaqueGrey(10)));
    theme_fixture::writePng(root, themeFile("Large", "iPhone", "Overlay.png"), *solidImage(1536, 2048, opaqueGrey(20)));
    theme_fixture::writePng(root, themeFile("Large", "iPhone", "Default.png"), *solidImage(3000, 3000, opaqueGrey(30)));
    theme_fixture::writePng(root, themeFile("Large", "iPhone", "Mask.png"), *solidImage(64, 64, opaqueGrey(255)));

    auto package = tessaline::themes::readThemePackage("Large", "iPhone");
    EXPECT_FALSE(package.background);
    ASSERT_TRUE(package.overlay);
    EXPECT_EQ((Size { 1536, 2048 }), package.overlay->size());
    // Artwork may be that large, a theme's placeholder artwork not.
    EXPECT_FALSE(package.placeholder);
    EXPECT_TRUE(package.mask);
}

}
