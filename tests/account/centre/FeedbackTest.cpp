// The feedback form: the send button follows the text, and the body on the
// wire with and without a signed-in user.
#include <gtest/gtest.h>

#include "account/centre/QWZComplsViewController.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "tests/account/centre/CentreTest.h"

using peers::Answer;
using pf::Value;

namespace {

class FeedbackTest : public qvtest::CentreTest {
protected:
    void SetUp() override {
        CentreTest::SetUp();
        server.route("POST", "/vudadedUza/rest/complaint/saveComp", Answer::text(R"({"success":"true","data":""})"));
        form = std::make_shared<qv::QWZComplsViewController>();
        push(form);
    }
    std::string sentBody() {
        until([&] { return !server.requests().empty() && !pf::Inspector::hud().visible; }, "the answer");
        return server.requests().back().decryptedBody.value_or("(none)");
    }
    std::shared_ptr<qv::QWZComplsViewController> form;
};

TEST_F(FeedbackTest, SendButtonIsEnabledOnlyWhileThereIsText) {
    auto send = form->commitButton();
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(send->currentTitleColor(), pf::UIColor::lightGrayColor());
    EXPECT_TRUE(pf::Inspector::viewWithText("不开心，写两句"));
    ASSERT_TRUE(pf::UIEvents::type(form->complsContent(), "好"));
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(send->currentTitleColor(), pf::UIColor::rgb255(97, 202, 0));
    ASSERT_TRUE(pf::UIEvents::deleteBackward(form->complsContent()));
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(send->currentTitleColor(), pf::UIColor::lightGrayColor());
    pf::UIEvents::tap(send);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(FeedbackTest, SignedOutSendsNoUserAndAnEmptyContactSendsNoNumber) {
    pf::NSUserDefaults::standardUserDefaults().removeObjectForKey("user_id");
    pf::UIEvents::paste(form->complsContent(), "第一行\n第二行\t完");
    ASSERT_TRUE(pf::UIEvents::tap(form->commitButton()));
    EXPECT_EQ(pf::Inspector::hud().status, "正在提交");
    std::string body = sentBody();
    EXPECT_EQ(body.find_first_of("\n\r\t"), std::string::npos) << body;
    EXPECT_EQ(pf::parseJSON(body), Value::dict({{"complsContent", "第一行\n第二行\t完"}}));
    auto r = server.requests().back();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.decryptedPath, "/vudadedUza/rest/complaint/saveComp");
    EXPECT_EQ(top(), form) << "the form stays open";
    EXPECT_EQ(form->complsContent()->text(), "第一行\n第二行\t完");
    EXPECT_TRUE(alertMessages().empty());
}

TEST_F(FeedbackTest, SignedInSendsTheUserAndTheContactNumber) {
    pf::UIEvents::type(form->complsContent(), "建议");
    pf::UIEvents::type(form->contactTel(), "13700000000");
    ASSERT_TRUE(pf::UIEvents::tap(form->commitButton()));
    EXPECT_EQ(pf::parseJSON(sentBody()),
              Value::dict({{"userId", "10001"}, {"contactTel", "13700000000"}, {"complsContent", "建议"}}));
}

TEST_F(FeedbackTest, ReturnEndsEditingWithoutALineBreak) {
    pf::UIEvents::type(form->complsContent(), "a");
    EXPECT_TRUE(form->complsContent()->isEditing());
    EXPECT_DOUBLE_EQ(form->mainScrollView()->contentOffset().y, 55);
    pf::UIEvents::pressReturn(form->complsContent());
    EXPECT_FALSE(form->complsContent()->isEditing());
    EXPECT_EQ(form->complsContent()->text(), "a");
    EXPECT_DOUBLE_EQ(form->mainScrollView()->contentOffset().y, 0);
}

}  // namespace
