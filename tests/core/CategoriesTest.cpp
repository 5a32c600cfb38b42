// Frame helpers, image rotation and the values screens attach to controls.
#include <gtest/gtest.h>

#include <cmath>

#include "core/UIButton+IndexPath.h"
#include "core/UIImage+Rotation.h"
#include "core/UITextField+SubmitKey.h"
#include "core/UITextView+SubmitKey.h"
#include "core/UIView+Frame.h"
#include "tests/support/ScreenTest.h"

namespace {

using qv::UIView_Frame;

// Exercises static helpers that take the view, image or control as their first argument. The frame
// test sends one view through a chain of setters, so each expected rectangle builds on the one
// before. The rotation test makes pictures of known colours, turns them and reads single pixels
// back to learn where each part went. The last test attaches values to controls and checks that
// each is kept apart from the others and can be cleared.
class CategoriesTest : public qvtest::ScreenTest {};

TEST_F(CategoriesTest, FrameSettersChangeOneComponent) {
    pf::UIView view(pf::CGRectMake(10, 20, 100, 50));
    UIView_Frame::setWidth(view, 80);
    EXPECT_EQ(view.frame(), pf::CGRectMake(10, 20, 80, 50));
    UIView_Frame::setX(view, 5);
    UIView_Frame::setHeight(view, 30);
    EXPECT_EQ(view.frame(), pf::CGRectMake(5, 20, 80, 30));
    UIView_Frame::setOrigin(view, pf::CGPointMake(1, 2));
    UIView_Frame::setSize(view, pf::CGSizeMake(40, 60));
    EXPECT_EQ(view.frame(), pf::CGRectMake(1, 2, 40, 60));
    // The frame is now (1, 2, 40, 60), so its centre is (1 + 20, 2 + 30) = (21, 32). Setting one
    // coordinate must keep the other, hence 32 below.
    UIView_Frame::setCenterX(view, 100);
    EXPECT_EQ(view.center(), pf::CGPointMake(100, 32));
    UIView_Frame::setCenterY(view, 10);
    EXPECT_EQ(view.center(), pf::CGPointMake(100, 10));
    // Moving the centre keeps the size, so the origin follows: 100 - 40 / 2 = 80 and 10 - 60 / 2 =
    // -20. A negative origin is allowed.
    EXPECT_EQ(UIView_Frame::x(view), 80);
    EXPECT_EQ(UIView_Frame::y(view), -20);

    // A frame change through a setter resizes subviews as any frame change.
    pf::UIView parent(pf::CGRectMake(0, 0, 100, 100));
    auto child = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, 100, 10));
    // Only the width is flexible, so the child takes up the whole 50 points the parent gains: 100
    // + 50 = 150.
    child->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth);
    parent.addSubview(child);
    UIView_Frame::setWidth(parent, 150);
    EXPECT_EQ(child->frame().size.width, 150);
}

// One opaque colour a pixel, row by row.
std::shared_ptr<pf::UIImage> picture(int w, int h, const std::vector<std::array<std::uint8_t, 3>>& colours,
                                     double scale = 1) {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < w * h; ++i) {
        // The colours repeat when there are fewer than pixels, so a single one fills the picture.
        // The list must not be empty, as the remainder is taken by its size.
        const auto& c = colours[i % colours.size()];
        px.insert(px.end(), {c[0], c[1], c[2], 255});
    }
    return pf::UIImage::imageWithPixels(w, h, px, scale);
}

std::array<std::uint8_t, 4> at(const pf::UIImage& image, int x, int y) {
    const auto& p = image.rgba();
    // Rows follow each other without padding, four bytes a pixel. In a picture 50 wide, (12, 25)
    // starts at byte (25 x 50 + 12) x 4 = 5048. The position is in pixels, not points, and must
    // lie inside the picture.
    std::size_t o = (static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4;
    return {p[o], p[o + 1], p[o + 2], p[o + 3]};
}

TEST_F(CategoriesTest, RotatedPicturesTurnClockwiseOnACanvasThatHoldsThem) {
    // Four quadrants of four colours, so that a turn is told from a mirror
    // (a mirror along a diagonal also puts the left half on top).
    using RGBA = std::array<std::uint8_t, 4>;
    const RGBA red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, yellow{255, 255, 0, 255};
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) {
            // Each quadrant is 50 by 25 pixels, with red and green above blue and yellow.
            const RGBA& c = y < 25 ? (x < 50 ? red : green) : (x < 50 ? blue : yellow);
            px.insert(px.end(), c.begin(), c.end());
        }
    auto wide = pf::UIImage::imageWithPixels(100, 50, px);

    struct Case {
        double degrees;
        pf::CGSize size;
        RGBA topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {90, {50, 100}, blue, red, yellow, green},   // clockwise: the left column is now the top row
        {-90, {50, 100}, green, yellow, red, blue},  // counter-clockwise
        {180, {100, 50}, yellow, blue, green, red},  // upside down
        {270, {50, 100}, green, yellow, red, blue},  // three quarters clockwise: a quarter back
    };
    std::shared_ptr<pf::UIImage> turned;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        auto image = qv::UIImage_Rotation::imageRotatedByDegrees(*wide, c.degrees);
        ASSERT_TRUE(image);
        // The size is asserted before any pixel is read, because the sample positions are worked
        // out from the expected size and would otherwise miss the picture.
        ASSERT_EQ(image->size(), c.size);
        int w = static_cast<int>(c.size.width), h = static_cast<int>(c.size.height);
        // A point well inside each quadrant.
        EXPECT_EQ(at(*image, w / 4, h / 4), c.topLeft);
        // For 90 degrees the canvas is 50 by 100 and this is the point (37, 25), which must show
        // red, the source's top left.
        EXPECT_EQ(at(*image, w * 3 / 4, h / 4), c.topRight);
        EXPECT_EQ(at(*image, w / 4, h * 3 / 4), c.bottomLeft);
        EXPECT_EQ(at(*image, w * 3 / 4, h * 3 / 4), c.bottomRight);
        // Kept for the comparison with the turn given in radians further down.
        if (c.degrees == 90) turned = image;
    }

    auto same = qv::UIImage_Rotation::imageRotatedByDegrees(*wide, 0);
    // No turn must give back identical bytes, with no smoothing at the edges.
    EXPECT_EQ(same->rgba(), wide->rgba());
    auto byRadians = qv::UIImage_Rotation::imageRotatedByRadians(*wide, M_PI / 2);
    EXPECT_EQ(byRadians->rgba(), turned->rgba());

    auto square = picture(75, 75, {{10, 200, 30}});
    auto diamond = qv::UIImage_Rotation::imageRotatedByDegrees(*square, 45);
    // The diagonal of the square is 75 x 1.414 = 106.07 points; the tolerance leaves the rounding
    // to whole pixels open.
    EXPECT_NEAR(diamond->size().width, 106, 1);
    EXPECT_NEAR(diamond->size().height, 106, 1);
    EXPECT_EQ(at(*diamond, 0, 0)[3], 0);  // corners outside the turned picture stay clear
    EXPECT_EQ(at(*diamond, 53, 53), (std::array<std::uint8_t, 4>{10, 200, 30, 255}));

    // One pixel per point, whatever the source's scale.
    auto sharp = picture(40, 20, {{1, 2, 3}}, 2);
    // 40 by 20 pixels at scale 2 are 20 by 10 points. A quarter turn makes that 10 by 20 points,
    // and at scale 1 as many pixels.
    auto halved = qv::UIImage_Rotation::imageRotatedByDegrees(*sharp, 90);
    EXPECT_EQ(halved->scale(), 1);
    EXPECT_EQ(halved->pixelWidth(), 10);
    EXPECT_EQ(halved->pixelHeight(), 20);
}

TEST_F(CategoriesTest, ControlsCarryTheValuesAttachedToThem) {
    auto button = std::make_shared<pf::UIButton>();
    EXPECT_FALSE(qv::UIButton_IndexPath::indexPath(*button));
    qv::UIButton_IndexPath::setIndexPath(*button, pf::NSIndexPath::indexPathForRow(3, 1));
    EXPECT_EQ(qv::UIButton_IndexPath::indexPath(*button), pf::NSIndexPath::indexPathForRow(3, 1));
    // Setting an empty value removes what was attached, so the control reads as it did when new.
    qv::UIButton_IndexPath::setIndexPath(*button, std::nullopt);
    EXPECT_FALSE(qv::UIButton_IndexPath::indexPath(*button));

    auto note = std::make_shared<pf::UITextView>();
    qv::UIButton_IndexPath::setSubmitKey(*button, "name");
    qv::UIButton_IndexPath::setTxtView(*button, note);
    EXPECT_EQ(qv::UIButton_IndexPath::submitKey(*button), "name");
    EXPECT_EQ(qv::UIButton_IndexPath::txtView(*button), note);
    // Each value has its own slot: the key and the text view set above must not show up as a flag.
    EXPECT_FALSE(qv::UIButton_IndexPath::extFlag(*button));

    pf::UITextField field;
    qv::UITextField_SubmitKey::setSubmitKey(field, "telephone");
    qv::UITextField_SubmitKey::setExtFlag(field, "required");
    EXPECT_EQ(qv::UITextField_SubmitKey::submitKey(field), "telephone");
    EXPECT_EQ(qv::UITextField_SubmitKey::extFlag(field), "required");
    qv::UITextField_SubmitKey::setSubmitKey(field, std::nullopt);
    EXPECT_FALSE(qv::UITextField_SubmitKey::submitKey(field));
    // Clearing the key leaves the flag of the same field in place.
    EXPECT_EQ(qv::UITextField_SubmitKey::extFlag(field), "required");

    qv::UITextView_SubmitKey::setExtFlag(*note, "memo");
    EXPECT_EQ(qv::UITextView_SubmitKey::extFlag(*note), "memo");
    // The button carries a key and refers to this text view, but the view's own key is still
    // unset: values belong to the object they were set on.
    EXPECT_FALSE(qv::UITextView_SubmitKey::submitKey(*note));
}

}  // namespace
