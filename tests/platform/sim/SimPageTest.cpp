// What the simulator's page draws of a small screen: every view at its
// frame with its look, texts as text (never as markup), buttons in their
// current state, a table's rows, pictures and placeholders, an alert over
// the screen, and what a screen reader needs.
#include <gmock/gmock.h>

#include <regex>

#include "platform/foundation/RunLoop.h"
#include "platform/sim/SimPage.h"
#include "platform/sim/SimRenderer.h"
#include "platform/sim/SimVector.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIDatePicker.h"
#include "platform/ui/UIToolbar.h"
#include "tests/platform/sim/SimFixture.h"
#include "tests/support/ScreenTest.h"

using namespace pf;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class SimPageTest : public qvtest::ScreenTest {
protected:
    std::shared_ptr<qvtest::SimScreen> screen = std::make_shared<qvtest::SimScreen>();
    SimRenderer renderer{"t0k3n"};
    void SetUp() override {
        ScreenTest::SetUp();
        show(screen);
    }
    void TearDown() override {
        pf::UIImageForgetNamesNotFound();  // the screen's missing picture is meant
        ScreenTest::TearDown();
    }
    std::string html() { return renderer.render().html(); }
};

TEST_F(SimPageTest, DrawsEachViewAtItsFrameWithItsLook) {
    std::string page = html();
    std::string label = qvtest::openingTag(page, screen->title->identifier());
    EXPECT_THAT(label, HasSubstr("data-view-id=\"" + screen->title->identifier() + "\""));
    EXPECT_THAT(label, HasSubstr("left:10px;top:20px;width:300px;height:30px;"));
    EXPECT_THAT(label, HasSubstr("color:rgba(98,188,120,1);"));
    EXPECT_THAT(label, HasSubstr("text-align:center;"));
    EXPECT_THAT(page, HasSubstr(">首页</span>"));
    EXPECT_THAT(qvtest::openingTag(page, screen->button->identifier()), HasSubstr("border-radius:6px;"));

    // Children sit relative to their parent: the rows of the table at the
    // table's top, one under the other.
    auto cells = screen->table->visibleCells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_THAT(qvtest::openingTag(page, cells[1]->identifier()),
                HasSubstr("left:0px;top:44px;width:320px;height:44px;"));
    EXPECT_THAT(qvtest::openingTag(page, screen->table->identifier()), HasSubstr("class=\"v clip scroll\""));
}

TEST_F(SimPageTest, TextFromTheApplicationIsShownAsTextNeverAsMarkup) {
    screen->field->setText("<img src=x onerror=alert(1)>");
    std::string page = html();
    EXPECT_THAT(page, HasSubstr("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;"));
    EXPECT_THAT(page, Not(HasSubstr("<script>")));
    EXPECT_THAT(page, Not(HasSubstr("<img src=x")));
    EXPECT_THAT(page, HasSubstr("value=\"&lt;img src=x onerror=alert(1)&gt;\""));

    // The whole page: the drawing inside the phone frame; the one script
    // comes from the server, under a policy that allows no other.
    std::string whole = SimPage::html("Qel<vora>", "r1", 3, page);
    EXPECT_THAT(whole, HasSubstr("<title>Qel&lt;vora&gt;</title>"));
    EXPECT_THAT(whole, HasSubstr("<script src=\"/sim.js\" defer></script>"));
    EXPECT_THAT(whole, HasSubstr("data-version=\"3\""));
    EXPECT_THAT(std::string(SimPage::contentSecurityPolicy()), HasSubstr("script-src 'self';"));
    EXPECT_THAT(std::string(SimPage::contentSecurityPolicy()), Not(HasSubstr("unsafe-eval")));
}

TEST_F(SimPageTest, ARichTextLabelIsDrawnAsItsColouredRuns) {
    auto rich = std::make_shared<RichTextLabel>(CGRectMake(10, 60, 200, 30));
    rich->setText("<font size=15 color='#8C8C8C'>女</font><font size=12 color='#333333'>  33岁</font>");
    screen->view()->addSubview(rich);
    std::string page = html();
    EXPECT_THAT(qvtest::openingTag(page, rich->identifier()), HasSubstr("left:10px;top:60px;width:200px;height:30px;"));
    EXPECT_THAT(page, HasSubstr("color:rgba(140,140,140,1);"));
    EXPECT_THAT(page, HasSubstr(">  33岁</span>"));
}

TEST_F(SimPageTest, ARichTextLabelsParagraphsKeepTheirAlignmentAndEmptyLines) {
    auto rich = std::make_shared<RichTextLabel>(CGRectMake(10, 60, 300, 90));
    rich->setText("<font>心电图</font><p><font>12-01</font></p><br><p align=right><font>金额：25.00</font></p>");
    screen->view()->addSubview(rich);
    std::string page = html();
    const std::string id = rich->identifier();
    // A line a block, aligned as the paragraph it starts in; the empty line
    // between the date and the amount is a line of its own.
    EXPECT_THAT(qvtest::openingTag(page, id + ":l0"), Not(HasSubstr("text-align")));
    EXPECT_THAT(page, ContainsRegex("data-k=\"" + id + ":l1\"[^>]*><span[^>]*>12-01</span></span>"));
    EXPECT_THAT(page, ContainsRegex("data-k=\"" + id + ":l2\"[^>]*></span>"));
    EXPECT_THAT(qvtest::openingTag(page, id + ":l3"), HasSubstr("text-align:right;"));
    EXPECT_THAT(page, HasSubstr(">金额：25.00</span>"));

    // Aligned as the label, no line has an alignment of its own.
    rich->setText("<font>甲</font><p><font>乙</font></p>");
    page = html();
    EXPECT_THAT(qvtest::openingTag(page, id + ":l0"), Not(HasSubstr("text-align")));
    EXPECT_THAT(qvtest::openingTag(page, id + ":l1"), Not(HasSubstr("text-align")));
}

TEST_F(SimPageTest, ARichTextLabelKeepsItsParagraphsIndents) {
    // A row's summary beside a 50-point photo: indented paragraphs, then one
    // that is not.
    auto rich = std::make_shared<RichTextLabel>(CGRectMake(10, 60, 300, 115));
    rich->setText(
        "<p indent=60><font size=17>李明华</font></p><p indent=60><font size=14>心内科</font></p>"
        "<p><font size=15> 头痛三天</font></p>");
    screen->view()->addSubview(rich);
    std::string page = html();
    const std::string id = rich->identifier();
    EXPECT_THAT(qvtest::openingTag(page, id + ":l0"), HasSubstr("padding-left:60px;"));
    EXPECT_THAT(qvtest::openingTag(page, id + ":l1"), HasSubstr("padding-left:60px;"));
    EXPECT_THAT(qvtest::openingTag(page, id + ":l2"), Not(HasSubstr("padding-left")));
    EXPECT_THAT(qvtest::openingTag(page, id), HasSubstr("rich"));
}

TEST_F(SimPageTest, APictureButtonIsNamedByItsLabelNeverByItsPicturesName) {
    auto back = UIButton::buttonWithType(UIButtonType::Custom);
    back->setFrame(CGRectMake(0, 100, 32, 32));
    back->setImage(UIImage::imageNamed("back_up"), UIControlStateNormal);
    screen->view()->addSubview(back);
    EXPECT_THAT(qvtest::openingTag(html(), back->identifier()), Not(HasSubstr("aria-label")));
    back->setAccessibilityLabel("返回");
    EXPECT_THAT(qvtest::openingTag(html(), back->identifier()), HasSubstr("aria-label=\"返回\""));
}

TEST_F(SimPageTest, AButtonShowsTheTitleOfItsCurrentState) {
    std::string normal = html();
    EXPECT_THAT(qvtest::openingTag(normal, screen->button->identifier()),
                HasSubstr("role=\"button\" tabindex=\"0\" aria-label=\"登录\""));
    EXPECT_THAT(normal, HasSubstr(">登录</span>"));

    screen->button->setSelected(true);
    std::string selected = html();
    std::string tag = qvtest::openingTag(selected, screen->button->identifier());
    EXPECT_THAT(tag, HasSubstr("aria-label=\"已登录\""));
    EXPECT_THAT(tag, HasSubstr("aria-pressed=\"true\""));
    EXPECT_THAT(selected, HasSubstr(">已登录</span>"));
    EXPECT_THAT(selected, Not(HasSubstr(">登录</span>")));
}

TEST_F(SimPageTest, ATableDrawsItsVisibleRowsAsButtonsWithSeparatorsAndAccessories) {
    screen->table->setFrame(CGRectMake(0, 130, 320, 100));  // the third row is half shown
    UIEvents::settle();
    std::string page = html();
    for (int i = 1; i <= 3; ++i) EXPECT_THAT(page, HasSubstr(">医生 " + std::to_string(i) + "</span>"));
    for (const auto& cell : screen->table->visibleCells()) {
        EXPECT_THAT(qvtest::openingTag(page, cell->identifier()), HasSubstr("role=\"button\""));
        EXPECT_THAT(page, HasSubstr("data-k=\"" + cell->identifier() + ":sep\""));
        EXPECT_THAT(page, HasSubstr("data-k=\"" + cell->identifier() +
                                    ":acc\" class=\"accessory\" aria-hidden=\"true\">\u203A<"));
    }
}

TEST_F(SimPageTest, PicturesAreServedByIdentifierAndMissingOnesAreLabelledPlaceholders) {
    std::string page = html();
    std::string id = screen->picture->image()->identifier();
    EXPECT_THAT(page, HasSubstr("src=\"/img/t0k3n/" + id + ".png\""));
    // 4 x 4 pixels at scale 2 fill the 40-point view (scale to fill).
    EXPECT_THAT(page, HasSubstr("class=\"pic\" alt=\"\" src=\"/img/t0k3n/" + id +
                                ".png\" draggable=\"false\" style=\"left:0px;top:0px;width:40px;height:40px;\""));
    EXPECT_EQ(renderer.shownImages(), std::set<std::string>{id});

    std::string placeholder = qvtest::openingTag(page, screen->missing->identifier() + ":i");
    EXPECT_THAT(placeholder, HasSubstr("class=\"ph\""));
    EXPECT_THAT(placeholder, HasSubstr("width:40px;height:40px;"));
    EXPECT_THAT(page, HasSubstr(">no_picture_yet</div>"));
    EXPECT_THAT(page, Not(HasSubstr("src=\"/img/t0k3n/no_picture_yet")));

    // A centred picture keeps its size in points.
    screen->picture->setContentMode(UIViewContentMode::Center);
    EXPECT_THAT(html(), HasSubstr("left:19px;top:19px;width:2px;height:2px;"));

    // A resizable one keeps its caps (in points; sliced in pixels) and
    // stretches its middle: a chat bubble's tail stays the tail's size.
    screen->picture->setContentMode(UIViewContentMode::ScaleToFill);
    screen->picture->setImage(screen->picture->image()->resizableImageWithCapInsets({1, 0.5, 0.5, 1}));
    id = screen->picture->image()->identifier();
    std::string capped = qvtest::openingTag(html(), screen->picture->identifier() + ":i");
    EXPECT_THAT(capped, HasSubstr("width:40px;height:40px;"));
    EXPECT_THAT(capped, HasSubstr("border-width:1px 1px 0.5px 0.5px;"));
    EXPECT_THAT(capped, HasSubstr("border-image:url(&quot;/img/t0k3n/" + id + ".png&quot;) 2 2 1 1 fill;"));
}

TEST_F(SimPageTest, APageControlDrawsItsDotsOrTheDotViewsItLaysOutItself) {
    auto plain = std::make_shared<UIPageControl>(CGRectMake(10, 350, 42, 14));
    plain->setNumberOfPages(3);
    auto own = std::make_shared<UIPageControl>(CGRectMake(10, 370, 28, 14));
    own->setNumberOfPages(2);
    auto dot = std::make_shared<UIImageView>(CGRectMake(3, 3, 8, 8));
    dot->setImage(screen->picture->image());
    own->addSubview(dot);
    screen->view()->addSubview(plain);
    screen->view()->addSubview(own);
    std::string page = html();
    EXPECT_THAT(page, HasSubstr("data-k=\"" + plain->identifier() + ":d2\""));
    EXPECT_THAT(page, HasSubstr("data-view-id=\"" + dot->identifier() + "\""));
    EXPECT_THAT(page, Not(HasSubstr("data-k=\"" + own->identifier() + ":d0\"")));
}

// Only fields and controls are stops of the keys: a row holding one leaves
// the stop to it, a row that is the control itself stays one. A sheet's
// keys default to its cancel button; a picker shown in place of the
// keyboard holds the keys with the bar beside it.
TEST_F(SimPageTest, TheKeysStopOnFieldsAndControlsAndDefaultToTheSafeChoice) {
    auto cells = screen->table->visibleCells();
    ASSERT_GE(cells.size(), 2u);
    cells[1]->contentView()->addSubview(std::make_shared<UITextField>(CGRectMake(100, 5, 200, 34)));
    std::string page = html();
    EXPECT_THAT(qvtest::openingTag(page, cells[0]->identifier()), HasSubstr("tabindex=\"0\""));
    EXPECT_THAT(qvtest::openingTag(page, cells[1]->identifier()), Not(HasSubstr("tabindex")));

    auto bar = std::make_shared<UIToolbar>(CGRectMake(0, 250, 320, 44));
    auto wheel = std::make_shared<UIDatePicker>(CGRectMake(0, 294, 320, 216));
    screen->view()->addSubview(bar);
    screen->view()->addSubview(wheel);
    page = html();
    EXPECT_THAT(qvtest::openingTag(page, wheel->identifier()), HasSubstr("aria-modal=\"true\""));
    EXPECT_THAT(qvtest::openingTag(page, bar->identifier()), HasSubstr("data-modal=\"" + wheel->identifier() + "\""));
    wheel->removeFromSuperview();
    bar->removeFromSuperview();

    auto sheet = std::make_shared<UIActionSheet>("", std::weak_ptr<UIActionSheetDelegate>(), "取消", "退号",
                                                 std::vector<std::string>{});
    sheet->showInView(screen->view());
    page = html();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(page, m, std::regex("data-alert-index=\"([0-9]+)\" data-default")));
    EXPECT_EQ(m[1].str(), std::to_string(sheet->cancelButtonIndex()));
    EXPECT_EQ(page.find("data-default", m.position(0) + m.length(0)), std::string::npos) << "one default";
}

TEST_F(SimPageTest, AnAlertIsDrawnOverTheScreenWithItsButtonsByIndex) {
    auto alert = std::make_shared<UIAlertView>("提示", "网络异常", screen, "取消", std::vector<std::string>{"确定"});
    alert->show();
    SimElement drawn = renderer.render();
    ASSERT_GE(drawn.children.size(), 2u);
    // The application's window first, the alert's window above it.
    EXPECT_EQ(drawn.children.front().key, window_->identifier());
    EXPECT_NE(qvtest::findElement(drawn.children.back(), alert->identifier()), nullptr);

    std::string page = drawn.html();
    std::string tag = qvtest::openingTag(page, alert->identifier());
    EXPECT_THAT(tag, HasSubstr("role=\"alertdialog\" aria-modal=\"true\" aria-label=\"提示\""));
    EXPECT_THAT(page, HasSubstr(">网络异常</span>"));
    std::smatch m;
    std::string rest = page;
    std::vector<std::string> indexes;
    std::regex button("data-alert-index=\"([0-9]+)\"[^>]*aria-label=\"([^\"]+)\"");
    while (std::regex_search(rest, m, button)) {
        indexes.push_back(m[1].str() + " " + m[2].str());
        rest = m.suffix().str();
    }
    EXPECT_THAT(indexes, ::testing::UnorderedElementsAre("0 取消", "1 确定"));
}

// A fade or a move lands at once in the application; the page is told to
// play it over the animation's time, on its curve, from where it was (for an
// element it makes now), until the animation is over. While an alert
// appears the page takes no clicks.
TEST_F(SimPageTest, FadesAndMovesArePlayedOverTheirAnimationsTime) {
    UIView::animateWithDuration(0.6, 0, UIViewAnimationOptionCurveLinear, [&] { screen->title->setAlpha(0); });
    UIView::animateWithDuration(0.3, 0.1, 0, [&] { screen->button->setFrame(CGRectMake(10, 180, 100, 40)); });
    SimElement drawn = renderer.render();
    const SimElement* title = qvtest::findElement(drawn, screen->title->identifier());
    const SimElement* button = qvtest::findElement(drawn, screen->button->identifier());
    ASSERT_TRUE(title && button);
    EXPECT_EQ(*title->styleValue("opacity"), "0");
    EXPECT_EQ(*title->styleValue("transition"), "opacity 0.6s linear 0s");
    EXPECT_THAT(title->json(), HasSubstr("\"f\":{\"opacity\":\"1\"}"));
    EXPECT_EQ(*button->styleValue("top"), "180px");
    EXPECT_EQ(*button->styleValue("transition"),
              "left 0.3s ease-in-out 0.1s, top 0.3s ease-in-out 0.1s, "
              "width 0.3s ease-in-out 0.1s, height 0.3s ease-in-out 0.1s");
    EXPECT_THAT(button->from, ::testing::Contains(std::pair<std::string, std::string>("top", "80px")));
    EXPECT_EQ(drawn.attribute("aria-busy"), nullptr);

    // Rows that come into view in a layout the animation runs show in
    // place: only the table grows.
    RunLoop::main().advance(0.6);
    screen->table->setFrame(CGRectMake(0, 130, 320, 44));
    UIEvents::settle();
    UIView::animateWithDuration(0.3, [&] {
        screen->table->setFrame(CGRectMake(0, 130, 320, 132));
        screen->table->layoutIfNeeded();
    });
    drawn = renderer.render();
    auto cells = screen->table->visibleCells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_NE(qvtest::findElement(drawn, screen->table->identifier())->styleValue("transition"), nullptr);
    EXPECT_EQ(qvtest::findElement(drawn, cells[2]->identifier())->styleValue("transition"), nullptr);
    EXPECT_EQ(qvtest::findElement(drawn, cells[2]->textLabel()->identifier())->styleValue("transition"), nullptr);

    RunLoop::main().advance(0.6);
    drawn = renderer.render();
    for (const auto& view : {screen->title->identifier(), screen->button->identifier()}) {
        EXPECT_EQ(qvtest::findElement(drawn, view)->styleValue("transition"), nullptr) << view;
        EXPECT_TRUE(qvtest::findElement(drawn, view)->from.empty()) << view;
    }

    auto alert = std::make_shared<UIAlertView>("提示", "是否要取消预约", screen, "否", std::vector<std::string>{"是"});
    alert->show();
    drawn = renderer.render();
    ASSERT_NE(drawn.attribute("aria-busy"), nullptr);
    EXPECT_EQ(*drawn.attribute("aria-busy"), "true");
    RunLoop::main().advance(AlertPopup::kAppearDuration);
    EXPECT_EQ(renderer.render().attribute("aria-busy"), nullptr);
}

// A sheet that sank below the screen is out of reach once at rest, a view
// fading out at once: out of the Tab order and of a screen reader's, under
// no click. While it sinks it is drawn as it is; an empty holder whose
// subviews show stays in reach.
TEST_F(SimPageTest, AViewNoOneCanSeeAtRestIsInert) {
    auto inert = [&](const SimElement& drawn, const UIView& view) {
        const SimElement* el = qvtest::findElement(drawn, view.identifier());
        return el && el->attribute("inert") && el->attribute("aria-hidden");
    };
    auto holder = std::make_shared<UIView>(CGRectZero);
    auto shown = std::make_shared<UIView>(CGRectMake(10, 400, 100, 40));
    shown->setBackgroundColor(UIColor::blackColor());
    holder->addSubview(shown);
    screen->view()->addSubview(holder);
    UIView::animateWithDuration(0.5, [&] { screen->button->setFrame(CGRectMake(10, 568, 100, 40)); });
    UIView::animateWithDuration(0.5, [&] { screen->title->setAlpha(0); });
    SimElement drawn = renderer.render();
    EXPECT_FALSE(inert(drawn, *screen->button)) << "sinking";
    EXPECT_TRUE(inert(drawn, *screen->title)) << "fading out";
    RunLoop::main().advance(0.5);
    drawn = renderer.render();
    EXPECT_TRUE(inert(drawn, *screen->button));
    EXPECT_TRUE(inert(drawn, *screen->title));
    EXPECT_FALSE(inert(drawn, *screen->field));
    EXPECT_FALSE(inert(drawn, *holder));
    EXPECT_THAT(html(), ContainsRegex("data-view-id=\"" + screen->button->identifier() + "\"[^>]* inert"));
}

TEST_F(SimPageTest, FieldsAreEditableInputsAndTheKeyboardShowsWhileEditing) {
    std::string page = html();
    std::string input = qvtest::openingTag(page, screen->field->identifier() + ":in");
    EXPECT_THAT(input, HasSubstr("type=\"text\""));
    EXPECT_THAT(input, HasSubstr("data-input=\"" + screen->field->identifier() + "\""));
    EXPECT_THAT(input, HasSubstr("placeholder=\"手机号\" aria-label=\"手机号\""));
    EXPECT_THAT(page, Not(HasSubstr("data-k=\"keyboard\"")));

    UIEvents::type(screen->field, "138");
    page = html();
    input = qvtest::openingTag(page, screen->field->identifier() + ":in");
    EXPECT_THAT(input, HasSubstr("value=\"138\""));
    EXPECT_THAT(input, HasSubstr("data-editing=\"1\""));
    EXPECT_THAT(page, HasSubstr("data-k=\"keyboard\""));
    EXPECT_THAT(qvtest::openingTag(page, "keyboard:hide"), HasSubstr("aria-label=\"收起键盘\""))
        << "named in the system's language";

    screen->field->setSecureTextEntry(true);
    input = qvtest::openingTag(html(), screen->field->identifier() + ":in");
    EXPECT_THAT(input, HasSubstr("type=\"password\""));
    EXPECT_THAT(input, Not(HasSubstr("138")));
}

TEST_F(SimPageTest, AnAlertOrSheetRaisedWhileTheKeyboardShowsIsDrawnAboveIt) {
    UIEvents::type(screen->field, "138");
    auto alert = std::make_shared<UIAlertView>("提示", "请输入密码", screen, "确定", std::vector<std::string>{});
    auto sheet = std::make_shared<UIActionSheet>("", std::weak_ptr<UIActionSheetDelegate>(), "取消", "",
                                                 std::vector<std::string>{"拍照", "从相册选择"});
    for (auto [popup, show] :
         {std::pair<std::shared_ptr<AlertPopup>, std::function<void()>>{alert, [&] { alert->show(); }},
          {sheet, [&] { sheet->showInView(screen->view()); }}}) {
        show();
        SimElement drawn = renderer.render();
        // Later elements are drawn over earlier ones: the application's
        // window, the keyboard, the popup's window.
        std::vector<std::string> order;
        for (const auto& e : drawn.children)
            order.push_back(e.key == "keyboard"                           ? "keyboard"
                            : qvtest::findElement(e, popup->identifier()) ? "popup"
                            : e.key == window_->identifier()              ? "application"
                                                                          : e.key);
        EXPECT_THAT(order, ::testing::ElementsAre("application", "keyboard", "popup")) << popup->className();
        popup->dismissWithClickedButtonIndex(0, false);
    }
    EXPECT_TRUE(screen->field->isFirstResponder());
}

TEST_F(SimPageTest, TextsAreDrawnInTheLinesTheMetricLaidOutAndCutWithAnEllipsis) {
    auto label = [&](const std::string& text, double widthChange, int lines = 1) {
        auto l = std::make_shared<UILabel>(CGRectMake(10, 360, 0, 20));
        l->setFont(UIFont::systemFontOfSize(14));
        l->setText(text);
        l->sizeToFit();
        l->setNumberOfLines(lines);
        CGRect f = l->frame();
        f.size.width += widthChange;
        l->setFrame(f);
        screen->view()->addSubview(l);
        return l;
    };
    auto runs = std::make_shared<UILabel>(CGRectMake(10, 390, 0, 20));
    TextAttributes small, large;
    small.font = UIFont::systemFontOfSize(12);
    large.font = UIFont::boldSystemFontOfSize(18);
    NSAttributedString text("¥30", small);
    text.appendString("个", large);
    runs->setAttributedText(text);
    runs->sizeToFit();
    screen->view()->addSubview(runs);
    auto segments =
        std::make_shared<UISegmentedControl>(std::vector<std::string>{"全部", "已完成订单", "已完成的全部订单记录"});
    segments->setFrame(CGRectMake(10, 420, 150, 30));  // 50 points a segment
    segments->setTintColor(UIColor::whiteColor());
    segments->setSelectedSegmentIndex(0);
    screen->view()->addSubview(segments);

    auto wrapped = std::make_shared<UILabel>(CGRectMake(10, 460, 0, 60));
    wrapped->setFont(UIFont::systemFontOfSize(14));
    wrapped->setNumberOfLines(0);
    wrapped->setText("一二三四五六七");
    wrapped->setFrame(CGRectMake(10, 460, TextMetrics::widthOfText("一二三", wrapped->font()) + 0.5, 60));
    screen->view()->addSubview(wrapped);
    auto tall = std::make_shared<UILabel>(CGRectMake(10, 530, 0, 20));
    tall->setFont(UIFont::systemFontOfSize(14));
    tall->setNumberOfLines(0);
    tall->setText("一二三四五六七");
    tall->setFrame(CGRectMake(10, 530, TextMetrics::widthOfText("一二三", tall->font()) + 0.5, 20));
    screen->view()->addSubview(tall);

    const auto cutLabel = label("30个", -0.5), exact = label("30个", 0), roomy = label("30个", 0.5),
               twoLines = label("30个", 0, 2), emoji = label("好\U0001F600\U000F0001", 0),
               tab = label("张三\t就诊卡", 0);

    // The lines drawn in the element of the key: their texts and widths.
    SimElement drawn = renderer.render();
    auto linesOf = [&](const std::string& key) {
        std::vector<std::pair<std::string, std::string>> out;
        for (int n = 0;; ++n) {
            const SimElement* l = qvtest::findElement(drawn, key + ":l" + std::to_string(n));
            if (!l) return out;
            std::string text = l->text, width;
            for (const auto& piece : l->children) text += piece.text;
            for (const auto& [name, value] : l->attributes)
                if (name == "data-w") width = value;
            out.emplace_back(text, width);
        }
    };
    auto w = [](const std::string& text, double size = 14) {
        return simNumber(TextMetrics::widthOfText(text, UIFont::systemFontOfSize(size)));
    };
    using Lines = std::vector<std::pair<std::string, std::string>>;
    const auto cut = linesOf(cutLabel->identifier());  // the phone cuts it too
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_TRUE(cut[0].first == "30…" || cut[0].first == "3…") << cut[0].first;
    EXPECT_EQ(cut[0].second, w(cut[0].first));
    EXPECT_EQ(linesOf(exact->identifier()), (Lines{{"30个", w("30个")}}));  // exactly its width
    EXPECT_EQ(linesOf(roomy->identifier()), (Lines{{"30个", w("30个")}}));
    EXPECT_EQ(linesOf(twoLines->identifier()), (Lines{{"30个", w("30个")}}));
    EXPECT_EQ(linesOf(wrapped->identifier()),
              (Lines{{"一二三", w("一二三")}, {"四五", w("四五")}, {"六七", w("六七")}}));  // no "七" alone
    // Two lines do not fit 20 points: the first ends with "…".
    EXPECT_EQ(linesOf(tall->identifier()), (Lines{{"一二…", w("一二…")}}));
    // An emoji is drawn in a piece of the emoji face, as wide as that face
    // made it; a character neither face has takes one em, in a box of its
    // own that the page draws that wide.
    EXPECT_EQ(linesOf(emoji->identifier()),
              (Lines{{"好\U0001F600\U000F0001",
                      simNumber(TextMetrics::widthOfText("好\U0001F600", UIFont::systemFontOfSize(14)) + 14)}}));
    const SimElement* emojiLine = qvtest::findElement(drawn, emoji->identifier() + ":l0");
    ASSERT_TRUE(emojiLine && emojiLine->children.size() == 3);
    EXPECT_EQ(emojiLine->children[0].attribute("class"), nullptr);
    EXPECT_EQ(emojiLine->children[1].text, "\U0001F600");
    EXPECT_EQ(*emojiLine->children[1].attribute("class"), "e");
    EXPECT_EQ(emojiLine->children[1].styleValue("width"), nullptr);
    EXPECT_EQ(emojiLine->children[2].text, "\U000F0001");
    EXPECT_EQ(*emojiLine->children[2].attribute("class"), "x");
    EXPECT_EQ(*emojiLine->children[2].styleValue("width"), "1.0000em");
    // So does a tab, eight blanks wide, wherever it stands on the line.
    EXPECT_EQ(linesOf(tab->identifier()), (Lines{{"张三\t就诊卡", w("张三\t就诊卡")}}));
    const SimElement* tabLine = qvtest::findElement(drawn, tab->identifier() + ":l0");
    ASSERT_TRUE(tabLine && tabLine->children.size() == 3);
    EXPECT_EQ(tabLine->children[1].text, "\t");
    EXPECT_NEAR(std::stod(*tabLine->children[1].styleValue("width")),
                8 * TextMetrics::widthOfText(" ", UIFont::systemFontOfSize(1)), 1e-4);
    EXPECT_EQ(linesOf(runs->identifier()),
              (Lines{{"¥30个", simNumber(TextMetrics::widthOfText("¥30", small.font.value()) +
                                         TextMetrics::widthOfText("个", large.font.value()))}}));
    EXPECT_EQ(linesOf(segments->identifier() + ":s0"), (Lines{{"全部", w("全部", 13)}}));
    // Five wide characters shrink into 50 points; ten do not, even at half
    // size, and are cut.
    ASSERT_EQ(linesOf(segments->identifier() + ":s1").size(), 1u);
    EXPECT_EQ(linesOf(segments->identifier() + ":s1")[0].first, "已完成订单");
    ASSERT_EQ(linesOf(segments->identifier() + ":s2").size(), 1u);
    EXPECT_THAT(linesOf(segments->identifier() + ":s2")[0].first, ::testing::EndsWith("…"));
    std::string page = html();
    EXPECT_THAT(qvtest::openingTag(page, segments->identifier() + ":s0"), Not(HasSubstr("font-size")));
    EXPECT_THAT(qvtest::openingTag(page, segments->identifier() + ":s1"), HasSubstr("font-size"));
    // White on white: the selected title shows the colour behind the control.
    EXPECT_THAT(qvtest::openingTag(page, segments->identifier() + ":s0"), HasSubstr("mix-blend-mode"));
    EXPECT_THAT(qvtest::openingTag(page, segments->identifier() + ":s1"), Not(HasSubstr("mix-blend-mode")));
}

TEST_F(SimPageTest, ATitleOrDetailOfSeveralLinesIsDrawnInAllItsLines) {
    // A chat bubble: a button whose title wraps within its insets; a row
    // whose detail wraps beneath its title.
    const std::string reply = "先多喝水、注意休息，夜里咳嗽可以抬高枕头，三天不好再来门诊。";
    const UIFont font = UIFont::systemFontOfSize(14);
    auto bubble = UIButton::buttonWithType(UIButtonType::Custom);
    bubble->titleLabel()->setFont(font);
    bubble->titleLabel()->setNumberOfLines(0);
    bubble->setContentEdgeInsets({15, 25, 15, 15});
    bubble->setTitle(reply, UIControlStateNormal);
    const CGSize text = TextMetrics::sizeOfText(reply, font, 180);
    bubble->setFrame(CGRectMake(10, 300, text.width + 40, text.height + 30));
    screen->view()->addSubview(bubble);
    auto row = std::make_shared<UITableViewCell>(UITableViewCellStyle::Subtitle, "r");
    row->textLabel()->setText("李明华");
    row->detailTextLabel()->setFont(font);
    row->detailTextLabel()->setNumberOfLines(0);
    row->detailTextLabel()->setText(reply);
    row->setFrame(CGRectMake(0, 420, 200, 120));
    screen->view()->addSubview(row);

    SimElement drawn = renderer.render();
    for (const auto& label : {bubble->titleLabel(), row->detailTextLabel()}) {
        const auto expected = TextMetrics::lines(reply, font, label->frame().size.width);
        ASSERT_GT(expected.size(), 2u);
        std::vector<std::string> lines;
        while (const SimElement* l =
                   qvtest::findElement(drawn, label->identifier() + ":l" + std::to_string(lines.size()))) {
            std::string text = l->text;
            for (const auto& piece : l->children) text += piece.text;
            lines.push_back(text);
        }
        std::vector<std::string> texts;
        for (const auto& l : expected) texts.push_back(l.text);
        EXPECT_EQ(lines, texts) << "whole lines, none cut with an ellipsis";
    }
}

TEST_F(SimPageTest, AWebViewIsASandboxedFrameOfItsPageAndOnlyOfWebAddresses) {
    auto web = std::make_shared<UIWebView>(CGRectMake(0, 350, 320, 200));
    screen->view()->addSubview(web);
    web->loadRequest("http://127.0.0.1:8701/article/1");
    std::string frame = qvtest::openingTag(html(), web->identifier() + ":f");
    EXPECT_THAT(frame, HasSubstr("<iframe"));
    EXPECT_THAT(frame, HasSubstr("sandbox=\"allow-forms allow-scripts\""));
    EXPECT_THAT(frame, HasSubstr("src=\"http://127.0.0.1:8701/article/1\""));
    EXPECT_THAT(frame, HasSubstr("data-loading=\"1\""));

    // A request the view fetches itself: the frame waits for its HTML,
    // and the browser's load of an empty frame does not end the fetch.
    web->loadRequest(NSURLRequest("http://127.0.0.1:8701/form"));
    frame = qvtest::openingTag(html(), web->identifier() + ":f");
    EXPECT_THAT(frame, Not(HasSubstr("src=")));
    EXPECT_THAT(frame, Not(HasSubstr("data-loading")));
    EXPECT_TRUE(web->isLoading());

    web->loadRequest("javascript:alert(1)");
    frame = qvtest::openingTag(html(), web->identifier() + ":f");
    EXPECT_THAT(frame, Not(HasSubstr("src=")));

    // A document the view holds is served at an address of its own: the
    // same while the view shows that load, another for each new load, even
    // of the same HTML.
    auto address = [&] {
        std::smatch m;
        std::string tag = qvtest::openingTag(html(), web->identifier() + ":f");
        EXPECT_THAT(tag, Not(HasSubstr("srcdoc")));
        return std::regex_search(tag, m, std::regex("src=\"/page/([0-9a-f]{32})\"")) ? m[1].str() : "";
    };
    web->loadHTMLString("<p onclick=\"x()\">文章</p>", "");
    std::string first = address();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(renderer.shownPages().at(first).html, "<p onclick=\"x()\">文章</p>");
    EXPECT_EQ(address(), first);
    web->loadHTMLString("<p onclick=\"x()\">文章</p>", "");
    std::string second = address();
    EXPECT_NE(second, first);
    EXPECT_EQ(renderer.shownPages().count(first), 0u);

    // The page shown stays, under its own address, while the view fetches
    // the next one: no blank frame between them.
    web->loadRequest(NSURLRequest("http://127.0.0.1:8701/next"));
    EXPECT_EQ(address(), second);
    EXPECT_EQ(renderer.shownPages().count(second), 1u);
    EXPECT_THAT(qvtest::openingTag(html(), web->identifier() + ":f"), Not(HasSubstr("/next")));
}

// A selected row is drawn grey unless its selection style is none.
TEST_F(SimPageTest, ASelectedRowIsGreyOnlyWhenItsSelectionStyleShowsIt) {
    const struct {
        UITableViewCellSelectionStyle style;
        bool selected, grey;
    } cases[] = {{UITableViewCellSelectionStyle::Default, true, true},
                 {UITableViewCellSelectionStyle::Gray, true, true},
                 {UITableViewCellSelectionStyle::None, true, false},
                 {UITableViewCellSelectionStyle::Default, false, false}};
    for (const auto& c : cases) {
        auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "r");
        cell->setFrame(CGRectMake(0, 400, 320, 44));
        cell->setSelectionStyle(c.style);
        cell->setSelected(c.selected);
        screen->view()->addSubview(cell);
        std::string tag = qvtest::openingTag(html(), cell->identifier());
        EXPECT_EQ(tag.find("cell selected") != std::string::npos, c.grey)
            << static_cast<int>(c.style) << (c.selected ? " selected" : "");
        cell->removeFromSuperview();
    }
}

// A text view with a placeholder shows it while empty, in its colour.
TEST_F(SimPageTest, ATextViewDrawsItsPlaceholderWhileEmpty) {
    auto text = std::make_shared<PlaceholderTextView>(CGRectMake(10, 400, 300, 100));
    text->setPlaceholder("不开心，写两句");
    screen->view()->addSubview(text);
    std::string area = qvtest::openingTag(html(), text->identifier() + ":in");
    EXPECT_THAT(area, HasSubstr("<textarea"));
    EXPECT_THAT(area, HasSubstr("placeholder=\"不开心，写两句\""));
    EXPECT_THAT(area, HasSubstr("--placeholder:"));
    text->setText("好");
    EXPECT_THAT(qvtest::openingTag(html(), text->identifier() + ":in"), Not(HasSubstr("placeholder=")));
}

// A hint laid on a text view (a label that takes no touches), inside it or
// laid over it beside it, lets the pointer through to the text under it: a
// click there puts the caret in the field, never the focus on the hint; a
// button on it keeps its clicks, and a label under it or clear of it is
// left as it is.
TEST_F(SimPageTest, AHintOnATextViewLetsThePointerThroughToTheText) {
    auto label = [](CGRect frame) {
        auto l = std::make_shared<UILabel>(frame);
        l->setText("请详细描述您的健康问题");
        return l;
    };
    auto text = std::make_shared<UITextView>(CGRectMake(10, 400, 300, 100));
    auto hint = label(CGRectMake(5, 5, 280, 62));
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(250, 70, 40, 20));
    text->addSubview(hint);
    text->addSubview(button);
    auto under = label(CGRectMake(10, 380, 300, 30));
    auto over = label(CGRectMake(10, 400, 320, 30));
    auto clear = label(CGRectMake(10, 520, 300, 30));
    screen->view()->addSubview(under);
    screen->view()->addSubview(text);
    screen->view()->addSubview(over);
    screen->view()->addSubview(clear);
    const std::string page = html();
    EXPECT_THAT(qvtest::openingTag(page, hint->identifier()), HasSubstr("pointer-events:none"));
    EXPECT_THAT(qvtest::openingTag(page, over->identifier()), HasSubstr("pointer-events:none"));
    EXPECT_THAT(qvtest::openingTag(page, button->identifier()), Not(HasSubstr("pointer-events")));
    EXPECT_THAT(qvtest::openingTag(page, under->identifier()), Not(HasSubstr("pointer-events")));
    EXPECT_THAT(qvtest::openingTag(page, clear->identifier()), Not(HasSubstr("pointer-events")));
}

TEST_F(SimPageTest, TheJSONTreeCarriesTheSameElements) {
    SimElement drawn = renderer.render();
    Value v = drawn.toValue();
    EXPECT_EQ(v["k"].str(), "screen");
    EXPECT_EQ(v["s"]["width"].str(), "320px");
    const SimElement* label = qvtest::findElement(drawn, screen->script->identifier() + ":l0");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "<script>alert(\"x\")</script>");
    EXPECT_EQ(label->toValue()["x"].str(), "<script>alert(\"x\")</script>");
}

}  // namespace
