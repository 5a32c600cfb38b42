// The article screens against the product server's stand-in: which article
// request by the doctor's id, the back-button rule, the layout of the
// answer and the failure texts.
#include <gtest/gtest.h>

#include "core/Look.h"
#include "knowledge/QVKEINformationDetailCtrl.h"
#include "knowledge/QVKEInfoDetailViewController.h"
#include "knowledge/QVKEInformationController.h"
#include "knowledge/QWZArticalDetail.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "platform/ui/kit/RichTextLabel.h"
#include "tests/knowledge/KnowledgeTest.h"
#include "widgets/WebContentView.h"

using peers::Answer;
using pf::Value;
using qv::QVKEINformationDetailCtrl;

namespace {

// The picture's address is empty on purpose of the layout tests: the web form shows its
// placeholder picture for this article.
Value article() {
    return Value::dict({{"article_title", "高血压患者的日常饮食"},
                        {"create_time", "2015-03-02 09:30:00"},
                        {"upload_attachment_url", ""},
                        {"article_content", "少盐、少油"}});
}

// Both article routes answer the same article by default, so which one a screen asked shows in the
// request's target and not in what is displayed. Tests replace a route before they open the
// screen.
class ArticleScreensTest : public qvtest::KnowledgeTest {
protected:
    void SetUp() override {
        // The base class goes first, so that the routes below are added to a server that is
        // already set up.
        KnowledgeTest::SetUp();
        server.route("GET", qvtest::kRest + "health/healthArticle/{id}", peers::RouteEffect::Reads,
                     qvtest::ok(article()));
        server.route("GET", qvtest::kRest + "article/articleDetail/{doctor}/{id}", peers::RouteEffect::Reads,
                     qvtest::ok(article()));
    }
    template <class Screen = QVKEINformationDetailCtrl>
    std::shared_ptr<Screen> open(std::vector<std::pair<std::string, Value>> properties) {
        // The properties are set by name before the push, because the screen picks its request by
        // them as it appears. The screen is returned so that a test can check whether it is still
        // on top.
        auto screen = std::make_shared<Screen>();
        for (const auto& [key, value] : properties) screen->setValueForKey(value, key);
        push(screen);
        return screen;
    }
    static std::shared_ptr<pf::UIWebView> webView() { return pf::visibleViewOfClass<pf::UIWebView>(); }
    static std::shared_ptr<qv::WebContentView> webContent() { return pf::visibleViewOfClass<qv::WebContentView>(); }
    static std::shared_ptr<pf::UIButton> leftButton(pf::UIViewController& screen) {
        // The screen must have a left bar item, as it is dereferenced here; the result is null
        // when the item's view is not a button.
        return std::dynamic_pointer_cast<pf::UIButton>(screen.navigationItem()->leftBarButtonItem()->customView());
    }
};

TEST_F(ArticleScreensTest, AHealthArticleUnlessADoctorIsNamed) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, Value>> properties;
        std::string target;
    };
    // An empty doctor id counts as none. The user's id goes along with the doctor's article alone,
    // so the first two cases end in the bare article id.
    const std::vector<Case> cases = {
        {"no doctor", {{"articleId", Value("A001")}}, "/vudadedUza/rest/health/healthArticle/A001"},
        {"empty doctor",
         {{"articleId", Value("A001")}, {"doctorId", Value("")}},
         "/vudadedUza/rest/health/healthArticle/A001"},
        {"a doctor",
         {{"articleId", Value("1021")}, {"doctorId", Value("D001")}},
         "/vudadedUza/rest/article/articleDetail/D001/1021?userId=10001"},
    };
    for (const auto& c : cases) {
        auto screen = open(c.properties);
        // The header is put on the table when the answer has been read, so its presence tells that
        // the request is complete and the layout can be measured.
        until([&] { return table()->tableHeaderView() != nullptr; }, c.what);
        EXPECT_EQ(targetsTo(qvtest::kRest).back(), c.target) << c.what;
        // Either answer is read with the same four keys.
        auto head = table()->tableHeaderView();
        auto title = std::dynamic_pointer_cast<pf::UILabel>(head->viewWithTag(QVKEINformationDetailCtrl::kTitleTag));
        auto date = head->viewWithTag(QVKEINformationDetailCtrl::kDateTag);
        EXPECT_EQ(title->text(), "高血压患者的日常饮食") << c.what;
        // The date hangs 15 points under the title's lower edge, so it moves down with a title of
        // several lines.
        EXPECT_EQ(date->frame().origin.y, title->frame().origin.y + title->frame().size.height + 15) << c.what;
        EXPECT_EQ(title->center().x, qv::screenWidth() / 2) << c.what;
        auto row = table()->cellForRowAtIndexPath({0, 0});
        auto text = std::dynamic_pointer_cast<pf::RichTextLabel>(
            row->contentView()->viewWithTag(QVKEINformationDetailCtrl::kTextTag));
        EXPECT_EQ(text->text(), "少盐、少油") << c.what;
        // The row is as tall as the text's lower edge plus 70 points. A text starting at 10 and 40
        // high would make a row of 120.
        EXPECT_EQ(table()->rectForRowAtIndexPath({0, 0}).size.height,
                  text->frame().origin.y + text->frame().size.height + 70)
            << c.what;
        // The screen is taken off before the next case, so that table() finds the new screen's
        // table and its header starts out empty.
        nav_->popViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(ArticleScreensTest, WithLastViewTwoTheBackButtonHidesTheBarBeforePopping) {
    auto plain = open({{"articleId", Value("A001")}});
    settleRequests(1);
    auto back = leftButton(*plain);
    ASSERT_TRUE(back);
    // The width of 18 marks the screen's own button, checked for the second screen below; the
    // standard one has another.
    EXPECT_NE(back->frame().size.width, 18) << "the standard back_up item";
    pf::UIEvents::tap(back);
    // The pop is animated, so the top screen and the bar are checked after it has ended.
    finishAnimations();
    EXPECT_NE(top(), plain);
    EXPECT_FALSE(nav_->isNavigationBarHidden());

    // The request count runs on from the first screen, hence 2 below. The bar was left showing by
    // the first pop, so finding it hidden at the end is due to this screen's button.
    auto fromSearch = open({{"articleId", Value("A001")}, {"lastView", Value("2")}});
    settleRequests(2);
    back = leftButton(*fromSearch);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frame().size, pf::CGSizeMake(18, 30));
    pf::UIEvents::tap(back);
    finishAnimations();
    EXPECT_NE(top(), fromSearch);
    EXPECT_TRUE(nav_->isNavigationBarHidden());
}

TEST_F(ArticleScreensTest, FailuresShowTheirTextsAndLeaveTheScreenEmpty) {
    struct Case {
        const char* what;
        const char* doctor;
        Answer answer;
        std::vector<std::string> alerts;
    };
    // The same refusal reads differently: the health article shows a fixed text, the doctor's
    // article the server's own message. A success without data and an answer that is not JSON
    // raise no alert.
    const std::vector<Case> cases = {
        {"refused health article",
         "",
         Answer::json(Value::dict({{"success", "false"}, {"msg", "x"}, {"data", ""}})),
         {"网络异常"}},
        {"refused doctor's article",
         "D001",
         Answer::json(Value::dict({{"success", "false"}, {"msg", "文章不存在"}, {"data", ""}})),
         {"文章不存在"}},
        {"no data", "D001", Answer::json(Value::dict({{"success", "true"}})), {}},
        {"failed", "", Answer::text("fail"), {}},
    };
    // The server's log is not cleared between the cases, so each one waits for one request more
    // than the last.
    std::size_t asked = 0;
    for (const auto& c : cases) {
        server.route("GET", qvtest::kRest + "health/healthArticle/{id}", peers::RouteEffect::Reads, c.answer);
        server.route("GET", qvtest::kRest + "article/articleDetail/{doctor}/{id}", peers::RouteEffect::Reads, c.answer);
        // Alerts pile up over the cases as well. Their number before the screen opens marks where
        // this case's own begin.
        const auto before = static_cast<std::ptrdiff_t>(alertMessages().size());
        auto screen = open({{"articleId", Value("A001")}, {"doctorId", Value(c.doctor)}});
        settleRequests(++asked);
        // Two of the cases expect no alert and so have nothing to wait for; a quiet network is
        // what shows that none is coming.
        settleNetwork();
        auto all = alertMessages();
        EXPECT_EQ(std::vector<std::string>(all.begin() + before, all.end()), c.alerts) << c.what;
        EXPECT_EQ(table()->tableHeaderView(), nullptr) << c.what;
        nav_->popViewControllerAnimated(false);
        finishAnimations();
    }
}

// The title and the content hold emoji codes, and the two dates are written differently. A test
// can thus see whether a screen converts the codes and which date it uses: the web form shows
// create_time, the saved article add_date.
Value doctorsArticle() {
    return Value::dict({{"title", ":smile:医生的话"},
                        {"name", "李明华"},
                        {"add_date", "2015-04-01"},
                        {"create_time", "2015-04-01 08:00:00"},
                        {"content", "<p>多喝水:+1:</p><img src='a.png'>"}});
}

TEST_F(ArticleScreensTest, TheWebFormLoadsEitherArticleAndNarrowsItsPicturesAfterTheLoad) {
    server.route("GET", qvtest::kRest + "article/articleDetail/{doctor}/{id}", peers::RouteEffect::Reads,
                 qvtest::ok(doctorsArticle()));
    open<qv::QVKEInfoDetailViewController>({{"articleId", Value("A001")}});
    until([&] { return webView() != nullptr; }, "the health article");
    EXPECT_EQ(targetsTo(qvtest::kRest).back(), "/vudadedUza/rest/health/healthArticle/A001");
    EXPECT_TRUE(seen("高血压患者的日常饮食"));
    auto picture = pf::viewWithPicture("pic_placeholder");
    auto date = pf::Inspector::viewWithText("2015-03-02 09:30:00");
    ASSERT_TRUE(picture && date);
    // Measured from the date's top, the picture starts 35 points down and the web view another 257
    // + 13 = 270 below the picture's top.
    EXPECT_DOUBLE_EQ(picture->frame().origin.y, date->frame().origin.y + 20 + 15);
    auto web = webView();
    EXPECT_DOUBLE_EQ(web->frame().origin.y, picture->frame().origin.y + 257 + 13);
    EXPECT_EQ(web->html(), "少盐、少油");
    // A 320-point screen: a 300-point web view, pictures narrowed to 270 by
    // the script added as the load starts and called once it has loaded.
    pf::RunLoop::main().drain();
    ASSERT_EQ(web->evaluatedScripts().size(), 2u);
    EXPECT_EQ(web->evaluatedScripts()[0], qv::QVKEInfoDetailViewController::resizeScript(270));
    // The width is written into the script with six decimals, and the check covers that spelling.
    EXPECT_NE(web->evaluatedScripts()[0].find("var maxwidth = 270.000000;"), std::string::npos);
    EXPECT_EQ(web->evaluatedScripts()[1], "ResizeImages();");
    EXPECT_EQ(web->scrollView()->contentInset().bottom, 64);

    open<qv::QVKEInfoDetailViewController>({{"articleId", Value("880")}, {"doctorId", Value("D300")}});
    until([&] { return webView() != nullptr; }, "the doctor's article");
    EXPECT_EQ(targetsTo(qvtest::kRest).back(), "/vudadedUza/rest/article/articleDetail/D300/880?userId=10001");
    // This form leaves the emoji codes as they are, in the title here and in the content below.
    auto title = std::dynamic_pointer_cast<pf::UILabel>(pf::Inspector::viewWithText(":smile:医生的话"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->font().pointSize, 18);
    EXPECT_FALSE(pf::viewWithPicture("pic_placeholder"));
    date = pf::Inspector::viewWithText("2015-04-01 08:00:00");
    ASSERT_TRUE(date);
    // The doctor's article has no picture, so the web view moves up to 30 points below the date's
    // top, where the health article has it at 35 + 270 = 305.
    EXPECT_DOUBLE_EQ(webView()->frame().origin.y, date->frame().origin.y + 20 + 10);
    EXPECT_EQ(webView()->html(), doctorsArticle()["content"].str());
}

TEST_F(ArticleScreensTest, TheScrollFormLaysOutTheArticleUnderItsTitle) {
    open<qv::QVKEInformationController>({{"articleId", Value("A001")}, {"doctorId", Value("")}});
    until([&] { return seen("少盐、少油"); }, "the article");
    EXPECT_EQ(targetsTo(qvtest::kRest).back(), "/vudadedUza/rest/health/healthArticle/A001");
    EXPECT_FALSE(pf::ProgressHUD::isVisible());
    auto area = pf::visibleViewOfClass<pf::UIScrollView>();
    auto date = area->viewWithTag(qv::QVKEInformationController::kDateTag);
    auto text =
        std::dynamic_pointer_cast<pf::RichTextLabel>(area->viewWithTag(qv::QVKEInformationController::kTextTag));
    ASSERT_TRUE(date && text);
    EXPECT_EQ(text->text(), "少盐、少油");
    // Room for a picture is kept although the article names none: 20 + 10 + 257 + 13 puts the text
    // 300 points below the date's top.
    EXPECT_DOUBLE_EQ(text->frame().origin.y, date->frame().origin.y + 20 + 10 + 257 + 13);
    // The scrolled height counts 600 points for the text even though this article is one short
    // line, and adds 15 under it.
    EXPECT_DOUBLE_EQ(area->contentSize().height, text->frame().origin.y + 600 + 15);
}

TEST_F(ArticleScreensTest, ASavedArticleShowsItsHeaderMarkupAndContentWithEmoji) {
    // This stored id is the one sent as userId, Q77 in place of the 10001 seen with the other
    // screens. It must be stored before the screen opens and builds its request.
    pf::NSUserDefaults::standardUserDefaults().setObject(Value("Q77"), "qwz_id");
    server.route("GET", qvtest::kRest + "article/articleDetail/{doctor}/{id}", peers::RouteEffect::Reads,
                 qvtest::ok(doctorsArticle()));
    open<qv::QWZArticalDetail>({{"articleId", Value("881")}, {"doctorId", Value("D301")}});
    EXPECT_TRUE(spinning());
    // The header label is there before the answer and still empty, so the wait below can watch its
    // text.
    auto head = pf::visibleViewOfClass<pf::RichTextLabel>();
    ASSERT_TRUE(head);
    until([&] { return !head->text().empty(); }, "the article");
    EXPECT_EQ(targetsTo(qvtest::kRest).back(), "/vudadedUza/rest/article/articleDetail/D301/881?userId=Q77");
    // The code :smile: has become its emoji, and the date is add_date without a time. The name and
    // the date share one centred paragraph.
    EXPECT_EQ(head->text(),
              "<p align=center><font face='Arial' size=22 color='#000000'>\U0001F604医生的话</font></p><p "
              "align=center><font face='Arial' color='#838383' size=13>李明华</font><font face='Arial' "
              "color='#838383' size=13>  2015-04-01</font></p>");
    // The label is fitted again once its text is set, so a long title is not cut off.
    EXPECT_EQ(head->frame().size.height, head->optimumSize().height);
    // Codes are replaced in the content too, while the tags around them stay as they came.
    EXPECT_EQ(webContent()->content(), "<p>多喝水\U0001F44D</p><img src='a.png'>");
    // The spinner turns until the page has loaded, and again for a link.
    pf::RunLoop::main().advance(0.5);
    EXPECT_FALSE(spinning());
    webContent()->webView()->clickLink("https://example.com/more");
    EXPECT_TRUE(spinning());
    EXPECT_EQ(pf::UIApplication::sharedApplication()->openedURLs().back(), "https://example.com/more");
}

TEST_F(ArticleScreensTest, ASavedArticleThatFailsAlertsItsMessageOrTheServersTrouble) {
    struct Case {
        const char* what;
        peers::Answer answer;
        std::string alert;
    };
    // "FALSE" in capitals is a refusal like the lower-case one, and then the server's message is
    // shown. An answer that cannot be parsed has no message, so a fixed text stands in.
    const std::vector<Case> cases = {
        {"refused", Answer::json(Value::dict({{"success", "FALSE"}, {"msg", "文章已删除"}})), "文章已删除"},
        {"not JSON", Answer::text("<html>"), "服务器被猴子偷走了"},
    };
    for (const auto& c : cases) {
        server.route("GET", qvtest::kRest + "article/articleDetail/{doctor}/{id}", peers::RouteEffect::Reads, c.answer);
        const auto before = alertMessages().size();
        open<qv::QWZArticalDetail>({{"articleId", Value("881")}, {"doctorId", Value("D301")}});
        // Alerts of the earlier case are still in the list, so the wait is for growth and not for
        // a first entry.
        until([&] { return alertMessages().size() > before; }, c.what);
        EXPECT_EQ(alertMessages().back(), c.alert) << c.what;
        EXPECT_EQ(webContent()->content(), "") << c.what;
        nav_->popViewControllerAnimated(false);
        finishAnimations();
    }
}

}  // namespace
