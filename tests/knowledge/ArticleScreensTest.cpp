// The article screens against the product server's stand-in: which article
// request by the doctor's id, the back-button rule, the layout of the
// answer and the failure texts.
#include <gtest/gtest.h>

#include "core/Look.h"
#include "knowledge/QVKEINformationDetailCtrl.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/UIEvents.h"
#include "tests/knowledge/KnowledgeTest.h"

using peers::Answer;
using pf::Value;
using qv::QVKEINformationDetailCtrl;

namespace {

Value article() {
    return Value::dict({{"article_title", "高血压患者的日常饮食"},
                        {"create_time", "2015-03-02 09:30:00"},
                        {"upload_attachment_url", ""},
                        {"article_content", "少盐、少油"}});
}

class ArticleScreensTest : public qvtest::KnowledgeTest {
protected:
    void SetUp() override {
        KnowledgeTest::SetUp();
        server.route("GET", qvtest::kRest + "health/healthArticle/{id}", qvtest::ok(article()));
        server.route("GET", qvtest::kRest + "article/articleDetail/{doctor}/{id}", qvtest::ok(article()));
    }
    std::shared_ptr<QVKEINformationDetailCtrl> open(std::vector<std::pair<std::string, Value>> properties) {
        auto screen = std::make_shared<QVKEINformationDetailCtrl>();
        for (const auto& [key, value] : properties) screen->setValueForKey(value, key);
        push(screen);
        return screen;
    }
    static std::shared_ptr<pf::UIButton> leftButton(pf::UIViewController& screen) {
        return std::dynamic_pointer_cast<pf::UIButton>(screen.navigationItem()->leftBarButtonItem()->customView());
    }
};

TEST_F(ArticleScreensTest, AHealthArticleUnlessADoctorIsNamed) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, Value>> properties;
        std::string target;
    };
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
        until([&] { return screen->myTableView()->tableHeaderView() != nullptr; }, c.what);
        EXPECT_EQ(targetsTo(qvtest::kRest).back(), c.target) << c.what;
        // Either answer is read with the same four keys.
        auto head = screen->myTableView()->tableHeaderView();
        auto title = std::dynamic_pointer_cast<pf::UILabel>(head->viewWithTag(QVKEINformationDetailCtrl::kTitleTag));
        auto date = head->viewWithTag(QVKEINformationDetailCtrl::kDateTag);
        EXPECT_EQ(title->text(), "高血压患者的日常饮食") << c.what;
        EXPECT_EQ(date->frame().origin.y, title->frame().origin.y + title->frame().size.height + 15) << c.what;
        EXPECT_EQ(title->center().x, qv::screenWidth() / 2) << c.what;
        auto row = screen->tableViewCellForRowAtIndexPath(*screen->myTableView(), {0, 0});
        auto text = std::dynamic_pointer_cast<pf::RichTextLabel>(
            row->contentView()->viewWithTag(QVKEINformationDetailCtrl::kTextTag));
        EXPECT_EQ(text->text(), "少盐、少油") << c.what;
        EXPECT_EQ(screen->myTableView()->rectForRowAtIndexPath({0, 0}).size.height,
                  text->frame().origin.y + text->frame().size.height + 70)
            << c.what;
        nav_->popViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(ArticleScreensTest, WithLastViewTwoTheBackButtonHidesTheBarBeforePopping) {
    auto plain = open({{"articleId", Value("A001")}});
    settleRequests(1);
    auto back = leftButton(*plain);
    ASSERT_TRUE(back);
    EXPECT_NE(back->frame().size.width, 18) << "the standard back_up item";
    pf::UIEvents::tap(back);
    finishAnimations();
    EXPECT_NE(top(), plain);
    EXPECT_FALSE(nav_->isNavigationBarHidden());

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
    std::size_t asked = 0;
    for (const auto& c : cases) {
        server.route("GET", qvtest::kRest + "health/healthArticle/{id}", c.answer);
        server.route("GET", qvtest::kRest + "article/articleDetail/{doctor}/{id}", c.answer);
        const auto before = static_cast<std::ptrdiff_t>(alertMessages().size());
        auto screen = open({{"articleId", Value("A001")}, {"doctorId", Value(c.doctor)}});
        settleRequests(++asked);
        settleNetwork();
        auto all = alertMessages();
        EXPECT_EQ(std::vector<std::string>(all.begin() + before, all.end()), c.alerts) << c.what;
        EXPECT_EQ(screen->myTableView()->tableHeaderView(), nullptr) << c.what;
        nav_->popViewControllerAnimated(false);
        finishAnimations();
    }
}

}  // namespace
