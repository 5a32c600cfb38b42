/*
 * Draws the same 2x2 picture into both kinds of bitmap context and compares bytes. A plain bitmap
 * keeps the picture's row order, while an image context turns it over unless the transform is
 * flipped first.
 */
#include <gtest/gtest.h>

#include "platform/media/CGBitmapContext.h"
#include "tests/support/ScreenTest.h"

namespace {

class CGBitmapContextTest : public qvtest::ScreenTest {};

// Red top row, blue bottom row; the bottom right pixel half transparent.
std::shared_ptr<pf::UIImage> twoRows() {
    return pf::UIImage::imageWithPixels(2, 2, {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 128});
}

TEST_F(CGBitmapContextTest, PlainBitmapsReceivePicturesUprightImageContextsUpsideDown) {
    auto image = twoRows();
    auto bitmap = pf::CGBitmapContext::createBitmap(2, 2, pf::CGImageAlphaInfo::PremultipliedFirst);
    ASSERT_TRUE(bitmap);
    bitmap->drawImage(pf::CGRectMake(0, 0, 2, 2), *image);
    const auto& argb = bitmap->data();
    // Alpha comes first in this layout, so opaque red reads 255, 255, 0, 0.
    EXPECT_EQ((std::vector<std::uint8_t>(argb.begin(), argb.begin() + 4)), (std::vector<std::uint8_t>{255, 255, 0, 0}));
    // Bytes 12 to 15 are the bottom right pixel. Its blue is premultiplied: 255 * 128 / 255 = 128.
    EXPECT_EQ((std::vector<std::uint8_t>(argb.begin() + 12, argb.end())), (std::vector<std::uint8_t>{128, 0, 0, 128}));

    auto canvas = pf::CGBitmapContext::createImageContext(pf::CGSizeMake(2, 2), false, 1);
    canvas->drawImage(pf::CGRectMake(0, 0, 2, 2), *image);
    auto flipped = canvas->makeImage();
    EXPECT_EQ(flipped->rgba()[2], 255);  // blue on top
    canvas = pf::CGBitmapContext::createImageContext(pf::CGSizeMake(2, 2), false, 1);
    // Together the two calls map y to 2 - y, so they must precede the draw.
    canvas->translateCTM(0, 2);
    canvas->scaleCTM(1, -1);
    canvas->drawImage(pf::CGRectMake(0, 0, 2, 2), *image);
    EXPECT_EQ(canvas->makeImage()->rgba(), image->rgba());  // straight alpha again

    EXPECT_FALSE(pf::CGBitmapContext::createBitmap(0, 5, pf::CGImageAlphaInfo::PremultipliedLast));
    // At four bytes a pixel this would need 40,000,000,000 bytes.
    EXPECT_FALSE(pf::CGBitmapContext::createBitmap(100000, 100000, pf::CGImageAlphaInfo::PremultipliedLast));
}

}  // namespace
