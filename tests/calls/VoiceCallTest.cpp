/*
 * Plays incoming voice calls on the main run loop's clock: ringing, the delayed accept, the call
 * clock, the in-call buttons and the ways a call ends. ring() brings up the ringing screen, and
 * inCall() goes on to a connected call with an empty journal. Events carry a call id, and those
 * for another id must leave the screen alone. The busy flag is shared by the whole app, so the
 * tests also follow who sets and clears it when one call overlaps the next.
 */
#include <gtest/gtest.h>

#include "platform/ui/UIScreen.h"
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
        // The 0 makes this a voice call; the phone is passed on so a test can leave it empty.
        EXPECT_EQ(incoming(id, 0, "李明华", phone), callstest::kShown);
        finishAnimations();
        return presentedAs<VoipIncomingViewController>();
    }
    // Answered and connected (status 4), with the journal cleared.
    std::shared_ptr<VoipIncomingViewController> inCall() {
        auto screen = ring();
        tapControl("accept");
        // The accept leaves a tenth of a second after the tap, so the clock has to pass that point
        // before the answered event.
        pf::RunLoop::main().advance(0.1);
        callEvent("c1", pf::CloudCallStatusAnswered);
        pf::CallJournal::shared().clear();
        return screen;
    }
};

TEST_F(VoiceCallTest, AVoiceCallShowsTheCallerAndSetsBusy) {
    auto screen = ring();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(seen("李明华"));
    EXPECT_TRUE(seen("0571-80000001"));
    EXPECT_EQ(screen->callID(), "c1");
    EXPECT_TRUE(global()->isCallBusy());
    EXPECT_EQ(screen->supportedInterfaceOrientations(), pf::UIInterfaceOrientationMaskPortrait);
    EXPECT_TRUE(control("accept"));
    EXPECT_TRUE(control("reject"));
    EXPECT_FALSE(control("hangup"));
    // Hang-up and mute belong to the answered call and must not show while it still rings.
    EXPECT_FALSE(pf::Inspector::buttonWithTitle("静音"));

    // A second call while busy is turned away and the first goes on.
    EXPECT_EQ(incoming("c2"), callstest::kTurnedAway);
    EXPECT_EQ(presented(), screen);
    EXPECT_TRUE(global()->isCallBusy());
    auto reject = pf::CallJournal::shared().last("CloudCallManager", "rejectCall");
    EXPECT_EQ(reject.args["callid"], "c2");
    // The busy reason, the same code that the video screen words as "the user you called is busy".
    EXPECT_EQ(reject.args["reason"].intValue(), 175486);
    callEvent("c2", pf::CloudCallStatusReleased);  // the other call's event changes nothing
    // Two seconds is longer than the one-second close, so a release wrongly taken for this call's
    // would have shut the screen by now.
    pf::RunLoop::main().advance(2.0);
    EXPECT_EQ(presented(), screen);
}

// Presented over the whole screen, the call keeps the application frame:
// its buttons sit 55 points above the screen's bottom, not 20 higher.
TEST_F(VoiceCallTest, TheScreenLiesInTheApplicationFrameUnderTheStatusBar) {
    ASSERT_TRUE(ring());
    auto reject = control("reject");
    ASSERT_TRUE(reject);
    pf::CGRect r = reject->convertRectToView(reject->bounds(), nullptr);
    // The button is 42 high and starts 55 above the bottom, which leaves 13 points under it.
    EXPECT_EQ(r, pf::CGRectMake(24, pf::UIScreen::mainScreen()->bounds().size.height - 55, 127, 42));
}

TEST_F(VoiceCallTest, AnEmptyPhoneShowsTheAccount) {
    auto screen = ring("c1", "");
    EXPECT_TRUE(seen("90000000000001"));
}

TEST_F(VoiceCallTest, AnsweringSendsLoudspeakerThenTheTypedAcceptAfterATenthOfASecond) {
    auto screen = ring();
    pf::CallJournal::shared().clear();
    ASSERT_TRUE(tapControl("accept"));
    // The screen changes at the tap, while the manager has yet to be called.
    EXPECT_TRUE(seen("正在接听..."));
    for (const char* title : {"键盘", "静音", "免提"}) EXPECT_TRUE(pf::Inspector::buttonWithTitle(title)) << title;
    EXPECT_TRUE(control("hangup"));
    EXPECT_FALSE(control("accept"));
    EXPECT_FALSE(control("reject"));
    EXPECT_TRUE(managerCalls().empty());
    // Brackets the delay: nothing at 0.099 s, both calls at 0.100 s, the loudspeaker before the
    // accept.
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
    // The event alone starts the clock; accept isn't tapped here.
    callEvent("c1", pf::CloudCallStatusAnswered);
    EXPECT_EQ(pf::CallJournal::shared().last("CloudCallManager", "enableLoudsSpeaker").args["enable"],
              pf::Value(false));
    EXPECT_TRUE(seen("00:01"));                    // "00:00", then the first tick at once
    callEvent("c1", pf::CloudCallStatusAnswered);  // a second answer starts no second clock
    // The second answer rewrites the label but leaves the count at 1, so the next tick shows 2 and
    // not 1.
    EXPECT_TRUE(seen("00:00"));
    pf::RunLoop::main().advance(1.0);
    EXPECT_TRUE(seen("00:02")) << "one tick a second";
    callEvent("c2", pf::CloudCallStatusPaused);  // another call
    EXPECT_TRUE(seen("00:02"));

    // These statuses write their text over the clock's label. Time stands still in the loop, so no
    // tick can replace a text before it is checked.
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
        EXPECT_TRUE(seen(h.text));
    }
    pf::RunLoop::main().advance(1.0);
    EXPECT_TRUE(seen("00:03"));  // the next tick writes over it

    // The count runs one ahead of the elapsed seconds. It stands at 3 here, so 62 more ticks give
    // 65, shown as "01:05".
    pf::RunLoop::main().advance(62.0);
    EXPECT_TRUE(seen("01:05"));
    // 3535 ticks take 65 to 3600, where the hours field first appears; 23 hours later the count
    // reaches 24 hours and that field drops out again.
    pf::RunLoop::main().advance(3600.0 - 65.0);
    EXPECT_TRUE(seen("01:00:00"));
    pf::RunLoop::main().advance(23 * 3600.0);
    EXPECT_TRUE(seen("00:00"));  // hours back to 0 after 24
    EXPECT_TRUE(global()->isCallBusy());
}

TEST_F(VoiceCallTest, KeypadMuteAndHandsFree) {
    auto screen = inCall();
    pf::UIEvents::tap(pf::Inspector::buttonWithTitle("键盘"));
    EXPECT_TRUE(pictureSeen("dial_icon_on.png"));
    std::vector<std::shared_ptr<pf::UIView>> keys;
    // In keypad order, row by row: the bottom row is star, zero, hash, so its names run 10, 00,
    // 11.
    for (const char* name :
         {"keyboard_01", "keyboard_02", "keyboard_03", "keyboard_04", "keyboard_05", "keyboard_06", "keyboard_07",
          "keyboard_08", "keyboard_09", "keyboard_10", "keyboard_00", "keyboard_11"}) {
        keys.push_back(control(name));
        ASSERT_TRUE(keys.back()) << name;
        EXPECT_TRUE(pictureSeen(std::string(name) + ".png")) << name;
        ASSERT_TRUE(pf::UIEvents::tap(keys.back()));
    }
    std::vector<std::string> digits;
    for (const auto& e : pf::CallJournal::shared().entries("CloudCallManager"))
        if (e.call == "sendDTMF") digits.push_back(e.args["digit"].str());
    // Tones must go out in the order of the taps, one for each key.
    EXPECT_EQ(digits, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"}));
    // A key's tag is 1000 plus the number in its picture's name, so star is 1010 although its
    // index in this list is 9.
    EXPECT_EQ(keys[9]->tag(), 1010);
    EXPECT_EQ(keys[10]->tag(), 1000);
    EXPECT_EQ(keys[11]->tag(), 1011);

    pf::UIEvents::tap(pf::Inspector::buttonWithTitle("静音"));
    EXPECT_TRUE(device().callManager().getMuteStatus());
    EXPECT_TRUE(pictureSeen("mute_icon_on.png"));
    pf::UIEvents::tap(pf::Inspector::buttonWithTitle("静音"));
    EXPECT_FALSE(device().callManager().getMuteStatus());
    EXPECT_TRUE(pictureSeen("mute_icon.png"));

    pf::UIEvents::tap(pf::Inspector::buttonWithTitle("免提"));
    EXPECT_TRUE(device().callManager().getLoudsSpeakerStatus());
    EXPECT_TRUE(pictureSeen("handsfree_icon_on.png"));
    device().callManager().setAnswer("enableLoudsSpeaker", 171500);
    // The picture must follow the manager's answer, not the tap. The next accepted tap switches
    // the loudspeaker off, which also proves that the refused one left the screen's own state at
    // on.
    pf::UIEvents::tap(pf::Inspector::buttonWithTitle("免提"));  // refused: nothing flips
    EXPECT_TRUE(pictureSeen("handsfree_icon_on.png"));
    device().callManager().setAnswer("enableLoudsSpeaker", 0);
    pf::UIEvents::tap(pf::Inspector::buttonWithTitle("免提"));
    EXPECT_TRUE(pictureSeen("handsfree_icon.png"));
    EXPECT_FALSE(device().callManager().getLoudsSpeakerStatus());
}

TEST_F(VoiceCallTest, EndsByFailureReleaseAndHangUp) {
    auto screen = inCall();
    // The label is found by its text while it reads "00:01" and held by pointer, so it can still
    // be read after the screen has closed.
    auto clock = std::dynamic_pointer_cast<pf::UILabel>(pf::Inspector::viewWithText("00:01"));
    ASSERT_TRUE(clock);
    callEvent("c1", pf::CloudCallStatusFailed);
    EXPECT_FALSE(global()->isCallBusy());
    EXPECT_EQ(presented(), screen);  // a failure leaves the screen open

    callEvent("c1", pf::CloudCallStatusReleased);
    // One release in total, although both a failure and a release came in.
    EXPECT_EQ(managerCalls(), std::vector<std::string>{"releaseCall"});
    pf::RunLoop::main().advance(0.99);
    EXPECT_EQ(presented(), screen);
    pf::RunLoop::main().advance(0.01);
    EXPECT_FALSE(presented());
    EXPECT_FALSE(global()->isCallBusy());
    // If the timer outlived the screen, three more seconds would change this text.
    const std::string stopped = clock->text();
    pf::RunLoop::main().advance(3.0);
    EXPECT_EQ(clock->text(), stopped) << "the clock stops with the screen";

    // Hang-up releases and closes at once.
    auto second = ring("c3");
    ASSERT_TRUE(second);
    pf::CallJournal::shared().clear();
    // No clock advance follows: rejecting a ringing call closes its screen straight away, unlike a
    // release by the other side.
    tapControl("reject");
    EXPECT_EQ(managerCalls(), std::vector<std::string>{"releaseCall"});
    EXPECT_FALSE(presented());
    EXPECT_FALSE(global()->isCallBusy());
}

TEST_F(VoiceCallTest, ACallDuringTheCloseIsShownAfterItAndAnOldScreenLeavesTheNewFlag) {
    // Held weakly, because a strong pointer here would keep the old screen alive and the check
    // that it is gone could not pass.
    std::weak_ptr<VoipIncomingViewController> first = inCall();
    callEvent("c1", pf::CloudCallStatusReleased);  // closes 1.0 s later
    // Half of the one-second close: the old screen is still up when the next call arrives.
    pf::RunLoop::main().advance(0.5);
    // The call is reported as shown although its screen has to wait for the old one to close.
    EXPECT_EQ(incoming("c2", 0, "张晓燕"), callstest::kShown);
    EXPECT_EQ(presented(), first.lock());
    EXPECT_FALSE(global()->isCallBusy());               // set only once its screen shows
    EXPECT_EQ(incoming("c3"), callstest::kTurnedAway);  // waiting counts as busy
    pf::RunLoop::main().advance(0.5);
    finishAnimations();
    auto second = presentedAs<VoipIncomingViewController>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->callID(), "c2");
    EXPECT_TRUE(seen("张晓燕"));
    EXPECT_TRUE(global()->isCallBusy());
    // Runs what is still queued, so that no pending work holds on to the old screen.
    pf::RunLoop::main().drain();
    EXPECT_TRUE(first.expired());         // the old screen is gone ...
    EXPECT_TRUE(global()->isCallBusy());  // ... and did not clear the new call's flag
}

TEST_F(VoiceCallTest, AnAnswerEventSetsBusyWithoutAScreen) {
    // No call was announced, so the flag must be set by the handling of the event itself and not
    // by a call screen.
    callEvent("x9", pf::CloudCallStatusAnswered);
    EXPECT_TRUE(global()->isCallBusy());
    EXPECT_FALSE(presented());
}

}  // namespace
