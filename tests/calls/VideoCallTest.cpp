/*
 * Plays incoming video calls on the main run loop's clock, from the ringing screen through answer,
 * failure or release to its closing. The fixture starts the app signed in, and ring() delivers a
 * call and hands back the screen it brought up. Tests then tap controls or inject status events
 * for the call's id, move the clock and look at the screen, the busy flag and the shared journal
 * of call-manager calls. That journal keeps growing, so a test clears it just before the step
 * whose calls it compares as an exact list.
 */
#include <gtest/gtest.h>

#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIScreen.h"
#include "tests/calls/CallsTestSupport.h"

namespace {

using callstest::CallsTest;
using qv::VideoViewController;

class VideoCallTest : public CallsTest {
protected:
    void SetUp() override {
        CallsTest::SetUp();
        launchSignedIn();
    }
    // EXPECT is used because gtest's ASSERT macros can't return from a function with a result. A
    // failed ring therefore goes on to the return, and callers that use the pointer assert it
    // first.
    std::shared_ptr<VideoViewController> ring(const std::string& id = "v1") {
        // The 1 makes this a video call; the voice tests pass 0.
        EXPECT_EQ(incoming(id, 1), callstest::kShown);
        finishAnimations();
        return presentedAs<VideoViewController>();
    }
    // Lists the camera indexes in call order since the journal was last cleared, and checks on the
    // way that the selections kept capability 0 and rotation 1.
    std::vector<long> selectedCameras() {
        std::vector<long> out;
        for (const auto& e : pf::CallJournal::shared().entries("CloudCallManager"))
            if (e.call == "selectCamera") {
                out.push_back(static_cast<long>(e.args["cameraIndex"].integerValue()));
                EXPECT_EQ(e.args["capabilityIndex"].intValue(), 0);
                EXPECT_EQ(e.args["rotate"].intValue(), 1);
            }
        return out;
    }
};

TEST_F(VideoCallTest, AVideoCallShowsTheInvitationWithTheViewsHandedOn) {
    // Cleared before the ring, because the list below includes the calls made while the screen
    // appears.
    pf::CallJournal::shared().clear();
    auto screen = ring();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->callID(), "v1");
    EXPECT_TRUE(seen("李明华邀请您进行视频通话"));
    EXPECT_TRUE(global()->isCallBusy());
    EXPECT_TRUE(device().callManager().getLoudsSpeakerStatus());
    // Loudspeaker, cameras and the first camera at its best rate, then the
    // views on will-appear and did-appear.
    EXPECT_EQ(managerCalls(), (std::vector<std::string>{"enableLoudsSpeaker", "getCameraInfo", "selectCamera",
                                                        "setVideoView", "setVideoView"}));
    EXPECT_EQ(pf::CallJournal::shared().last("CloudCallManager", "selectCamera").args["fps"].intValue(), 15);
    ASSERT_TRUE(control("localVideoView"));
    EXPECT_EQ(control("localVideoView")->frame(), pf::CGRectMake(15, 330, 80, 107));
}

// Presented over the whole screen, the call keeps the application frame:
// its bar of buttons ends at the screen's bottom, with no strip under it.
TEST_F(VideoCallTest, TheBarOfButtonsEndsAtTheScreensBottom) {
    ASSERT_TRUE(ring());
    auto decline = control("decline");
    ASSERT_TRUE(decline && decline->superview());
    auto bar = decline->superview();
    // A null target converts to window coordinates, so the bar's bottom can be compared with the
    // screen's height.
    pf::CGRect r = bar->convertRectToView(bar->bounds(), nullptr);
    EXPECT_EQ(pf::CGRectGetMaxY(r), pf::UIScreen::mainScreen()->bounds().size.height);
    auto status = control("remoteVideoView");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->convertRectToView(status->bounds(), nullptr).origin.y, 20) << "under the status bar";
}

TEST_F(VideoCallTest, OnASmallScreenTheOwnPictureSitsHigher) {
    // The height must be set before the controller exists, since the layout depends on it. At 480
    // points the own picture moves from y 330 to 283, 47 points up, with its x and size unchanged.
    pf::Settings::shared().set("screen.height", pf::Value(480));
    auto screen = std::make_shared<VideoViewController>("李明华", "9000", 1);
    show(screen);
    ASSERT_TRUE(control("localVideoView"));
    EXPECT_EQ(control("localVideoView")->frame(), pf::CGRectMake(15, 283, 80, 107));
}

TEST_F(VideoCallTest, AnsweringShowsTheCallBarAndTheCameraSwitchAlternates) {
    auto screen = ring();
    pf::CallJournal::shared().clear();
    ASSERT_TRUE(tapControl("answer"));
    auto accept = pf::CallJournal::shared().last("CloudCallManager", "acceptCall");
    EXPECT_EQ(accept.args["callType"].intValue(), 1);
    EXPECT_TRUE(pf::UIApplication::sharedApplication()->isIdleTimerDisabled());
    ASSERT_TRUE(pf::Inspector::buttonWithTitle("结束"));
    auto tips = std::dynamic_pointer_cast<pf::UILabel>(pf::Inspector::viewWithText("与李明华视频通话中"));
    ASSERT_TRUE(tips);
    EXPECT_LE(pf::TextMetrics::widthOfText(tips->text(), tips->font()), tips->frame().size.width) << "drawn whole";
    EXPECT_FALSE(pf::Inspector::viewWithText("李明华邀请您进行视频通话"));
    // The library draws its test picture once answered; it shows no call id.
    auto remote = control("remoteVideoView");
    ASSERT_TRUE(remote);
    // Without this check an empty picture view would let the loop below pass with nothing
    // examined.
    ASSERT_FALSE(remote->subviews().empty());
    for (const auto& v : remote->subviews())
        if (auto label = std::dynamic_pointer_cast<pf::UILabel>(v)) {
            EXPECT_EQ(label->text().find("v1"), std::string::npos) << label->text();
        }

    // The event comes twice: the button found after the first must be the same object after the
    // second, so no second bar was laid over it.
    callEvent("v1", pf::CloudCallStatusAnswered);
    auto end = pf::Inspector::buttonWithTitle("结束");
    callEvent("v1", pf::CloudCallStatusAnswered);
    EXPECT_EQ(pf::Inspector::buttonWithTitle("结束"), end) << "one call bar";
    EXPECT_TRUE(seen("00:00"));
    pf::RunLoop::main().advance(2.0);
    // The repeated answer wrote "00:00" without resetting the count, which already stood at 1; two
    // more ticks give 3.
    EXPECT_TRUE(seen("00:03")) << "the one clock goes on counting, a tick a second";

    // Drops the selection of camera 0 made while ringing. Starting from 0, three taps select 1, 0,
    // 1.
    pf::CallJournal::shared().clear();
    ASSERT_TRUE(control("switchCamera"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(tapControl("switchCamera"));
    EXPECT_EQ(selectedCameras(), (std::vector<long>{1, 0, 1}));
}

TEST_F(VideoCallTest, CameraListsOfOneAndNone) {
    // Set before the call rings, because the cameras are read as the invitation appears.
    device().callManager().setCameras({{0, "front", {{640, 480, 30}}}});
    auto one = ring("v1");
    tapControl("answer");
    EXPECT_FALSE(control("switchCamera"));
    ASSERT_TRUE(tapControl("hangup"));
    // The first screen closes a second after hang-up; it must be gone before the second call can
    // show its own.
    pf::RunLoop::main().advance(1.0);
    finishAnimations();

    device().callManager().setCameras({});
    pf::CallJournal::shared().clear();
    auto none = ring("v2");
    ASSERT_TRUE(none);
    EXPECT_TRUE(selectedCameras().empty());
    tapControl("answer");
    EXPECT_FALSE(control("switchCamera"));
    EXPECT_TRUE(pf::Inspector::buttonWithTitle("结束"));
}

TEST_F(VideoCallTest, FailuresExplainTheReasonAndHangUpThreeSecondsLater) {
    const struct {
        int reason;
        const char* text;
    } reasons[] = {{175486, "您拨叫的用户正忙，请稍后再拨"},
                   {175603, "您拨叫的用户正忙，请稍后再拨"},
                   {170014, "对方版本不支持音频"},
                   {175001, "网络不给力"},
                   {175404, "对方不在线"},
                   {175409, "呼叫超时"},
                   {170013, "该版本不支持此功能"},
                   {1, "呼叫失败"}};
    // Two of the codes share the busy text, and the last row yields the general "call failed".
    for (const auto& r : reasons) EXPECT_EQ(VideoViewController::reasonText(r.reason), r.text);

    auto screen = ring();
    pf::CallJournal::shared().clear();
    callEvent("v1", pf::CloudCallStatusFailed, 175603);
    EXPECT_TRUE(seen("您拨叫的用户正忙，请稍后再拨"));
    EXPECT_FALSE(global()->isCallBusy());
    // Stops just short of the three seconds: nothing is released at 2.99 and the release comes at
    // 3.00. The screen stays one second more, so it closes four seconds after the failure.
    pf::RunLoop::main().advance(2.99);
    EXPECT_TRUE(managerCalls().empty());
    pf::RunLoop::main().advance(0.01);
    EXPECT_EQ(managerCalls(), std::vector<std::string>{"releaseCall"});
    EXPECT_TRUE(seen("正在挂机..."));
    EXPECT_EQ(presented(), screen);
    pf::RunLoop::main().advance(1.0);
    EXPECT_FALSE(presented());
}

TEST_F(VideoCallTest, DecliningReleasesAtOnceClosesASecondLaterAndRestoresTheDevice) {
    auto screen = ring();
    tapControl("answer");
    pf::CallJournal::shared().clear();
    ASSERT_TRUE(tapControl("hangup"));
    // The status line under the call bar says "正在挂机..." unseen: the bar
    // hid it when the call was answered.
    pf::RunLoop::main().advance(0);
    EXPECT_EQ(managerCalls(), std::vector<std::string>{"releaseCall"});
    EXPECT_FALSE(global()->isCallBusy());
    EXPECT_EQ(presented(), screen);
    pf::RunLoop::main().advance(1.0);
    EXPECT_FALSE(presented());
    // The loudspeaker goes off when the screen has disappeared, so the closing animation has to
    // end first.
    finishAnimations();
    EXPECT_FALSE(device().callManager().getLoudsSpeakerStatus());  // off once it disappeared
    EXPECT_FALSE(pf::UIApplication::sharedApplication()->isIdleTimerDisabled());
}

TEST_F(VideoCallTest, ReleaseByTheOtherSideClosesASecondLater) {
    auto screen = ring();
    callEvent("v1", pf::CloudCallStatusReleased);
    EXPECT_TRUE(seen("正在挂机..."));
    EXPECT_FALSE(global()->isCallBusy());
    pf::RunLoop::main().advance(1.0);
    EXPECT_FALSE(presented());
}

TEST_F(VideoCallTest, ARefusedAnswerClosesAtOnce) {
    // Makes the manager refuse the accept. The clock isn't advanced after the tap, so the close
    // can't depend on the one-second delay of a hang-up.
    device().callManager().setAnswer("acceptCall", 171100);
    ring();
    tapControl("answer");
    EXPECT_FALSE(presented());
}

}  // namespace
