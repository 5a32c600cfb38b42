/*
 * Drives a chat input bar through simulated touches and a run loop the tests advance by hand, and
 * checks what reaches its delegate. Holding the talk button records under an overlay that counts
 * down from 60; lifting the finger, sliding off or running out of time decides whether a voice is
 * sent. The picture button leads through a sheet and a picker to a picture. The overlay is shared
 * and shows in a window of its own, so each test must let it fade before the next one starts. The
 * outcome is read from the delegate's records and from the texts on screen.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"
#include "platform/media/AVAudioPlayer.h"
#include "platform/media/UIImagePickerController.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/ViewFinders.h"
#include "tests/support/ScreenTest.h"
#include "tests/widgets/ChatTestSupport.h"
#include "widgets/UUInputFunctionView.h"
#include "widgets/UUProgressHUD.h"

using namespace pf;
using qv::UUInputFunctionView;
using qv::UUProgressHUD;

namespace {

// Records what the bar hands to its chat screen. A voice and its seconds are stored in one call,
// so entries with the same index in the two lists belong together. Text messages are ignored.
struct ChatScreenSpy : qv::UUInputFunctionViewDelegate {
    std::vector<std::int64_t> voiceSeconds;
    std::vector<Bytes> voices;
    std::vector<std::shared_ptr<UIImage>> pictures;
    std::vector<Value> firstResponderAsks;
    void UUInputFunctionViewSendMessage(UUInputFunctionView*, const std::string&) override {}
    void UUInputFunctionViewSendPicture(UUInputFunctionView*, const std::shared_ptr<UIImage>& image) override {
        pictures.push_back(image);
    }
    void UUInputFunctionViewSendVoice(UUInputFunctionView*, const Bytes& voice, std::int64_t second) override {
        voices.push_back(voice);
        voiceSeconds.push_back(second);
    }
    void TextViewBecomeFirstRespose(const Value& sender) override { firstResponderAsks.push_back(sender); }
};

class UUInputFunctionViewTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        screen = std::make_shared<UIViewController>();
        show(screen);
        bar = UUInputFunctionView::initWithSuperVC(screen);
        bar->setDelegate(spy);
        // y is 568 - 64 - 40 = 464, which leaves 64 points free below the bar. A new bar places
        // itself at 528, at the very bottom.
        bar->setFrame(CGRectMake(0, 568 - 64 - 40, 320, 40));
        screen->view()->addSubview(bar);
        UIEvents::settle();
    }
    void TearDown() override {
        finishAnimations(2);  // the overlay fades out and goes
        ScreenTest::TearDown();
    }
    // The bar's three buttons, by their pictures.
    static std::shared_ptr<UIButton> button(std::string_view picture) {
        // Searches what is on screen, so the bar must have been added first. The result is null
        // when no view has the picture or the view is no button.
        return std::dynamic_pointer_cast<UIButton>(viewWithPicture(picture));
    }
    static std::shared_ptr<UIButton> textButton() { return button("text_icon_unselect"); }
    static std::shared_ptr<UIButton> talkButton() { return button("voice_icon_unselect"); }
    static std::shared_ptr<UIButton> pictureButton() { return button("image_icon_unselect"); }
    static bool overlayShown() { return visibleViewOfClass<UUProgressHUD>() != nullptr; }
    // Holds the talk button for the given time, then lifts the finger inside.
    void hold(double seconds) {
        // A failed ASSERT in a helper returns from the helper alone; the calling test goes on with
        // its own checks.
        ASSERT_TRUE(UIEvents::touchDown(talkButton()));
        RunLoop::main().advance(seconds);
        ASSERT_TRUE(UIEvents::touchUp());
        UIEvents::settle();
    }
    // Whether the overlay shows the text.
    static bool overlayShows(std::string_view text) { return qvtest::recordingOverlayShows(text); }

    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<UUInputFunctionView> bar;
    std::shared_ptr<ChatScreenSpy> spy = std::make_shared<ChatScreenSpy>();
};

TEST_F(UUInputFunctionViewTest, ThreeEqualButtonsInAFortyPointBar) {
    // This second bar is not added to the screen, so the lookups by picture below still find the
    // buttons of `bar`.
    auto fresh = UUInputFunctionView::initWithSuperVC(screen);
    EXPECT_EQ(fresh->frame(), CGRectMake(0, 528, 320, 40));
    for (auto [button, x] :
         {std::pair{textButton(), 0.0}, std::pair{talkButton(), 320 / 3.0}, std::pair{pictureButton(), 640 / 3.0}}) {
        ASSERT_TRUE(button);
        EXPECT_EQ(button->superview(), bar);
        // A third of 320 has no exact binary value, hence the small tolerance.
        EXPECT_NEAR(button->frame().origin.x, x, 1e-9);
        EXPECT_NEAR(button->frame().size.width, 320 / 3.0, 1e-9);
        EXPECT_EQ(button->frame().size.height, 30);
    }

    ASSERT_TRUE(UIEvents::tap(textButton()));
    ASSERT_EQ(spy->firstResponderAsks.size(), 1u);
    // The text button passes itself as the sender, whereas the picture button asks with nil.
    EXPECT_EQ(spy->firstResponderAsks[0].object(), textButton());
}

TEST_F(UUInputFunctionViewTest, HoldingOneAndAHalfSecondsSendsAVoiceOfTwo) {
    ASSERT_TRUE(UIEvents::touchDown(talkButton()));
    ASSERT_TRUE(overlayShown());
    EXPECT_TRUE(overlayShows("60"));
    EXPECT_TRUE(overlayShows("限时"));
    EXPECT_TRUE(overlayShows("滑动取消"));
    RunLoop::main().advance(1.5);
    // 60 less the 1.5 seconds held.
    EXPECT_TRUE(overlayShows("58.5"));
    ASSERT_TRUE(UIEvents::touchUp());
    UIEvents::settle();

    // 1.5 s is sent as 2 and a full 60 s as 61 in a later test. Both fit whole seconds plus one,
    // which plain rounding would not.
    EXPECT_EQ(spy->voiceSeconds, std::vector<std::int64_t>{2});
    auto player = AVAudioPlayer::initWithData(spy->voices.at(0), nullptr);
    ASSERT_TRUE(player);
    // The data must really play, for about as long as the finger was down; the 0.06 s allows for
    // the recorder's granularity.
    EXPECT_NEAR(player->duration(), 1.5, 0.06);
    EXPECT_TRUE(overlayShows("成功"));

    // The talk button rests for a second: a touch starts no countdown.
    EXPECT_FALSE(talkButton()->isEnabled());
    // The touch itself is still delivered to the disabled button, so both calls succeed, but no
    // new "60" appears.
    ASSERT_TRUE(UIEvents::touchDown(talkButton()));
    ASSERT_TRUE(UIEvents::touchUp());
    EXPECT_FALSE(overlayShows("60"));
    RunLoop::main().advance(1.0);
    EXPECT_TRUE(talkButton()->isEnabled());

    // The overlay fades and its window goes; the screen's window is key again.
    finishAnimations();
    EXPECT_FALSE(overlayShown());
    // The overlay's window must hand back the key status, or later input would go to a window that
    // has gone.
    EXPECT_EQ(UIWindow::keyWindow(), window_);
}

TEST_F(UUInputFunctionViewTest, OneSecondOrLessIsTooShortAndSendsNothing) {
    // 1.0 is the boundary and still counts as too short; 1.5 s is sent in the test above.
    for (double seconds : {0.8, 1.0}) {
        hold(seconds);
        EXPECT_TRUE(overlayShows("太短了")) << seconds;
        EXPECT_TRUE(spy->voices.empty()) << seconds;
        EXPECT_FALSE(talkButton()->isEnabled());
        // The button is disabled after a short hold as well. It must be enabled again, and the old
        // text gone, before the second length is tried.
        finishAnimations(1.5);
    }
}

TEST_F(UUInputFunctionViewTest, SixtySecondsEndTheRecordingWhileTheFingerIsDown) {
    ASSERT_TRUE(UIEvents::touchDown(talkButton()));
    // One tick before the limit nothing has been sent; the next 0.1 s completes the 60.
    RunLoop::main().advance(59.9);
    EXPECT_TRUE(spy->voices.empty());
    RunLoop::main().advance(0.1);
    UIEvents::settle();
    EXPECT_EQ(spy->voiceSeconds, std::vector<std::int64_t>{61});
    EXPECT_TRUE(overlayShows("成功"));

    // Lifting the finger later touches no recording, inside or outside.
    RunLoop::main().advance(2);
    // The finger has been down since the first line. If lifting it ended a recording again, the
    // count of 2 below would be 3.
    ASSERT_TRUE(UIEvents::touchUp());
    ASSERT_TRUE(UIEvents::touchDown(talkButton()));
    RunLoop::main().advance(61);
    EXPECT_EQ(spy->voices.size(), 2u);
    // The second finger slides off after its recording has already been sent, so the release
    // outside has nothing left to cancel and the list stays at two.
    ASSERT_TRUE(UIEvents::dragTouch(false));
    RunLoop::main().advance(2);
    ASSERT_TRUE(UIEvents::touchUp());
    finishAnimations();
    EXPECT_EQ(spy->voiceSeconds, (std::vector<std::int64_t>{61, 61}));
    EXPECT_FALSE(overlayShown());
}

TEST_F(UUInputFunctionViewTest, SlidingOffAndReleasingOutsideCancels) {
    ASSERT_TRUE(UIEvents::touchDown(talkButton()));
    RunLoop::main().advance(3);
    // `false` moves the finger off the button and `true` moves it back on. The hint must follow
    // both ways, and the finger's place at the release is what counts.
    ASSERT_TRUE(UIEvents::dragTouch(false));
    EXPECT_TRUE(overlayShows("Release to cancel"));
    ASSERT_TRUE(UIEvents::dragTouch(true));
    EXPECT_TRUE(overlayShows("Slide up to cancel"));
    ASSERT_TRUE(UIEvents::dragTouch(false));
    ASSERT_TRUE(UIEvents::touchUp());
    UIEvents::settle();

    EXPECT_TRUE(overlayShows("Cancel"));
    EXPECT_TRUE(spy->voices.empty());
    EXPECT_FALSE(fileExists(joinPath(Home::tmp(), "tmp.caf"))) << "the recording is not kept";
    // Unlike a sent or too short voice, a cancelled one does not put the button to rest.
    EXPECT_TRUE(talkButton()->isEnabled());
}

TEST_F(UUInputFunctionViewTest, TheCountdownTurnsRedFromNinePointNine) {
    ASSERT_TRUE(UIEvents::touchDown(talkButton()));
    // Finds the countdown by its exact text, so the result is null unless that very value is
    // showing.
    auto countdown = [](std::string_view text) {
        return std::dynamic_pointer_cast<UILabel>(Inspector::viewWithText(text));
    };
    // The display moves in steps of 0.1 s. Stopping at 49.95, halfway between two steps, keeps
    // each reading clear of a tick: 499 steps have run, which leaves 10.1, and each further 0.1 s
    // takes exactly one more.
    RunLoop::main().advance(49.95);
    ASSERT_TRUE(countdown("10.1"));
    EXPECT_EQ(countdown("10.1")->textColor(), UIColor::yellowColor());
    RunLoop::main().advance(0.1);
    ASSERT_TRUE(countdown("10.0"));
    EXPECT_EQ(countdown("10.0")->textColor(), UIColor::yellowColor());
    RunLoop::main().advance(0.1);
    ASSERT_TRUE(countdown("9.9"));
    EXPECT_EQ(countdown("9.9")->textColor(), UIColor::redColor());
    // A touch the system takes away ends like a release outside: the overlay says so and nothing
    // is sent.
    ASSERT_TRUE(UIEvents::cancelTouch());
    UIEvents::settle();
    EXPECT_TRUE(overlayShows("Cancel"));
    EXPECT_TRUE(spy->voices.empty());
}

TEST_F(UUInputFunctionViewTest, AShowDuringTheFadeKeepsTheOverlay) {
    UUProgressHUD::show();
    UIEvents::settle();
    UUProgressHUD::dismissWithError("Cancel");
    UIEvents::settle();
    RunLoop::main().advance(0.3);
    // Called in the middle of the fade. The fade's end would normally take the overlay away, and
    // it must not do so to one that is in use again.
    UUProgressHUD::show();
    finishAnimations();
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(UUProgressHUD::sharedView()->alpha(), 1);
    bool counting = false;  // counting down again
    // The new countdown starts from 60 and has run a little while the animations finished, so some
    // text must begin with 59.
    for (const auto& text : Inspector::visibleTexts()) counting = counting || text.starts_with("59");
    EXPECT_TRUE(counting);
    UUProgressHUD::dismissWithSuccess("成功");
    finishAnimations();
    EXPECT_FALSE(overlayShown());
}

TEST_F(UUInputFunctionViewTest, ThePictureButtonOffersCameraAndLibrary) {
    ASSERT_TRUE(UIEvents::tap(pictureButton()));
    ASSERT_EQ(spy->firstResponderAsks.size(), 1u);
    EXPECT_TRUE(spy->firstResponderAsks[0].isNil());
    auto sheet = AlertQueue::front();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->record()["buttons"], Value::array({"拍照", "图片", "取消"}));

    ASSERT_TRUE(UIEvents::chooseAlertButton("图片"));
    auto picker = std::dynamic_pointer_cast<UIImagePickerController>(screen->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), UIImagePickerControllerSourceType::PhotoLibrary);
    EXPECT_TRUE(picker->allowsEditing());

    // The picture is 30 by 20. As editing is allowed, the picker returns the square of the shorter
    // side, 20 by 20.
    ASSERT_TRUE(picker->pickImage(qvtest::pictureOfSize(30, 20)));
    EXPECT_TRUE(spy->pictures.empty());  // after the picker has gone
    finishAnimations();
    EXPECT_FALSE(screen->presentedViewController());
    ASSERT_EQ(spy->pictures.size(), 1u);
    EXPECT_EQ(spy->pictures[0]->pixelWidth(), 20);  // the edited square
    EXPECT_EQ(spy->pictures[0]->pixelHeight(), 20);

    // The camera, then leaving it without a picture.
    ASSERT_TRUE(UIEvents::tap(pictureButton()));
    ASSERT_TRUE(UIEvents::chooseAlertButton("拍照"));
    picker = std::dynamic_pointer_cast<UIImagePickerController>(screen->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), UIImagePickerControllerSourceType::Camera);
    ASSERT_TRUE(picker->cancel());
    finishAnimations();
    EXPECT_FALSE(screen->presentedViewController());
    // Still the one picture from the library: cancelling the camera reports nothing.
    EXPECT_EQ(spy->pictures.size(), 1u);
}

TEST_F(UUInputFunctionViewTest, ADeviceWithoutCameraOrLibrary) {
    // Both sources are taken away before the sheet opens, yet it still offers both. Choosing the
    // camera brings an alert, while choosing the library does nothing at all.
    Settings::shared().set("device.hasCamera", false);
    Settings::shared().set("device.hasPhotoLibrary", false);
    ASSERT_TRUE(UIEvents::tap(pictureButton()));
    ASSERT_TRUE(UIEvents::chooseAlertButton("拍照"));
    auto alert = AlertQueue::front();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Tip");
    EXPECT_EQ(alert->message(), "Your device don't have camera");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "Sure");
    EXPECT_FALSE(screen->presentedViewController());
    // The alert has to be closed here, or the last check would find it at the front of the queue.
    ASSERT_TRUE(UIEvents::chooseAlertButton("Sure"));

    ASSERT_TRUE(UIEvents::tap(pictureButton()));
    ASSERT_TRUE(UIEvents::chooseAlertButton("图片"));
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_FALSE(AlertQueue::front());
}

TEST_F(UUInputFunctionViewTest, TheBarRidesAboveTheKeyboard) {
    auto field = std::make_shared<UITextField>(CGRectMake(10, 10, 200, 30));
    screen->view()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    finishAnimations();
    // The keyboard's 216 points lift the bar from 464 to 248. The field lies outside the bar, so
    // the bar follows the keyboard whoever called it up.
    EXPECT_EQ(bar->frame(), CGRectMake(0, 568 - 216 - 40 - 64, 320, 40));
    ASSERT_TRUE(field->resignFirstResponder());
    finishAnimations();
    EXPECT_EQ(bar->frame(), CGRectMake(0, 568 - 40 - 64, 320, 40));
}

}  // namespace
