// Rating a consultation against the stand-in server.
#include <gtest/gtest.h>

#include <atomic>

#include "consult/records/QVKEvaluateViewController.h"
#include "consult/records/QVKStarView.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/kit/KeyboardManager.h"
#include "tests/consult/ConsultFormTest.h"

using pf::Value;
using qv::QVKEvaluateViewController;
using qv::QVKTagView;
using namespace qvtest;

namespace {

// Runs the rating form against made-up questionnaires and checks the stars, the labels, the text
// and the body that is sent. labels() and questionnaire() build the answer, open() serves it and
// waits until the form has taken it in, and savedBody() reads back what was sent. Both a text and
// a chosen label are needed before anything goes out, so the tests that send fill in both first. A
// test that needs another answer to a later request sets its route after open(), which installs
// its own.
Value labels(std::initializer_list<std::pair<long, const char*>> list) {
    Value out = Value::array();
    for (const auto& [id, text] : list) out.addObject(Value::dict({{"id", Value(id)}, {"labelDesc", text}}));
    return out;
}

// Builds five options with the ids 101 to 105 for the scores 1 to 5. When rated, the option whose
// score equals storedScore is marked as the default: 4 marks 104, while 7 matches none and leaves
// all five unmarked.
Value questionnaire(bool rated = false, long storedScore = 4) {
    Value options = Value::array();
    for (long n = 1; n <= 5; ++n)
        options.addObject(Value::dict({{"id", Value(100 + n)},
                                       {"score", Value(n)},
                                       {"defaultValue", rated && n == storedScore ? "true" : "false"}}));
    Value data = Value::dict({{"is_evaluate", rated ? "1" : "0"},
                              {"items", Value::array({Value::dict({{"id", 9}, {"lstItemOption", options}})})},
                              {"positive_labels", labels({{5, "回复及时"}, {12, "很专业"}, {30, "耐心"}})},
                              {"neutral_labels", labels({{40, "一般"}})},
                              {"negative_labels", labels({{50, "太慢"}, {51, "敷衍"}})}});
    // The chosen labels and the text are present only in a rated answer; an unrated one lacks the
    // keys altogether.
    if (rated) {
        data.setObject(labels({{12, "很专业"}}), "evaluate_labels");
        data.setObject(Value("谢谢医生"), "evaluate_result");
    }
    return data;
}

class EvaluateTest : public ConsultFormTest {
protected:
    // Installs the answer before the push, because the form asks for it as soon as it is shown. It
    // may be called several times in one test, each call replacing the route.
    std::shared_ptr<QVKEvaluateViewController> open(const Value& answer = questionnaire()) {
        server.route("GET", kRest + "orderEvaluate/getOrderEvaluation", peers::RouteEffect::Reads, ok(answer));
        auto screen = std::make_shared<QVKEvaluateViewController>();
        screen->setValueForKey(Value::dict({{"doctorName", "李明华"},
                                            {"titleName", "主任医师"},
                                            {"desc_sub", Value::null()},
                                            {"hospitalName", "青禾市第一人民医院"},
                                            {"orderNo", "NO700001"}}),
                               "dataDic");
        // Earlier screens of the same test may have asked already, so the wait is for one request
        // more than before.
        std::size_t before = requestsTo(kRest + "orderEvaluate/getOrderEvaluation").size();
        push(screen);
        until([&] { return requestsTo(kRest + "orderEvaluate/getOrderEvaluation").size() > before; }, "the rating");
        settleNetwork();
        return screen;
    }
    // The star row, the impression labels and the text of the rating.
    static std::shared_ptr<qv::QVKStarView> stars() { return pf::visibleViewOfClass<qv::QVKStarView>(); }
    static std::shared_ptr<QVKTagView> tags() { return pf::visibleViewOfClass<QVKTagView>(); }
    static std::shared_ptr<pf::UITextView> text() { return pf::visibleViewOfClass<pf::UITextView>(); }
    // Empty both when no label view is visible and when the view has no labels.
    static std::vector<std::string> shownLabels() {
        auto t = tags();
        return t ? t->dataList() : std::vector<std::string>();
    }
    // Gives the newest rating of this user and this order, or nil while there is none, which is
    // what the tests wait on. A rating sent for another order number is not found here.
    Value savedBody() const {
        auto saves = requestsTo(kRest + "orderEvaluate/saveEvaluation/10001/NO700001");
        return saves.empty() ? Value() : pf::parseJSON(saves.back().decryptedBody.value_or(""));
    }
};

TEST_F(EvaluateTest, StarsSwitchTheLabelsAndTheLevelText) {
    auto screen = open();
    EXPECT_EQ(queryItem(requestsTo(kRest + "orderEvaluate/getOrderEvaluation")[0], "orderNo"), "NO700001");
    // The questionnaire has three, one and two labels in its lists, so these five are the form's
    // own.
    EXPECT_EQ(shownLabels().size(), 5u);  // the starting labels
    // A real tap here; the later changes call showStar() directly, which must switch the labels in
    // the same way.
    ASSERT_TRUE(pf::UIEvents::tap(stars()->star(3)));
    EXPECT_TRUE(seen("帮助一般"));
    EXPECT_EQ(shownLabels(), std::vector<std::string>{"一般"});
    stars()->showStar(5);
    EXPECT_EQ(shownLabels(), (std::vector<std::string>{"太慢", "敷衍"}));
    stars()->showStar(1);
    EXPECT_TRUE(seen("没有帮助"));
    // Going down from 5 to 1 has to clear the stars above the new score, not only light the lower
    // ones.
    for (long n = 2; n <= 5; ++n) EXPECT_FALSE(stars()->star(n)->isSelected());
    EXPECT_EQ(shownLabels(), (std::vector<std::string>{"回复及时", "很专业", "耐心"}));
}

TEST_F(EvaluateTest, StarsChosenBeforeTheQuestionnaireShowTheirLabelsWhenItArrives) {
    // A quick tap lands before the answer: the labels follow when it comes.
    server.route("GET", kRest + "orderEvaluate/getOrderEvaluation", peers::RouteEffect::Reads, ok(questionnaire()));
    // The route is ready but its answer is held back, which keeps the form in the state before the
    // questionnaire for as long as the test needs.
    server.fail("GET", kRest + "orderEvaluate/getOrderEvaluation", peers::Fault::stall());
    auto screen = std::make_shared<QVKEvaluateViewController>();
    screen->setDataDic(Value::dict({{"orderNo", "NO700001"}}));
    push(screen);
    until([&] { return !requestsTo(kRest + "orderEvaluate/getOrderEvaluation").empty(); }, "the rating asked");
    stars()->showStar(5);
    // The choice has already replaced the form's starting labels, but there is no list yet to take
    // new ones from.
    EXPECT_TRUE(shownLabels().empty());
    server.releaseStalls();
    // Nothing touches the stars again, so the labels can come only from the score remembered when
    // the answer arrives.
    until([&] { return !shownLabels().empty(); }, "the labels");
    EXPECT_EQ(shownLabels(), (std::vector<std::string>{"太慢", "敷衍"}));
}

TEST_F(EvaluateTest, LabelsAreAsWideAsTheirTextAndWrapOnTheBudget) {
    // Each label is its text in 12 points with 6 on each side. The first
    // leaves width − (its width + 10); the second stays on the line only
    // while more than its width + 5 is left.
    const pf::UIFont font = pf::UIFont::systemFontOfSize(12);
    const double first = pf::TextMetrics::widthOfText("好", font) + 12,
                 second = pf::TextMetrics::widthOfText("非常耐心W", font) + 12;
    // The two widths lie half a point on either side of the limit. With 14.5 the first label
    // leaves second + 14.5 − 10 = second + 4.5, which is not more than second + 5, so the second
    // wraps; with 15.5 it leaves second + 5.5 and stays.
    for (auto [width, wraps] : {std::pair{first + second + 14.5, true}, {first + second + 15.5, false}}) {
        auto field = std::make_shared<QVKTagView>(pf::CGRectMake(0, 0, width, 100));
        field->setDataList({"好", "非常耐心W"});
        auto frame = field->buttons()[1]->frame();
        EXPECT_EQ(frame.size.width, second);
        // A new line starts 25 points lower and at the left edge.
        EXPECT_EQ(frame.origin.y, wraps ? 25 : 0) << width;
        // The gap drawn between two labels is 5, although the budget takes 10 off for the first
        // one.
        EXPECT_EQ(frame.origin.x, wraps ? 0 : first + 5) << width;
    }
}

TEST_F(EvaluateTest, ValidationOrderThenTheBodyOfUntouchedStars) {
    auto screen = open();
    // Text and labels are both missing here, and the message about the text shows that it is
    // checked first.
    screen->commitAction();
    EXPECT_EQ(pf::Inspector::hud().status, "评价内容不能为空");
    ASSERT_TRUE(pf::UIEvents::type(text(), "很好"));
    screen->commitAction();
    EXPECT_EQ(pf::Inspector::hud().status, "评价印象不能为空");
    // The starting labels 1 and 3 map to positive_labels by position; the
    // fifth has no record there and is left out.
    for (std::size_t i : {0u, 2u, 4u}) ASSERT_TRUE(pf::UIEvents::tap(tags()->buttons()[i]));
    server.route("POST", kRest + "orderEvaluate/saveEvaluation/{user}/{no}", peers::RouteEffect::Changes,
                 peers::demoOk(Value(), "评价成功"));
    screen->commitAction();
    until([&] { return !savedBody().isNil(); }, "the rating");
    // No star was touched, and the body carries the option of score 1, whose id is 100 + 1 = 101.
    // The ids stay numbers while the score goes as a string.
    EXPECT_EQ(savedBody(),
              Value::dict({{"content", "很好"},
                           {"labelIds", "5,30"},
                           {"result", Value::array({Value::dict({{"quesId", 9}, {"itemId", 101}, {"score", "1"}})})}}));
    // The body is known as soon as the request is recorded, so the answer's effects, the pop and
    // the message, need a wait of their own.
    until([&] { return top() != screen; }, "the pop");
    EXPECT_EQ(alertMessages().back(), "评价成功");
}

TEST_F(EvaluateTest, ACommentTypedWithTheKeyboardUpShowsAboveItAndIsSentWhole) {
    pf::KeyboardManager::sharedManager().setEnable(true);  // as the application starts it
    auto screen = open();
    // Chosen before the keyboard comes up, because a rating without a label would be turned down
    // at the tap on the button.
    ASSERT_TRUE(pf::UIEvents::tap(tags()->buttons()[0]));
    ASSERT_TRUE(pf::UIEvents::type(text(), "医生很耐心，讲得很清楚"));
    // Without a visible keyboard the comparisons of position below would prove nothing.
    ASSERT_TRUE(pf::UIKeyboard::isVisible());
    const pf::CGFloat keyboardTop = pf::UIKeyboard::frame().origin.y;
    // Converting to no view gives window coordinates, the ones the keyboard's frame is compared
    // in.
    auto inWindow = [](const pf::UIView& v) { return v.convertRectToView(v.bounds(), nullptr); };
    EXPECT_LE(pf::CGRectGetMaxY(inWindow(*text())), keyboardTop) << "the comment being typed";

    // The table scrolled to its end, the button stands above the keyboard
    // and takes the tap there, the comment still being edited.
    auto table = pf::visibleViewOfClass<pf::UITableView>();
    ASSERT_TRUE(pf::UIEvents::scrollToEnd(table));
    auto commit = pf::Inspector::buttonWithTitle("提交评价");
    ASSERT_TRUE(commit);
    EXPECT_LE(pf::CGRectGetMaxY(inWindow(*commit)), keyboardTop);
    server.route("POST", kRest + "orderEvaluate/saveEvaluation/{user}/{no}", peers::RouteEffect::Changes,
                 peers::demoOk(Value(), "评价成功"));
    // Tapped on the screen instead of calling commitAction(), so a button that is covered fails
    // the test.
    ASSERT_TRUE(pf::UIEvents::tap(commit));
    until([&] { return !savedBody().isNil(); }, "the rating");
    EXPECT_EQ(savedBody()["content"], "医生很耐心，讲得很清楚");
}

TEST_F(EvaluateTest, ChosenLabelsGiveTheirIdsInOrder) {
    Value answer = questionnaire();
    // The list shown for score 4 gets three records in place of two, with ids that are not their
    // positions, so the body must take the ids from the records.
    answer.setObject(labels({{5, "甲"}, {12, "乙"}, {30, "丙"}}), "negative_labels");
    auto screen = open(answer);
    stars()->showStar(4);
    pf::UIEvents::type(text(), "好");
    // Every label is chosen from left to right, and the ids are joined by commas in that order.
    for (const auto& b : tags()->buttons()) pf::UIEvents::tap(b);
    screen->commitAction();
    until([&] { return !savedBody().isNil(); }, "the rating");
    EXPECT_EQ(savedBody()["labelIds"], "5,12,30");
    // Score 4 belongs to the option 100 + 4 = 104.
    EXPECT_EQ(savedBody()["result"][0]["itemId"], 104);
    EXPECT_EQ(savedBody()["result"][0]["score"], "4");
}

TEST_F(EvaluateTest, WithoutAQuestionnaireNothingIsSent) {
    server.route("GET", kRest + "orderEvaluate/getOrderEvaluation", peers::RouteEffect::Reads,
                 peers::demoRefused("订单不存在"));
    auto screen = std::make_shared<QVKEvaluateViewController>();
    screen->setDataDic(Value::dict({{"orderNo", "NO1"}}));
    push(screen);
    until([&] { return pf::Inspector::hud().status == "加载数据失败"; }, "the failure");
    // Text and label are both filled in, so the missing questionnaire is the only reason left for
    // not sending.
    pf::UIEvents::type(text(), "好");
    pf::UIEvents::tap(tags()->buttons()[0]);
    // The failed load left the same message on the overlay. Taking it down first means that the
    // one read below comes from the commit.
    pf::ProgressHUD::dismiss();
    screen->commitAction();
    EXPECT_EQ(pf::Inspector::hud().status, "加载数据失败");
    // Keeps the run loop going for a moment, so that a request sent by mistake would be recorded
    // before the check.
    pf::RunLoop::main().runFor(0.1);
    EXPECT_TRUE(requestsTo(kRest + "orderEvaluate/saveEvaluation").empty());
}

TEST_F(EvaluateTest, AStoredRatingIsShownReadOnly) {
    // The score 7 has no option in the questionnaire, so nothing is the default and no star may
    // light up.
    struct Case {
        long score;
        long stars;
    } cases[] = {{4, 4}, {7, 0}};
    for (const auto& c : cases) {
        auto screen = open(questionnaire(true, c.score));
        // Each star is checked, lit or not: with 4 the first four are selected and the fifth is
        // not.
        for (long n = 1; n <= 5; ++n) EXPECT_EQ(stars()->star(n)->isSelected(), n <= c.stars) << n;
        // Only the label stored with the rating is shown, not the whole list it came from.
        EXPECT_EQ(shownLabels(), std::vector<std::string>{"很专业"});
        EXPECT_EQ(text()->text(), "谢谢医生");
        EXPECT_FALSE(seen("  写下您对该医生的真实评价,即可获得真实奖励吆~")) << "no placeholder";
        EXPECT_FALSE(table()->isUserInteractionEnabled());
        EXPECT_FALSE(pf::Inspector::buttonWithTitle("提交评价"));
        // The helpers find views by what is visible, so this screen has to be gone before the next
        // case opens its own.
        startAfresh();
    }
}

// The server stored the rating and its answer was lost, or the order was
// rated meanwhile: the person is told (not known, or the server's refusal)
// and the stored rating shows read-only, so nothing is sent again.
TEST_F(EvaluateTest, ARatingLostOrRatedAlreadyShowsTheStoredRating) {
    struct Case {
        const char* what;
        bool lost;
        const char* said;
    } cases[] = {{"the answer lost", true, "网络异常，请稍后查看"}, {"rated already", false, "该订单已评价"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counts below, two loads and one save, are for one case, so the requests of the case
        // before must not be among them.
        server.clearRequests();
        auto screen = open();
        // The rating as the server holds it from now on.
        auto stored = std::make_shared<std::atomic<bool>>(!c.lost);
        // Set after open(), which needs the unrated answer first. Each handler keeps its own share
        // of the flag, so the flag lives as long as the routes do.
        server.route("GET", kRest + "orderEvaluate/getOrderEvaluation", peers::RouteEffect::Reads,
                     [stored](const peers::RecordedRequest&) { return ok(questionnaire(*stored)); });
        server.route("POST", kRest + "orderEvaluate/saveEvaluation/{user}/{no}", peers::RouteEffect::Changes,
                     [stored](const peers::RecordedRequest&) {
                         // In the case rated already the flag is set from the start and the save
                         // is refused. In the other the first save sets it, so the next load finds
                         // a stored rating.
                         if (*stored) return peers::demoRefused("该订单已评价");
                         *stored = true;
                         return peers::demoOk(Value(), "评价成功");
                     });
        // The handler still runs and stores the rating; only its answer fails to arrive.
        if (c.lost) server.fail("POST", kRest + "orderEvaluate/saveEvaluation/*", peers::Fault::answerLost());
        ASSERT_TRUE(pf::UIEvents::type(text(), "很好"));
        ASSERT_TRUE(pf::UIEvents::tap(tags()->buttons()[0]));
        ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("提交评价")));
        // The first load belongs to open(), and the second is the form asking again after the save
        // went wrong.
        awaitRequests(kRest + "orderEvaluate/getOrderEvaluation", 2);
        settleNetwork();
        EXPECT_EQ(alertMessages().back(), c.said);
        // A rating that succeeds pops the screen; here it stays, to show what is stored.
        EXPECT_EQ(top(), screen);
        // The server's text has replaced the "很好" typed above, so the form shows the stored rating
        // and not the one entered.
        EXPECT_EQ(text()->text(), "谢谢医生");
        EXPECT_FALSE(pf::Inspector::buttonWithTitle("提交评价"));
        EXPECT_EQ(requestsTo(kRest + "orderEvaluate/saveEvaluation").size(), 1u);
        // The lost answer must not carry over into the second case, whose refusal has to arrive.
        server.clearFaults();
        startAfresh();
    }
}

TEST_F(EvaluateTest, CustomerServiceCallsTheConfiguredLine) {
    auto screen = open();
    screen->rightNavItemAction();
    // The application object is shared, so the address just opened is the last in its list. The
    // telprompt scheme has the phone ask before it dials.
    EXPECT_EQ(pf::UIApplication::sharedApplication()->openedURLs().back(), "telprompt://4001234567");
}

}  // namespace
