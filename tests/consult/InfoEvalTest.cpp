// The doctor's ratings list: the list, and a comment of one's own.
#include <gtest/gtest.h>

#include "consult/ConsultClasses.h"
#include "consult/QVKInfoEvalCtrl.h"
#include "platform/ui/ViewFinders.h"
#include "tests/support/ServerScreenTest.h"

using peers::Answer;
using peers::RecordedRequest;
using pf::Value;

namespace {

using qvtest::kRest;

// Runs the ratings screen against a scripted server whose two routes share the ratings array: the
// POST appends to it and the GET returns it. A comment sent from the text field therefore shows up
// only once the screen has posted it and loaded the list again. Tests call open() first, then
// send(), and wait for the table or an alert before reading the recorded requests.
class InfoEvalTest : public qvtest::ServerScreenTest {
protected:
    void SetUp() override {
        ServerScreenTest::SetUp();
        // Lets the signed-out test recognise the login screen by class name alone.
        pf::PlaceholderViewController::registerPlaceholder("QVKLoginCtrl");
        qv::registerConsultClasses();
        server.route(
            "GET", kRest + "orderEvaluate/evaluation/{id}", peers::RouteEffect::Reads, [this](const RecordedRequest&) {
                return qvtest::ok(
                    Value::dict({{"totals", static_cast<std::int64_t>(ratings.count())}, {"pageData", ratings}}));
            });
        server.route("POST", kRest + "adv/evaluteOrder/{user}/{id}", peers::RouteEffect::Changes,
                     [this](const RecordedRequest& r) {
                         // Stores the text as read back from the query, so the list later shows
                         // what survived the escaping.
                         ratings.addObject(
                             Value::dict({{"username", "用户"}, {"evaluate_result", qvtest::queryItem(r, "result")}}));
                         return qvtest::ok(Value::dict());
                     });
    }
    void open() {
        screen = std::make_shared<qv::QVKInfoEvalCtrl>();
        screen->setCurItemDic(Value::dict({{"doctor", Value::dict({{"doctor_id", "D9"}, {"name", "李明华"}})}}));
        push(screen);
        settleRequests(1);
    }
    // Clears the field first so that text left from an earlier attempt is not sent along. Return
    // is pressed only if typing succeeded, and false means that either step failed.
    bool send(const std::string& text) {
        pf::UIEvents::clearText(pf::visibleViewOfClass<pf::UITextField>());
        return pf::UIEvents::type(pf::visibleViewOfClass<pf::UITextField>(), text) &&
               pf::UIEvents::pressReturn(pf::visibleViewOfClass<pf::UITextField>());
    }
    Value ratings = Value::array();
    std::shared_ptr<qv::QVKInfoEvalCtrl> screen;
};

TEST_F(InfoEvalTest, ACommentTravelsEscapedAndJoinsTheListOnceAccepted) {
    open();
    EXPECT_EQ(requestsTo(kRest + "orderEvaluate/").at(0).decryptedQuery, "pageNo=1&pageSize=1000");
    // Section 1 holds the heading plus one row per rating, so no ratings give 1 row and one rating
    // gives 2.
    EXPECT_EQ(pf::visibleViewOfClass<pf::UITableView>()->numberOfRowsInSection(1), 1) << "the heading only";
    EXPECT_TRUE(seen("就医评价"));

    ASSERT_TRUE(send("a&b?c"));
    until([&] { return pf::visibleViewOfClass<pf::UITableView>()->numberOfRowsInSection(1) == 2; },
          "the new comment listed under the heading");
    auto post = requestsTo(kRest + "adv/").at(0);
    EXPECT_EQ(post.method, "POST");
    EXPECT_TRUE(post.pathWasEncrypted);
    // The & and ? of the comment become %26 and %3F; unescaped, the & would end the result item
    // early.
    EXPECT_EQ(post.decryptedPath + "?" + post.decryptedQuery,
              kRest + "adv/evaluteOrder/10001/D9?result=a%26b%3Fc&items=");
    EXPECT_EQ(post.body, "") << "no body";
    EXPECT_EQ(requestsTo(kRest + "orderEvaluate/").size(), 2u) << "then the list again";
    EXPECT_EQ(pf::visibleViewOfClass<pf::UITextField>()->text(), "");
    EXPECT_TRUE(seen("a&b?c"));
    // The character 好 becomes its three UTF-8 bytes, a space becomes %20 rather than +, and only *
    // - . _ ~ pass unchanged.
    EXPECT_EQ(qv::QVKInfoEvalCtrl::escapedComment("好 !'();:@&+=$,/?%#[]*-._~"),
              "%E5%A5%BD%20%21%27%28%29%3B%3A%40%26%2B%3D%24%2C%2F%3F%25%23%5B%5D*-._~");
}

TEST_F(InfoEvalTest, ARefusedCommentStaysInTheFieldAndEmptyOrSignedOutSendsNothing) {
    // Takes the place of the accepting route from SetUp, so ratings stays empty.
    server.route("POST", kRest + "adv/evaluteOrder/{user}/{id}", peers::RouteEffect::Changes,
                 Answer::json(Value::dict({{"success", "false"}, {"msg", "评价失败"}})));
    open();
    ASSERT_TRUE(send("很好"));
    until([&] { return !alertMessages().empty(); }, "the refusal");
    EXPECT_EQ(alertMessages().back(), "评价失败");
    EXPECT_EQ(pf::visibleViewOfClass<pf::UITextField>()->text(), "很好");
    // Still the one load from open(): a refusal does not fetch the list again.
    EXPECT_EQ(requestsTo(kRest + "orderEvaluate/").size(), 1u);
    ASSERT_TRUE(pf::UIEvents::chooseAlertButton("确定"));

    // Counted after the refused POST, so whatever the next two attempts send would show as a
    // difference.
    std::size_t sent = server.requests().size();
    pf::UIEvents::clearText(pf::visibleViewOfClass<pf::UITextField>());
    // Pressed directly, since send() would type a text first; here the field is empty.
    pf::UIEvents::pressReturn(pf::visibleViewOfClass<pf::UITextField>());
    signOut();
    ASSERT_TRUE(send("很好"));
    // Animations and network are allowed to finish before counting, otherwise a late request could
    // be missed.
    finishAnimations();
    settleNetwork();
    EXPECT_EQ(server.requests().size(), sent);
    EXPECT_TRUE(top()->isKindOfClass("QVKLoginCtrl"));
}

}  // namespace
