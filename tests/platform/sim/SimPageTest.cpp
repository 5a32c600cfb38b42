// What the simulator's page draws of a small screen: every view at its
// frame with its look, texts as text (never as markup), buttons in their
// current state, a table's rows, pictures and placeholders, an alert over
// the screen, and what a screen reader needs.
#include <gmock/gmock.h>

#include "platform/sim/SimPage.h"
#include "platform/sim/SimRenderer.h"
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
    // The page from the opening of the paragraph block that holds the text
    // up to the text.
    static std::string paragraphOf(const std::string& page, const std::string& text) {
        std::size_t at = page.find(text);
        if (at == std::string::npos) return std::string();
        std::size_t open = page.rfind("class=\"p\"", at);
        return open == std::string::npos ? std::string() : page.substr(open, at - open);
    }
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
    auto block = [&](const std::string& text) { return paragraphOf(page, text); };
    EXPECT_THAT(block(">金额：25.00</span>"), HasSubstr("text-align:right;"));
    EXPECT_THAT(block(">心电图\n</span>"), HasSubstr("text-align:left;"));
    // The empty line is a paragraph of its own, between the date and the
    // amount; the text wraps.
    EXPECT_THAT(page, ContainsRegex(">12-01</span><span[^>]*>\n</span></span><span[^>]*class=\"p\"[^>]*><span[^>]*>"
                                    "\n</span></span><span[^>]*class=\"p\" style=\"text-align:right;\">"));
    EXPECT_THAT(qvtest::openingTag(page, rich->identifier() + ":t"), Not(HasSubstr("one")));

    // Aligned as the label, a text stays one run of spans.
    rich->setText("<font>甲</font><p><font>乙</font></p>");
    EXPECT_THAT(html(), Not(HasSubstr("class=\"p\"")));
}

TEST_F(SimPageTest, ARichTextLabelDrawsFromItsTopWithItsIndentsAndLineSpacing) {
    // A row's summary beside a 50-point photo, in a label taller than its
    // text: indented paragraphs, then one that is not.
    auto rich = std::make_shared<RichTextLabel>(CGRectMake(10, 60, 300, 115));
    rich->setLineSpacing(4);
    rich->setText(
        "<p indent=60><font size=17>李明华</font></p><p indent=60><font size=14>心内科</font></p>"
        "<p><font size=15> 头痛三天</font></p>");
    screen->view()->addSubview(rich);
    std::string page = html();
    auto block = [&](const std::string& text) { return paragraphOf(page, text); };
    EXPECT_THAT(block(">李明华"), HasSubstr("padding-left:60px;"));
    EXPECT_THAT(block(">心内科"), HasSubstr("padding-left:60px;"));
    EXPECT_THAT(block("> 头痛三天"), Not(HasSubstr("padding-left")));
    EXPECT_THAT(qvtest::openingTag(page, rich->identifier()), HasSubstr("rich"));
    // Each line is as high as its font's line and the spacing.
    EXPECT_THAT(block(">李明华"), HasSubstr("line-height:24.4px;"));
    EXPECT_THAT(block(">心内科"), HasSubstr("line-height:20.8px;"));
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

TEST_F(SimPageTest, AOneLineTextIsDrawnWholeWhereTheMetricFitsItAndCutWhereNot) {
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

    struct Case {
        std::string key, classes;
    };
    const std::vector<Case> cases = {
        {label("30个", 0)->identifier(), "t one whole"},  // sized by the metric: 29.4 points
        {label("30个", 0.5)->identifier(), "t one whole"},
        {label("30个", -0.5)->identifier(), "t one"},  // the phone cuts it too
        {label("30个", 0, 2)->identifier(), "t clamp"},
        {label("30个", 0, 0)->identifier(), "t"},
        {runs->identifier(), "t one whole"},
        {segments->identifier() + ":s0", "t one whole"},
        {segments->identifier() + ":s1", "t one whole"},  // five wide characters shrink into 50 points
        {segments->identifier() + ":s2", "t one"},        // ten do not, even at half size
    };
    std::string page = html();
    for (const auto& c : cases)
        EXPECT_THAT(qvtest::openingTag(page, c.key + ":t"), HasSubstr("class=\"" + c.classes + "\"")) << c.key;
    EXPECT_THAT(qvtest::openingTag(page, segments->identifier() + ":s0"), Not(HasSubstr("font-size")));
    EXPECT_THAT(qvtest::openingTag(page, segments->identifier() + ":s1"), HasSubstr("font-size"));
    // White on white: the selected title shows the colour behind the control.
    EXPECT_THAT(qvtest::openingTag(page, segments->identifier() + ":s0"), HasSubstr("mix-blend-mode"));
    EXPECT_THAT(qvtest::openingTag(page, segments->identifier() + ":s1"), Not(HasSubstr("mix-blend-mode")));
}

TEST_F(SimPageTest, AWebViewIsASandboxedFrameOfItsPageAndOnlyOfWebAddresses) {
    auto web = std::make_shared<UIWebView>(CGRectMake(0, 350, 320, 200));
    screen->view()->addSubview(web);
    web->loadRequest("http://127.0.0.1:8701/article/1");
    std::string frame = qvtest::openingTag(html(), web->identifier() + ":f");
    EXPECT_THAT(frame, HasSubstr("<iframe"));
    EXPECT_THAT(frame, HasSubstr("sandbox=\"\""));
    EXPECT_THAT(frame, HasSubstr("src=\"http://127.0.0.1:8701/article/1\""));
    EXPECT_THAT(frame, HasSubstr("data-loading=\"1\""));

    web->loadRequest("javascript:alert(1)");
    frame = qvtest::openingTag(html(), web->identifier() + ":f");
    EXPECT_THAT(frame, Not(HasSubstr("src=")));

    web->loadHTMLString("<p onclick=\"x()\">文章</p>", "");
    frame = qvtest::openingTag(html(), web->identifier() + ":f");
    EXPECT_THAT(frame, HasSubstr("srcdoc=\"&lt;p onclick=&quot;x()&quot;&gt;文章&lt;/p&gt;\""));
}

TEST_F(SimPageTest, TheJSONTreeCarriesTheSameElements) {
    SimElement drawn = renderer.render();
    Value v = drawn.toValue();
    EXPECT_EQ(v["k"].str(), "screen");
    EXPECT_EQ(v["s"]["width"].str(), "320px");
    const SimElement* label = qvtest::findElement(drawn, screen->script->identifier() + ":t");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "<script>alert(\"x\")</script>");
    EXPECT_EQ(label->toValue()["x"].str(), "<script>alert(\"x\")</script>");
}

}  // namespace
