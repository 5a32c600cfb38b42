#include <gtest/gtest.h>

#include "tests/calls/CallsTestSupport.h"

namespace {

using callstest::CallsTest;
using qv::VoipIncomingViewController;

class VoiceCallTest : public CallsTest {
protected:
    void SetUp() override {
        CallsTest::SetUp();
        launchSignedIn();
    }
    // A ringing voice call on screen.
    std::shared_ptr<VoipIncomingViewController> ring(const std::string& id = "c1",
                                                     const std::string& phone = "0571-80000001") {
        EXPECT_EQ(incoming(id, 0, "李明华", phone), callstest::kShown);
        finishAnimations();
        return presentedAs<VoipIncomingViewController>();
    }
    // Answered and connected (status 4), with the journal cleared.
    std::shared_ptr<VoipIncomingViewController> inCall() {
        auto screen = ring();
        pf::UIEvents::tap(screen->answerButton());
        pf::RunLoop::main().advance(0.1);
        callEvent("c1", pf::CloudCallStatusAnswered);
        pf::CallJournal::shared().clear();
        return screen;
    }
    std::string clock(const std::shared_ptr<VoipIncomingViewController>& s) { return s->lblIncoming()->text(); }
};

TEST_F(VoiceCallTest, AVoiceCallShowsTheCallerAndSetsBusy) {
    auto screen = ring();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->lblName()->text(), "李明华");
    EXPECT_EQ(screen->lblPhoneNO()->text(), "0571-80000001");
    EXPECT_EQ(screen->contactVoip(), "90000000000001");
    EXPECT_EQ(screen->status(), 20);
    EXPECT_EQ(screen->callID(), "c1");
    EXPECT_TRUE(global()->isCallBusy());
    EXPECT_EQ(screen->supportedInterfaceOrientations(), pf::UIInterfaceOrientationMaskPortrait);
    EXPECT_FALSE(screen->answerButton()->isHidden());
    EXPECT_TRUE(screen->hangUpButton()->isHidden());
    EXPECT_TRUE(screen->functionAreaView()->isHidden());

    // A second call while busy is turned away and the first goes on.
    EXPECT_EQ(incoming("c2"), callstest::kTurnedAway);
    EXPECT_EQ(presented(), screen);
    EXPECT_TRUE(global()->isCallBusy());
    auto reject = pf::CallJournal::shared().last("CloudCallManager", "rejectCall");
    EXPECT_EQ(reject.args["callid"], "c2");
    EXPECT_EQ(reject.args["reason"].intValue(), 175486);
    callEvent("c2", pf::CloudCallStatusReleased);  // the other call's event changes nothing
    pf::RunLoop::main().advance(2.0);
    EXPECT_EQ(presented(), screen);
}

TEST_F(VoiceCallTest, AnEmptyPhoneShowsTheAccount) {
    auto screen = ring("c1", "");
    EXPECT_EQ(screen->lblPhoneNO()->text(), "90000000000001");
}

TEST_F(VoiceCallTest, AnsweringSendsLoudspeakerThenTheTypedAcceptAfterATenthOfASecond) {
    auto screen = ring();
    pf::CallJournal::shared().clear();
    ASSERT_TRUE(pf::UIEvents::tap(screen->answerButton()));
    EXPECT_EQ(clock(screen), "正在接听...");
    EXPECT_EQ(screen->status(), 19);
    EXPECT_FALSE(screen->functionAreaView()->isHidden());
    EXPECT_TRUE(screen->answerButton()->isHidden());
    EXPECT_TRUE(managerCalls().empty());
    pf::RunLoop::main().advance(0.099);
    EXPECT_TRUE(managerCalls().empty());
    pf::RunLoop::main().advance(0.001);
    EXPECT_EQ(managerCalls(), (std::vector<std::string>{"enableLoudsSpeaker", "acceptCall"}));
    auto accept = pf::CallJournal::shared().last("CloudCallManager", "acceptCall");
    EXPECT_EQ(accept.args["callid"], "c1");
    EXPECT_EQ(accept.args["callType"].intValue(), 1);
}

TEST_F(VoiceCallTest, TheClockStartsOnAnswerAndCountsHours) {
    auto screen = ring();
    pf::CallJournal::shared().clear();
    callEvent("c1", pf::CloudCallStatusAnswered);
    EXPECT_EQ(pf::CallJournal::shared().last("CloudCallManager", "enableLoudsSpeaker").args["enable"],
              pf::Value(false));
    EXPECT_EQ(clock(screen), "00:01");  // "00:00", then the first tick at once
    auto timer = screen->timer();
    callEvent("c1", pf::CloudCallStatusAnswered);  // a second answer starts no second clock
    EXPECT_EQ(screen->timer(), timer);
    EXPECT_EQ(clock(screen), "00:00");
    pf::RunLoop::main().advance(1.0);
    EXPECT_EQ(clock(screen), "00:02");
    callEvent("c2", pf::CloudCallStatusPaused);  // another call
    EXPECT_EQ(clock(screen), "00:02");

    const struct {
        unsigned status;
        const char* text;
    } holds[] = {{6, "呼叫保持..."},
                 {7, "呼叫被对方保持..."},
                 {8, "呼叫恢复..."},
                 {9, "呼叫被对方恢复..."},
                 {10, "呼叫被转移..."}};
    for (const auto& h : holds) {
        callEvent("c1", h.status);
        EXPECT_EQ(clock(screen), h.text);
    }
    pf::RunLoop::main().advance(1.0);
    EXPECT_EQ(clock(screen), "00:03");  // the next tick writes over it

    pf::RunLoop::main().advance(62.0);
    EXPECT_EQ(clock(screen), "01:05");
    pf::RunLoop::main().advance(3600.0 - 65.0);
    EXPECT_EQ(clock(screen), "01:00:00");
    pf::RunLoop::main().advance(23 * 3600.0);
    EXPECT_EQ(clock(screen), "00:00");  // hours back to 0 after 24
    EXPECT_TRUE(global()->isCallBusy());
}

TEST_F(VoiceCallTest, KeypadMuteAndHandsFree) {
    auto screen = inCall();
    pf::UIEvents::tap(screen->keyboardButton());
    EXPECT_TRUE(screen->isShowKeyboard());
    EXPECT_EQ(screen->keyboardButton()->currentImage()->name(), "dial_icon_on.png");
    const auto& keys = screen->keyboardView()->subviews();
    ASSERT_EQ(keys.size(), 12u);
    for (const auto& key : keys) ASSERT_TRUE(pf::UIEvents::tap(key));
    std::vector<std::string> digits;
    for (const auto& e : pf::CallJournal::shared().entries("CloudCallManager"))
        if (e.call == "sendDTMF") digits.push_back(e.args["digit"].str());
    EXPECT_EQ(digits, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"}));
    EXPECT_EQ(keys[9]->tag(), 1010);
    EXPECT_EQ(keys[10]->tag(), 1000);
    EXPECT_EQ(keys[11]->tag(), 1011);

    pf::UIEvents::tap(screen->muteButton());
    EXPECT_TRUE(device().callManager().getMuteStatus());
    EXPECT_EQ(screen->muteButton()->currentImage()->name(), "mute_icon_on.png");
    pf::UIEvents::tap(screen->muteButton());
    EXPECT_FALSE(device().callManager().getMuteStatus());
    EXPECT_EQ(screen->muteButton()->currentImage()->name(), "mute_icon.png");

    pf::UIEvents::tap(screen->handfreeButton());
    EXPECT_TRUE(screen->isLouder());
    EXPECT_EQ(screen->handfreeButton()->currentImage()->name(), "handsfree_icon_on.png");
    device().callManager().setAnswer("enableLoudsSpeaker", 171500);
    pf::UIEvents::tap(screen->handfreeButton());  // refused: nothing flips
    EXPECT_TRUE(screen->isLouder());
    device().callManager().setAnswer("enableLoudsSpeaker", 0);
    pf::UIEvents::tap(screen->handfreeButton());
    EXPECT_FALSE(screen->isLouder());
    EXPECT_FALSE(device().callManager().getLoudsSpeakerStatus());
    EXPECT_EQ(screen->handfreeButton()->currentImage()->name(), "handsfree_icon.png");
}

TEST_F(VoiceCallTest, EndsByFailureReleaseAndHangUp) {
    auto screen = inCall();
    callEvent("c1", pf::CloudCallStatusFailed);
    EXPECT_FALSE(global()->isCallBusy());
    EXPECT_EQ(presented(), screen);  // a failure leaves the screen open

    callEvent("c1", pf::CloudCallStatusReleased);
    EXPECT_EQ(managerCalls(), std::vector<std::string>{"releaseCall"});
    pf::RunLoop::main().advance(0.99);
    EXPECT_EQ(presented(), screen);
    pf::RunLoop::main().advance(0.01);
    EXPECT_FALSE(presented());
    EXPECT_FALSE(global()->isCallBusy());
    EXPECT_FALSE(screen->timer()->isValid());

    // Hang-up releases and closes at once.
    auto second = ring("c3");
    ASSERT_TRUE(second);
    pf::CallJournal::shared().clear();
    pf::UIEvents::tap(second->rejectButton());
    EXPECT_EQ(managerCalls(), std::vector<std::string>{"releaseCall"});
    EXPECT_FALSE(presented());
    EXPECT_FALSE(global()->isCallBusy());
}

TEST_F(VoiceCallTest, ACallDuringTheCloseIsShownAfterItAndAnOldScreenLeavesTheNewFlag) {
    std::weak_ptr<VoipIncomingViewController> first = inCall();
    callEvent("c1", pf::CloudCallStatusReleased);  // closes 1.0 s later
    pf::RunLoop::main().advance(0.5);
    EXPECT_EQ(incoming("c2", 0, "张晓燕"), callstest::kShown);
    EXPECT_EQ(presented(), first.lock());
    EXPECT_FALSE(global()->isCallBusy());               // set only once its screen shows
    EXPECT_EQ(incoming("c3"), callstest::kTurnedAway);  // waiting counts as busy
    pf::RunLoop::main().advance(0.5);
    finishAnimations();
    auto second = presentedAs<VoipIncomingViewController>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->callID(), "c2");
    EXPECT_EQ(second->lblName()->text(), "张晓燕");
    EXPECT_TRUE(global()->isCallBusy());
    pf::RunLoop::main().drain();
    EXPECT_TRUE(first.expired());         // the old screen is gone ...
    EXPECT_TRUE(global()->isCallBusy());  // ... and did not clear the new call's flag
}

TEST_F(VoiceCallTest, AnAnswerEventSetsBusyWithoutAScreen) {
    callEvent("x9", pf::CloudCallStatusAnswered);
    EXPECT_TRUE(global()->isCallBusy());
    EXPECT_FALSE(presented());
}

}  // namespace
