// The feedback form: the send button follows the text, the body on the wire
// with and without a signed-in user, and what is said of the send.
#include <gtest/gtest.h>

#include <functional>

#include "account/centre/QWZComplsViewController.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "tests/account/centre/CentreTest.h"

using peers::Answer;
using pf::Value;

namespace {

// Opens the feedback form for each test, types into it and checks the send button, the decrypted
// request body and the messages that follow. SetUp() installs an accepting route and pushes the
// form, so a test that wants another outcome changes the server before it taps send. The controls
// are looked up on the visible screen at each call. sentBody() and sending() tie the checks to the
// spinner: the outcome is read after it has gone.
class FeedbackTest : public qvtest::CentreTest {
protected:
    void SetUp() override {
        // The base set-up runs first, as the route and the push below build on what it prepares.
        CentreTest::SetUp();
        server.route("POST", "/vudadedUza/rest/complaint/saveComp", peers::RouteEffect::Changes,
                     Answer::text(R"({"success":"true","data":""})"));
        form = std::make_shared<qv::QWZComplsViewController>();
        push(form);
    }
    std::string sentBody() {
        // Both conditions are needed: before the request is recorded there is no body to read, and
        // while the spinner shows the form has not dealt with the answer. A request without a
        // decrypted body gives "(none)".
        until([&] { return !server.requests().empty() && !sending(); }, "the answer");
        return server.requests().back().decryptedBody.value_or("(none)");
    }
    // The overlay's "正在提交" shows.
    static bool sending() {
        return pf::Inspector::hud().visible && pf::Inspector::hud().kind == pf::ProgressHUDKind::Spinner;
    }
    // The form's text box, its one phone field, the button that sends it.
    static std::shared_ptr<pf::PlaceholderTextView> content() {
        return pf::visibleViewOfClass<pf::PlaceholderTextView>();
    }
    static std::shared_ptr<pf::UITextField> phone() { return pf::visibleViewOfClass<pf::UITextField>(); }
    static std::shared_ptr<pf::UIButton> send() { return pf::Inspector::buttonWithTitle("提交"); }
    std::shared_ptr<qv::QWZComplsViewController> form;
};

TEST_F(FeedbackTest, SendButtonIsEnabledOnlyWhileThereIsText) {
    // The local variable hides the method of the same name, hence this->. Holding one button
    // throughout shows that its state changes, not that another button took its place.
    auto send = this->send();
    ASSERT_TRUE(send);
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(send->currentTitleColor(), pf::UIColor::lightGrayColor());
    EXPECT_TRUE(pf::Inspector::viewWithText("不开心，写两句"));
    ASSERT_TRUE(pf::UIEvents::type(content(), "好"));
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(send->currentTitleColor(), pf::UIColor::rgb255(97, 202, 0));
    // Deletes the only character, which must bring back both the disabled state and the grey
    // title.
    ASSERT_TRUE(pf::UIEvents::deleteBackward(content()));
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(send->currentTitleColor(), pf::UIColor::lightGrayColor());
    // The result of the tap is not checked; what counts is that no request follows.
    pf::UIEvents::tap(send);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(FeedbackTest, SignedOutSendsNoUserAndAnEmptyContactSendsNoNumber) {
    // Without a stored user_id the form counts as signed out, and the body must then have no
    // userId key at all. The contact key is left out in the same way when its field is empty.
    pf::NSUserDefaults::standardUserDefaults().removeObjectForKey("user_id");
    pf::UIEvents::paste(content(), "第一行\n第二行\t完");
    ASSERT_TRUE(pf::UIEvents::tap(send()));
    EXPECT_EQ(pf::Inspector::hud().status, "正在提交");
    std::string body = sentBody();
    // Line breaks and tabs must travel as JSON escapes, so none may stand raw in the body. Parsing
    // it below then has to give back the text exactly as pasted.
    EXPECT_EQ(body.find_first_of("\n\r\t"), std::string::npos) << body;
    EXPECT_EQ(pf::parseJSON(body), Value::dict({{"complsContent", "第一行\n第二行\t完"}}));
    auto r = server.requests().back();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.decryptedPath, "/vudadedUza/rest/complaint/saveComp");
    EXPECT_EQ(top(), form) << "the form stays open";
    EXPECT_EQ(content()->text(), "第一行\n第二行\t完");
    EXPECT_TRUE(alertMessages().empty()) << "taken: said in the overlay, not in an alert";
}

TEST_F(FeedbackTest, SignedInSendsTheUserAndTheContactNumber) {
    pf::UIEvents::type(content(), "建议");
    pf::UIEvents::type(phone(), "13700000000");
    ASSERT_TRUE(pf::UIEvents::tap(send()));
    EXPECT_EQ(pf::parseJSON(sentBody()),
              Value::dict({{"userId", "10001"}, {"contactTel", "13700000000"}, {"complsContent", "建议"}}));
}

// Whatever came of a send is said; the form stays open with its text.
TEST_F(FeedbackTest, TheSendSaysWhetherTheServerTookIt) {
    struct Case {
        const char* what;
        // Prepares the server for the case. The first one does nothing and relies on the route
        // from SetUp(); the refusal replaces that route for the rest of the loop, so "taken" has
        // to come first.
        std::function<void()> answer;
        std::vector<std::string> said;  // alerts, then the overlay's errors
        const char* success;            // the overlay's success text, or none
    } cases[] = {
        {"taken", [] {}, {}, "提交成功"},
        {"refused",
         [this] {
             server.route("POST", "/vudadedUza/rest/complaint/saveComp", peers::RouteEffect::Changes,
                          Answer::text(R"({"success":"false","msg":"内容过长"})"));
         },
         {"内容过长"},
         nullptr},
        {"failed",
         [this] {
             // A server error and a lost answer lead to the same words, since the form cannot tell
             // from either whether the text was stored.
             server.fail("POST", "/vudadedUza/rest/complaint/saveComp", qvtest::faultOf(qvtest::Failure::ServerError));
         },
         {"网络异常，您的意见可能已经提交"},
         nullptr},
        {"taken, its answer lost",
         [this] { server.fail("POST", "/vudadedUza/rest/complaint/saveComp", peers::Fault::answerLost()); },
         {"网络异常，您的意见可能已经提交"},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.answer();
        pf::UIEvents::type(content(), "建议");
        // Both marks are taken before the tap, so messages left from earlier cases are not counted
        // for this send.
        const qvtest::SaidMark mark = qvtest::markSaid();
        const std::size_t hud = pf::ProgressHUD::history().size();
        ASSERT_TRUE(pf::UIEvents::tap(send()));
        until([&] { return !sending(); }, "the answer");
        EXPECT_EQ(qvtest::saidSince(mark), c.said);
        std::string success;
        for (std::size_t i = hud; i < pf::ProgressHUD::history().size(); ++i)
            if (pf::ProgressHUD::history()[i].kind == pf::ProgressHUDKind::Success)
                success = pf::ProgressHUD::history()[i].status;
        // A case with no success text demands an empty string, so a failure that also showed a
        // success would be caught.
        EXPECT_EQ(success, c.success ? c.success : "");
        EXPECT_EQ(top(), form);
        while (pf::Inspector::visibleAlert()) pf::UIEvents::chooseAlertButton("确定");
        // The overlay's text holds the screen as the send did, until it goes.
        finishAnimations(5.0);
        // Removes the fault of this case so that it does not reach the next send.
        server.clearFaults();
    }
}

TEST_F(FeedbackTest, ReturnEndsEditingWithoutALineBreak) {
    // The scroll view is the text box's parent and is looked up at each call, so each check reads
    // the present offset.
    auto area = [] { return std::dynamic_pointer_cast<pf::UIScrollView>(content()->superview()); };
    ASSERT_TRUE(area());
    pf::UIEvents::type(content(), "a");
    EXPECT_TRUE(content()->isEditing());
    // The form goes up only as far as the text view's top stays below the
    // bar (it stands 10 points down): the first line typed stays in sight.
    EXPECT_DOUBLE_EQ(area()->contentOffset().y, 10);
    // The box's top less the offset is where it stands on screen; with the top at 10 and an offset
    // of 10 it is exactly 0, the limit.
    EXPECT_GE(content()->frame().origin.y - area()->contentOffset().y, 0);
    pf::UIEvents::pressReturn(content());
    EXPECT_FALSE(content()->isEditing());
    // The return key is taken as the end of editing, so no line break is added to the text.
    EXPECT_EQ(content()->text(), "a");
    EXPECT_DOUBLE_EQ(area()->contentOffset().y, 0);
}

}  // namespace
