// The image cropper: how the picture is shown, what the gestures do to it,
// and the part of the picture that finishCropping cuts out.
#include <gmock/gmock.h>

#include <cmath>

#include "tests/support/ScreenTest.h"
#include "widgets/ImageCropperView.h"

using namespace pf;
using namespace qv;
using ::testing::ElementsAre;

namespace {

// 1000 × 500 pixels; each pixel tells where it came from: red and green the
// column (x & 255, x >> 8), blue the row (y & 255).
std::shared_ptr<UIImage> landscape() {
    std::vector<std::uint8_t> px;
    px.reserve(1000 * 500 * 4);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 1000; ++x)
            px.insert(px.end(), {std::uint8_t(x & 255), std::uint8_t(x >> 8), std::uint8_t(y & 255), 255});
    return UIImage::imageWithPixels(1000, 500, std::move(px));
}

std::vector<int> pixel(const UIImage& image, int x, int y) {
    auto at = image.rgba().begin() + (static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4;
    return {at[0], at[1], at[2], at[3]};
}

class ImageCropperViewTest : public qvtest::ScreenTest {
protected:
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    std::shared_ptr<ImageCropperView> cropper = std::make_shared<ImageCropperView>(CGRectMake(0, 0, 320, 480));
    void SetUp() override {
        ScreenTest::SetUp();
        show(root);
        root->view()->addSubview(cropper);
        cropper->setImage(landscape());
    }
};

TEST_F(ImageCropperViewTest, APictureLargerThanTheViewIsShownAtItsWidthAndCutWhole) {
    CGRect shown = cropper->imageView()->frame();
    EXPECT_NEAR(shown.size.width, 320, 1e-4);
    EXPECT_NEAR(shown.size.height, 160, 1e-4);
    EXPECT_NEAR(shown.origin.y, 160, 1e-4);
    EXPECT_EQ(cropper->imageView()->center(), (CGPoint{160, 240}));
    EXPECT_TRUE(cropper->clipsToBounds());

    // Unmoved: the rectangle (0, -500, 1000, 1500) of the picture, which
    // holds all of it.
    cropper->finishCropping();
    auto cut = cropper->croppedImage();
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixelWidth(), 1000);
    EXPECT_EQ(cut->pixelHeight(), 500);
    EXPECT_EQ(pixel(*cut, 999, 499), pixel(*landscape(), 999, 499));
}

TEST_F(ImageCropperViewTest, ZoomedInTheCutIsThePartInsideTheView) {
    // A pinch that goes nowhere changes nothing; the next starts from 1.
    ASSERT_TRUE(UIEvents::pinch(cropper, {1.0}));
    EXPECT_TRUE(CGAffineTransformIsIdentity(cropper->imageView()->transform()));
    ASSERT_TRUE(UIEvents::pinch(cropper, {1.5, 2.0}));
    EXPECT_DOUBLE_EQ(cropper->imageView()->transform().a, 2);

    // Twice as large about the centre: the view shows the middle half of the
    // picture's columns (scale 2, 1000 / 320 picture pixels a point) and all
    // its rows. The picture was sized with a single-precision factor, so it
    // stands a hair left of 160 and the cut starts one column early.
    cropper->finishCropping();
    auto cut = cropper->croppedImage();
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixelWidth(), 500);
    EXPECT_EQ(cut->pixelHeight(), 500);
    EXPECT_THAT(pixel(*cut, 0, 0), ElementsAre(249, 0, 0, 255));
    EXPECT_THAT(pixel(*cut, 499, 499), ElementsAre(748 & 255, 2, 499 & 255, 255));

    // Moved by a finger: the picture follows it at twice the pace (zoomed),
    // until its left edge meets the view's.
    ASSERT_TRUE(UIEvents::pan(cropper, {{10, 0}, {80, 0}}));
    EXPECT_DOUBLE_EQ(cropper->imageView()->transform().tx, 160);
    cropper->finishCropping();
    EXPECT_THAT(pixel(*cropper->croppedImage(), 0, 0), ElementsAre(0, 0, 0, 255)) << "now from the left edge";
    EXPECT_EQ(cropper->croppedImage()->pixelWidth(), 500);

    cropper->reset();
    EXPECT_TRUE(CGAffineTransformIsIdentity(cropper->imageView()->transform()));
}

TEST_F(ImageCropperViewTest, ATurnedPictureIsCutFromItsTurnedBitmap) {
    ASSERT_TRUE(UIEvents::rotate(cropper, {M_PI / 4, M_PI / 2}));
    EXPECT_NEAR(cropper->imageView()->layer()->valueForKeyPath("transform.rotation.z"), M_PI / 2, 1e-9);
    cropper->finishCropping();
    auto cut = cropper->croppedImage();
    ASSERT_TRUE(cut);
    // A quarter turn clockwise: 500 wide (give or take the last pixel of a
    // single-precision angle), 1000 high; down the middle column runs the
    // picture's middle row, left to right.
    EXPECT_NEAR(cut->pixelWidth(), 500, 1);
    EXPECT_NEAR(cut->pixelHeight(), 1000, 1);
    auto p = pixel(*cut, cut->pixelWidth() / 2, 100);
    EXPECT_EQ(p[0] + 256 * p[1], 100);
    EXPECT_NEAR(p[2], 250, 1);
    auto q = pixel(*cut, cut->pixelWidth() / 2, 900);
    EXPECT_EQ(q[0] + 256 * q[1], 900);

    // The next turn starts from nothing again.
    ASSERT_TRUE(UIEvents::rotate(cropper, {M_PI / 2}));
    EXPECT_NEAR(std::fabs(cropper->imageView()->layer()->valueForKeyPath("transform.rotation.z")), M_PI, 1e-9);
}

}  // namespace
