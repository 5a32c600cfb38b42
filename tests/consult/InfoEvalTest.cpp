// The doctor's ratings list: the list, and a comment of one's own.
#include <gtest/gtest.h>
#include "platform/ui/ViewFinders.h"

#include "consult/ConsultClasses.h"
#include "consult/QVKInfoEvalCtrl.h"
#include "platform/ui/ViewFinders.h"
#include "tests/support/ServerScreenTest.h"

#include "platform/ui/ViewFinders.h"
using peers::Answer;
#include "platform/ui/ViewFinders.h"
using peers::RecordedRequest;
#include "platform/ui/ViewFinders.h"
using pf::Value;
#include "platform/ui/ViewFinders.h"

#include "platform/ui/ViewFinders.h"
namespace {
#include "platform/ui/ViewFinders.h"

#include "platform/ui/ViewFinders.h"
using qvtest::kRest;
#include "platform/ui/ViewFinders.h"

#include "platform/ui/ViewFinders.h"
class InfoEvalTest : public qvtest::ServerScreenTest {
#include "platform/ui/ViewFinders.h"
protected:
#include "platform/ui/ViewFinders.h"
    void SetUp() override {
#include "platform/ui/ViewFinders.h"
        ServerScreenTest::SetUp();
#include "platform/ui/ViewFinders.h"
        pf::PlaceholderViewController::registerPlaceholder("QVKLoginCtrl");
#include "platform/ui/ViewFinders.h"
        qv::registerConsultClasses();
#include "platform/ui/ViewFinders.h"
        server.route("GET", kRest + "orderEvaluate/evaluation/{id}", [this](const RecordedRequest&) {
#include "platform/ui/ViewFinders.h"
            return qvtest::ok(
#include "platform/ui/ViewFinders.h"
                Value::dict({{"totals", static_cast<std::int64_t>(ratings.count())}, {"pageData", ratings}}));
#include "platform/ui/ViewFinders.h"
        });
#include "platform/ui/ViewFinders.h"
        server.route("POST", kRest + "adv/evaluteOrder/{user}/{id}", [this](const RecordedRequest& r) {
#include "platform/ui/ViewFinders.h"
            ratings.addObject(Value::dict({{"username", "用户"}, {"evaluate_result", qvtest::queryItem(r, "result")}}));
#include "platform/ui/ViewFinders.h"
            return qvtest::ok(Value::dict());
#include "platform/ui/ViewFinders.h"
        });
#include "platform/ui/ViewFinders.h"
    }
#include "platform/ui/ViewFinders.h"
    void open() {
#include "platform/ui/ViewFinders.h"
        screen = std::make_shared<qv::QVKInfoEvalCtrl>();
#include "platform/ui/ViewFinders.h"
        screen->setCurItemDic(Value::dict({{"doctor", Value::dict({{"doctor_id", "D9"}, {"name", "李明华"}})}}));
#include "platform/ui/ViewFinders.h"
        push(screen);
#include "platform/ui/ViewFinders.h"
        settleRequests(1);
#include "platform/ui/ViewFinders.h"
    }
#include "platform/ui/ViewFinders.h"
    bool send(const std::string& text) {
#include "platform/ui/ViewFinders.h"
        pf::UIEvents::clearText(pf::visibleViewOfClass<pf::UITextField>());
#include "platform/ui/ViewFinders.h"
        return pf::UIEvents::type(pf::visibleViewOfClass<pf::UITextField>(), text) &&
               pf::UIEvents::pressReturn(pf::visibleViewOfClass<pf::UITextField>());
#include "platform/ui/ViewFinders.h"
    }
#include "platform/ui/ViewFinders.h"
    Value ratings = Value::array();
#include "platform/ui/ViewFinders.h"
    std::shared_ptr<qv::QVKInfoEvalCtrl> screen;
#include "platform/ui/ViewFinders.h"
};
#include "platform/ui/ViewFinders.h"

#include "platform/ui/ViewFinders.h"
TEST_F(InfoEvalTest, ACommentTravelsEscapedAndJoinsTheListOnceAccepted) {
#include "platform/ui/ViewFinders.h"
    open();
#include "platform/ui/ViewFinders.h"
    EXPECT_EQ(requestsTo(kRest + "orderEvaluate/").at(0).decryptedQuery, "pageNo=1&pageSize=1000");
#include "platform/ui/ViewFinders.h"
    EXPECT_EQ(pf::visibleViewOfClass<pf::UITableView>()->numberOfRowsInSection(1), 1) << "the heading only";
#include "platform/ui/ViewFinders.h"
    EXPECT_TRUE(seen("就医评价"));
#include "platform/ui/ViewFinders.h"

#include "platform/ui/ViewFinders.h"
    ASSERT_TRUE(send("a&b?c"));
#include "platform/ui/ViewFinders.h"
    until([&] { return screen->infoEvalArry().count() == 1; }, "the new comment listed");
#include "platform/ui/ViewFinders.h"
    auto post = requestsTo(kRest + "adv/").at(0);
#include "platform/ui/ViewFinders.h"
    EXPECT_EQ(post.method, "POST");
#include "platform/ui/ViewFinders.h"
    EXPECT_TRUE(post.pathWasEncrypted);
#include "platform/ui/ViewFinders.h"
    EXPECT_EQ(post.decryptedPath + "?" + post.decryptedQuery,
#include "platform/ui/ViewFinders.h"
              kRest + "adv/evaluteOrder/10001/D9?result=a%26b%3Fc&items=");
#include "platform/ui/ViewFinders.h"
    EXPECT_EQ(post.body, "") << "no body";
#include "platform/ui/ViewFinders.h"
    EXPECT_EQ(requestsTo(kRest + "orderEvaluate/").size(), 2u) << "then the list again";
#include "platform/ui/ViewFinders.h"
    EXPECT_EQ(pf::visibleViewOfClass<pf::UITextField>()->text(), "");
#include "platform/ui/ViewFinders.h"
    EXPECT_TRUE(seen("a&b?c"));
#include "platform/ui/ViewFinders.h"
    EXPECT_EQ(qv::QVKInfoEvalCtrl::escapedComment("好 !'();:@&+=$,/?%#[]*-._~"),
#include "platform/ui/ViewFinders.h"
              "%E5%A5%BD%20%21%27%28%29%3B%3A%40%26%2B%3D%24%2C%2F%3F%25%23%5B%5D*-._~");
#include "platform/ui/ViewFinders.h"
}
#include "platform/ui/ViewFinders.h"

#include "platform/ui/ViewFinders.h"
TEST_F(InfoEvalTest, ARefusedCommentStaysInTheFieldAndEmptyOrSignedOutSendsNothing) {
#include "platform/ui/ViewFinders.h"
    server.route("POST", kRest + "adv/evaluteOrder/{user}/{id}",
#include "platform/ui/ViewFinders.h"
                 Answer::json(Value::dict({{"success", "false"}, {"msg", "评价失败"}})));
#include "platform/ui/ViewFinders.h"
    open();
#include "platform/ui/ViewFinders.h"
    ASSERT_TRUE(send("很好"));
#include "platform/ui/ViewFinders.h"
    until([&] { return !alertMessages().empty(); }, "the refusal");
#include "platform/ui/ViewFinders.h"
    EXPECT_EQ(alertMessages().back(), "评价失败");
#include "platform/ui/ViewFinders.h"
    EXPECT_EQ(pf::visibleViewOfClass<pf::UITextField>()->text(), "很好");
#include "platform/ui/ViewFinders.h"
    EXPECT_EQ(requestsTo(kRest + "orderEvaluate/").size(), 1u);
#include "platform/ui/ViewFinders.h"
    ASSERT_TRUE(pf::UIEvents::chooseAlertButton("确定"));
#include "platform/ui/ViewFinders.h"

#include "platform/ui/ViewFinders.h"
    std::size_t sent = server.requests().size();
#include "platform/ui/ViewFinders.h"
    pf::UIEvents::clearText(pf::visibleViewOfClass<pf::UITextField>());
#include "platform/ui/ViewFinders.h"
    pf::UIEvents::pressReturn(pf::visibleViewOfClass<pf::UITextField>());
#include "platform/ui/ViewFinders.h"
    signOut();
#include "platform/ui/ViewFinders.h"
    ASSERT_TRUE(send("很好"));
#include "platform/ui/ViewFinders.h"
    finishAnimations();
#include "platform/ui/ViewFinders.h"
    settleNetwork();
#include "platform/ui/ViewFinders.h"
    EXPECT_EQ(server.requests().size(), sent);
#include "platform/ui/ViewFinders.h"
    EXPECT_TRUE(top()->isKindOfClass("QVKLoginCtrl"));
#include "platform/ui/ViewFinders.h"
}
#include "platform/ui/ViewFinders.h"

#include "platform/ui/ViewFinders.h"
}  // namespace
#include "platform/ui/ViewFinders.h"
