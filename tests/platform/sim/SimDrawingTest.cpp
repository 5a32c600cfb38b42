// What the simulator's page makes of a view that draws itself: its recorded
// drawing as inline SVG with the stroke, fill, width, caps, dash, clips and
// alpha of each operation, a shape layer over it, an erased area masked
// out, and nothing of the application's text in the path data or colours.
#include <gmock/gmock.h>

#include "platform/sim/SimRenderer.h"
#include "platform/sim/SimVector.h"
#include "platform/ui/ViewImage.h"
#include "tests/platform/sim/SimFixture.h"
#include "tests/support/ScreenTest.h"

using namespace pf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// A ring, a dashed line and a square kept inside a circle.
class Dial : public UIView {
public:
    // The dial sits at (20, 40) in its parent, but drawRect works in the view's own coordinates,
    // so the SVG's viewBox starts at 0 0 and only the size, 100 by 100, carries over.
    Dial() : UIView(CGRectMake(20, 40, 100, 100)) {}
    void drawRect(const CGRect&) override {
        CGContext* ctx = UIGraphicsGetCurrentContext();
        ctx->setStrokeColor(UIColor::rgb255(255, 0, 0));
        ctx->setLineWidth(4);
        ctx->setLineCap(CGLineCap::Round);
        CGPath ring;
        // Centre (50, 50), radius 40, from angle 0 to a quarter turn: it starts at 50 + 40 = 90
        // across and 50 down and ends at 50 across and 90 down. That gives the "M90 50A40 40 0 0 1
        // 50 90" expected below.
        ring.addArc({50, 50}, 40, 0, M_PI / 2, true);
        ctx->strokePathWith(ring);

        // The first argument is the phase and becomes stroke-dashoffset 1; the lengths 2 and 3
        // become the dash array. The red colour and the width of 4 are still in force from the
        // ring, so the line is expected with both.
        ctx->setLineDash(1, {2, 3});
        ctx->setLineCap(CGLineCap::Butt);
        ctx->moveToPoint(0, 95);
        ctx->addLineToPoint(100, 95);
        ctx->strokePath();

        // The clip, the alpha and the blue fill are set between the save and the restore, so they
        // last for this square alone.
        ctx->saveGState();
        CGPath circle;
        circle.addEllipseInRect(CGRectMake(25, 25, 50, 50));
        ctx->clipTo(circle, false);
        ctx->setAlpha(0.5);
        ctx->setFillColor(UIColor::rgb255(0, 0, 255));
        // This is the third operation after the ring (0) and the line (1), hence ":o2" in the key
        // of its group. The square reaches from 0 to 50 and the circle from 25 to 75, so only the
        // part of the square from 25 on can show.
        ctx->fillRect(CGRectMake(0, 0, 50, 50));
        ctx->restoreGState();
    }
};

class SimDrawingTest : public qvtest::ScreenTest {
protected:
    std::shared_ptr<UIViewController> vc = std::make_shared<UIViewController>();
    std::shared_ptr<Dial> dial = std::make_shared<Dial>();
    SimRenderer renderer{"t0k3n"};
    // The base SetUp and show() come first, because the dial is added to the view of a controller
    // already on show. A test that adds views of its own calls settle() again before it renders.
    void SetUp() override {
        ScreenTest::SetUp();
        show(vc);
        vc->view()->addSubview(dial);
        UIEvents::settle();
    }
    // The SVG of the dial, by its key.
    const SimElement& svg() {
        // The tree is kept in a member because findElement returns a pointer into it. The
        // reference handed out is good until the next call of svg(), which replaces the tree.
        drawn_ = renderer.render();
        const SimElement* e = qvtest::findElement(drawn_, dial->identifier() + ":svg");
        // An ASSERT macro returns without a value and so cannot be used in a function that returns
        // a reference; the exception ends the test instead.
        if (!e) throw std::runtime_error("no drawing");
        return *e;
    }

private:
    // Owns the element that svg() refers to.
    SimElement drawn_;
};

TEST_F(SimDrawingTest, AViewsDrawingIsInlineSVGWithEachOperationsLook) {
    std::string page = svg().html();
    std::string id = dial->identifier();
    // The attributes are compared as one string, so their order counts as well as their values.
    EXPECT_THAT(page, HasSubstr("<svg data-k=\"" + id +
                                ":svg\" class=\"draw\" aria-hidden=\"true\" focusable=\"false\" "
                                "width=\"100\" height=\"100\" viewBox=\"0 0 100 100\">"));
    // The quarter ring from 3 o'clock to 6 o'clock, clockwise on screen.
    EXPECT_THAT(page, HasSubstr("d=\"M90 50A40 40 0 0 1 50 90\" fill=\"none\" stroke=\"rgba(255,0,0,1)\" "
                                "stroke-width=\"4\" stroke-linecap=\"round\""));
    // The cap is back to butt here, and no stroke-linecap is expected between the width and the
    // dash array.
    EXPECT_THAT(page, HasSubstr("d=\"M0 95L100 95\" fill=\"none\" stroke=\"rgba(255,0,0,1)\" stroke-width=\"4\" "
                                "stroke-dasharray=\"2 3\" stroke-dashoffset=\"1\""));
    // The square, half transparent, inside the circle's clip.
    EXPECT_THAT(page, HasSubstr("<clipPath data-k=\"" + id + ":d-" + id + "-c0\" id=\"d-" + id + "-c0\"><path"));
    // The group refers to the clip by its id. Ids are shared by the whole HTML document, and this
    // one contains the view's identifier, which tells it from the clips of other views.
    EXPECT_THAT(page, HasSubstr("<g data-k=\"" + id + ":o2:c0\" clip-path=\"url(#d-" + id + "-c0)\"><path"));
    // The alpha of 0.5 comes out as the path's opacity, while the fill colour keeps its own alpha
    // of 1.
    EXPECT_THAT(page, HasSubstr("d=\"M0 0L50 0L50 50L0 50Z\" fill=\"rgba(0,0,255,1)\" opacity=\"0.5\""));

    // The drawing sits first in the view's element: under its subviews.
    SimElement drawn = renderer.render();
    const SimElement* view = qvtest::findElement(drawn, id);
    // Stops the test here if the element is missing, since the next line reads through the
    // pointer.
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->children.front().tag, "svg");
}

// The first half goes from a CAShapeLayer through the whole renderer; the second hands SimVector a
// drawing written out by hand, which fixes the exact order of its operations.
TEST_F(SimDrawingTest, ShapeLayersDrawOverTheViewAndErasedAreasAreMaskedOut) {
    auto plain = std::make_shared<UIView>(CGRectMake(0, 200, 50, 50));
    auto layer = std::make_shared<CAShapeLayer>();
    layer->setFrame(CGRectMake(0, 0, 50, 50));
    // A square of 10 at (5, 5) has its far corner at (15, 15), as in the expected path data.
    layer->path.addRect(CGRectMake(5, 5, 10, 10));
    layer->fillColor = UIColor::rgb255(0, 128, 0);
    layer->strokeColor = UIColor::blackColor();
    layer->lineWidth = 2;
    layer->lineJoin = CGLineJoin::Round;
    // The layer's name for the rule has a hyphen; the SVG attribute is expected without it, as
    // "evenodd".
    layer->fillRule = "even-odd";
    plain->layer()->addSublayer(layer);
    vc->view()->addSubview(plain);
    UIEvents::settle();
    std::string page = renderer.render().html();
    EXPECT_THAT(page, HasSubstr("d=\"M5 5L15 5L15 15L5 15Z\" fill=\"rgba(0,128,0,1)\" fill-rule=\"evenodd\" "
                                "stroke=\"rgba(0,0,0,1)\" stroke-width=\"2\" stroke-linejoin=\"round\""));

    // An erased rectangle masks what was drawn before it, and only that.
    Value drawing = Value::array({
        Value::dict(
            {{"path", Value::array({Value::array({"M", 0, 0}), Value::array({"L", 9, 0}), Value::array({"Z"})})},
             {"fill", "rgba(1,2,3,1)"}}),
        Value::dict({{"clear", true}, {"path", Value::array({Value::array({"M", 1, 1}), Value::array({"L", 2, 2})})}}),
        Value::dict({{"path", Value::array({Value::array({"M", 3, 3}), Value::array({"L", 4, 4})})},
                     {"stroke", "rgba(1,2,3,1)"},
                     {"lineWidth", 1}}),
    });
    // The key "v9" returns in the id of the mask, "d-v9-m0".
    SimElement svg = SimVector::render(drawing, "v9", 10, 10, [](const Value&) { return std::string(); });
    // The checks below index the children, so a wrong count must end the test. The erasing entry
    // gives no drawn child of its own: the triangle before it is wrapped in the masked group, and
    // the line after it stands outside.
    ASSERT_EQ(svg.children.size(), 3u);  // defs, the masked group, the last line
    EXPECT_EQ(svg.children[0].tag, "defs");
    EXPECT_EQ(*svg.children[1].attribute("mask"), "url(#d-v9-m0)");
    EXPECT_EQ(*svg.children[1].children.at(0).attribute("d"), "M0 0L9 0Z");
    EXPECT_EQ(*svg.children[2].attribute("d"), "M3 3L4 4");
}

TEST_F(SimDrawingTest, PathDataAndColoursComeOnlyFromNumbersAndTheScreenLayersForm) {
    // Flags of 7 and -1 in an arc both become 1, and 1.005 is written as 1. In the other cases, a
    // string for a number, the command "C", a missing coordinate, NaN or a longer command name
    // leaves the path data empty.
    struct Case {
        Value commands;
        std::string data;
    } cases[] = {
        {Value::array({Value::array({"M", 1.005, -2}), Value::array({"L", 3, 4})}), "M1 -2L3 4"},
        {Value::array({Value::array({"A", 5, 5, 0, 7, -1, 1, 2})}), "A5 5 0 1 1 1 2"},
        {Value::array({Value::array({"M", "1\"/><script>", 2})}), ""},
        {Value::array({Value::array({"C", 1, 2, 3, 4, 5, 6})}), ""},
        {Value::array({Value::array({"M", 1})}), ""},
        {Value::array({Value::array({"M", std::nan(""), 1})}), ""},
        {Value::array({Value::array({"M\"onload=x", 1, 2})}), ""},
    };
    // The description names the failing case, as the loop shares one line.
    for (const auto& c : cases) EXPECT_EQ(SimVector::pathData(c.commands), c.data) << c.commands.description();

    // The path itself is well formed, so its absence from the markup comes from its two colours:
    // neither is accepted, and a path with no paint left is not drawn.
    Value drawing = Value::array({
        Value::dict({{"path", Value::array({Value::array({"M", 0, 0}), Value::array({"L", 1, 1})})},
                     {"stroke", "url(https://example.invalid/x)"},
                     {"fill", "red;x"}}),
        Value::dict({{"image", "../../etc/passwd"}, {"rect", Value::array({0, 0, 1, 1})}}),
    });
    std::string html = SimVector::render(drawing, "v1", 10, 10, [](const Value&) { return std::string(); }).html();
    EXPECT_THAT(html, Not(HasSubstr("<path")));
    EXPECT_THAT(html, Not(HasSubstr("example.invalid")));
    EXPECT_THAT(html, Not(HasSubstr("passwd")));
}

}  // namespace

namespace {

TEST_F(SimDrawingTest, TextDrawnIntoAPictureShowsOverItStretchedWithIt) {
    // A red box with a centred label, drawn into a picture shown twice its size.
    auto box = std::make_shared<UIView>(CGRectMake(0, 0, 20, 40));
    box->setBackgroundColor(UIColor::redColor());
    auto label = std::make_shared<UILabel>(CGRectMake(0, 0, 20, 40));
    // The "<" shows that text taken from a picture is escaped too: it must reach the page as
    // "&lt;".
    label->setText("7<");
    label->setFont(UIFont::systemFontOfSize(10));
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(NSTextAlignment::Center);
    box->addSubview(label);
    auto picture = UIImageFromView(*box);
    // The pixels are read just below, so a picture without any must stop the test here.
    ASSERT_TRUE(picture && picture->hasPicture());
    EXPECT_EQ(picture->size().width, 20);
    // Four bytes a pixel in the order red, green, blue, alpha: the first pixel is the opaque red
    // of the box.
    EXPECT_EQ(std::vector<std::uint8_t>(picture->rgba().begin(), picture->rgba().begin() + 4),
              (std::vector<std::uint8_t>{255, 0, 0, 255}));
    ASSERT_EQ(imageTexts(*picture).size(), 1u);

    // The picture is 20 points wide and is shown 40 wide, a factor of 2. The label's centre (10,
    // 20) therefore lands at (20, 40), and its font of 10 becomes 20.
    auto shown = std::make_shared<UIImageView>(CGRectMake(0, 300, 40, 80));
    shown->setImage(picture);
    vc->view()->addSubview(shown);
    UIEvents::settle();
    std::string page = renderer.render().html();
    EXPECT_THAT(page, HasSubstr("x=\"20\" y=\"40\" dominant-baseline=\"central\" text-anchor=\"middle\" "
                                "font-size=\"20\" fill=\"rgba(255,255,255,1)\">7&lt;</text>"));
}

}  // namespace
