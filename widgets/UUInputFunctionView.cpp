/*
 * An input bar with three buttons, for text, voice and pictures, that passes what the user makes
 * to its delegate. Holding the voice button runs the recorder and a one-second timer, and the
 * result comes back through endConvertWithData or failRecord. The picture button leads through an
 * action sheet and an image picker shown on superVC. Keyboard notifications move the bar. A set
 * playTimer_ marks a recording in progress, and playTime_ counts its full seconds.
 */
#include "widgets/UUInputFunctionView.h"

#include "core/Look.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/NSValue.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIKeyboard.h"
#include "widgets/UUProgressHUD.h"

namespace qv {

using pf::CGRectMake;
using pf::UIColor;
using pf::UIControlStateHighlighted;
using pf::UIControlStateNormal;
using pf::UIImage;

namespace {
constexpr pf::CGFloat kInputBarHeight = 40;
constexpr pf::CGFloat kNavigationArea = 64;  // status and navigation bars above the screen's view
// In seconds, as countVoiceTime runs once a second.
constexpr std::int64_t kLongestRecording = 60;
}  // namespace

std::shared_ptr<UUInputFunctionView> UUInputFunctionView::initWithSuperVC(
    const std::shared_ptr<pf::UIViewController>& superVC) {
    // build runs after make_shared because it takes shared pointers to the bar through self, and
    // inside the constructor no shared owner exists yet.
    auto bar = std::make_shared<UUInputFunctionView>();
    bar->superVC_ = superVC;
    bar->build();
    return bar;
}

UUInputFunctionView::~UUInputFunctionView() {
    // A repeating timer stays scheduled until it is invalidated, even when its bar is gone.
    if (playTimer_) playTimer_->invalidate();
}

void UUInputFunctionView::build() {
    const pf::CGSize screen = screenBounds().size;
    const pf::CGFloat W = screen.width;
    setFrame(CGRectMake(0, screen.height - kInputBarHeight, W, kInputBarHeight));
    setBackgroundColor(UIColor::whiteColor());
    layer()->borderWidth = 1;
    layer()->borderColor = UIColor::lightGrayColor().colorWithAlphaComponent(0.3);
    std::weak_ptr<UUInputFunctionView> weak = self<UUInputFunctionView>();
    // Wraps a method without parameters as a button handler and drops the sender. The bar is held
    // weakly, since it owns the buttons and a strong pointer in their handlers would keep it alive
    // for good.
    auto act = [weak](void (UUInputFunctionView::*method)()) {
        return [weak, method](const std::shared_ptr<pf::NSObject>&) {
            if (auto bar = weak.lock()) ((*bar).*method)();
        };
    };

    btnSendAlert_ = std::make_shared<pf::UIButton>(CGRectMake(0, 5, W / 3, 30));
    btnSendAlert_->setImage(UIImage::imageNamed("text_icon_unselect"), UIControlStateNormal);
    btnSendAlert_->setAccessibilityLabel("文字输入");
    btnSendAlert_->setImage(UIImage::imageNamed("text_icon_select"), UIControlStateHighlighted);
    // Has a handler of its own because becomeFirst passes the sender on to the delegate.
    btnSendAlert_->addTarget(
        self<pf::NSObject>(), "becomeFirst:",
        [weak](const std::shared_ptr<pf::NSObject>& sender) {
            if (auto bar = weak.lock()) bar->becomeFirst(pf::Value(sender));
        },
        pf::UIControlEventTouchUpInside);
    addSubview(btnSendAlert_);

    // Two thin lines between the thirds: on a width of 390 they stand at 129 and 259.
    for (pf::CGFloat x : {W / 3 - 1, 2 * W / 3 - 1}) {
        auto line = std::make_shared<pf::UIView>(CGRectMake(x, 5, 0.5, 30));
        line->setBackgroundColor(grey(242));
        addSubview(line);
    }

    btnVoiceRecord_ = std::make_shared<pf::UIButton>(CGRectMake(W / 3, 5, W / 3, 30));
    btnVoiceRecord_->setImage(UIImage::imageNamed("voice_icon_unselect"), UIControlStateNormal);
    btnVoiceRecord_->setAccessibilityLabel("语音输入");
    btnVoiceRecord_->setImage(UIImage::imageNamed("voice_icon_select"), UIControlStateHighlighted);
    btnVoiceRecord_->setTitleColor(UIColor::lightGrayColor(), UIControlStateNormal);
    btnVoiceRecord_->setTitleColor(UIColor::lightGrayColor().colorWithAlphaComponent(0.5), UIControlStateHighlighted);
    // Pressing starts a recording and lifting the finger on the button ends it. Lifting it
    // outside, or a touch the system cancels, throws the recording away. Dragging out and in
    // changes just the hint, so a finger that returns can still finish normally.
    btnVoiceRecord_->addTarget(self<pf::NSObject>(), "beginRecordVoice:", act(&UUInputFunctionView::beginRecordVoice),
                               pf::UIControlEventTouchDown);
    btnVoiceRecord_->addTarget(self<pf::NSObject>(), "endRecordVoice:", act(&UUInputFunctionView::endRecordVoice),
                               pf::UIControlEventTouchUpInside);
    btnVoiceRecord_->addTarget(self<pf::NSObject>(), "cancelRecordVoice:", act(&UUInputFunctionView::cancelRecordVoice),
                               pf::UIControlEventTouchUpOutside | pf::UIControlEventTouchCancel);
    btnVoiceRecord_->addTarget(self<pf::NSObject>(), "RemindDragExit:", act(&UUInputFunctionView::RemindDragExit),
                               pf::UIControlEventTouchDragExit);
    btnVoiceRecord_->addTarget(self<pf::NSObject>(), "RemindDragEnter:", act(&UUInputFunctionView::RemindDragEnter),
                               pf::UIControlEventTouchDragEnter);
    addSubview(btnVoiceRecord_);

    btnSendMessage_ = std::make_shared<pf::UIButton>(CGRectMake(2 * W / 3, 5, W / 3, 30), pf::UIButtonType::Custom);
    btnSendMessage_->setTitle("", UIControlStateNormal);
    btnSendMessage_->titleLabel()->setFont(pf::UIFont::systemFontOfSize(12));
    btnSendMessage_->setImage(UIImage::imageNamed("image_icon_unselect"), UIControlStateNormal);
    btnSendMessage_->setImage(UIImage::imageNamed("image_icon_select"), UIControlStateHighlighted);
    btnSendMessage_->setAccessibilityLabel("添加图片");
    btnSendMessage_->addTarget(self<pf::NSObject>(), "sendMessage:", act(&UUInputFunctionView::sendMessage),
                               pf::UIControlEventTouchUpInside);
    addSubview(btnSendMessage_);

    MP3_ = Mp3Recorder::initWithDelegate(std::weak_ptr<Mp3RecorderDelegate>(self<UUInputFunctionView>()));
    observers_.add(pf::UIKeyboardWillShowNotification, [weak](const pf::NSNotification& n) {
        if (auto bar = weak.lock()) bar->keyboardWillShow(n);
    });
    // Hiding the keyboard is handled as the end of editing, which moves the bar back down.
    observers_.add(pf::UIKeyboardWillHideNotification, [weak](const pf::NSNotification&) {
        if (auto bar = weak.lock()) bar->textViewDidEndEditing();
    });
}

void UUInputFunctionView::beginRecordVoice() {
    MP3_->startRecord();
    playTime_ = 0;
    // A timer left from an earlier press would count along with the new one and make playTime_ run
    // too fast.
    if (playTimer_) playTimer_->invalidate();
    std::weak_ptr<UUInputFunctionView> weak = self<UUInputFunctionView>();
    playTimer_ = pf::NSTimer::scheduledTimerWithTimeInterval(1.0, true, [weak](pf::NSTimer&) {
        if (auto bar = weak.lock()) bar->countVoiceTime();
    });
    UUProgressHUD::show();
}

void UUInputFunctionView::endRecordVoice() {
    // Without a timer there is no recording to end. This is the case when the time limit has
    // already ended it and the finger is lifted afterwards.
    if (!playTimer_) return;
    // Keeps the bar alive until the timer is cleared, even if stopping the recorder leads to its
    // release.
    auto keep = self<UUInputFunctionView>();
    MP3_->stopRecord();
    playTimer_->invalidate();
    playTimer_.reset();
}

void UUInputFunctionView::cancelRecordVoice() {
    if (playTimer_) {
        MP3_->cancelRecord();
        playTimer_->invalidate();
        playTimer_.reset();
    }
    UUProgressHUD::dismissWithError("Cancel");
}

void UUInputFunctionView::RemindDragExit() { UUProgressHUD::changeSubTitle("Release to cancel"); }

void UUInputFunctionView::RemindDragEnter() { UUProgressHUD::changeSubTitle("Slide up to cancel"); }

void UUInputFunctionView::countVoiceTime() {
    ++playTime_;
    // Ends the recording on the sixtieth tick as if the button had been released, so the voice is
    // still sent.
    if (playTime_ >= kLongestRecording) endRecordVoice();
}

void UUInputFunctionView::endConvertWithData(const pf::Bytes& voiceData) {
    // playTime_ holds full seconds, so the one begun is added: a release after 3.4 seconds has
    // seen three ticks and reports 4.
    if (auto d = delegate()) d->UUInputFunctionViewSendVoice(this, voiceData, playTime_ + 1);
    UUProgressHUD::dismissWithSuccess("成功");
    restTalkButton();
}

void UUInputFunctionView::failRecord() {
    UUProgressHUD::dismissWithSuccess("太短了");
    restTalkButton();
}

// Blocks the voice button for one second after a recording, whether it succeeded or failed, so
// that the next cannot start at once. The button is held weakly, as the bar may be gone by then.
void UUInputFunctionView::restTalkButton() {
    btnVoiceRecord_->setEnabled(false);
    std::weak_ptr<pf::UIButton> button = btnVoiceRecord_;
    pf::dispatchAfterMain(1.0, [button] {
        if (auto b = button.lock()) b->setEnabled(true);
    });
}

void UUInputFunctionView::becomeFirst(const pf::Value& sender) {
    if (auto d = delegate()) d->TextViewBecomeFirstRespose(sender);
}

void UUInputFunctionView::sendMessage() {
    // The empty value tells the delegate that this call does not come from the text button, which
    // passes itself.
    becomeFirst(pf::Value());
    auto sheet =
        std::make_shared<pf::UIActionSheet>("", std::weak_ptr<pf::UIActionSheetDelegate>(self<UUInputFunctionView>()),
                                            "取消", "", std::vector<std::string>{"拍照", "图片"});
    sheet->showInView(window());
}

void UUInputFunctionView::actionSheetClickedButtonAtIndex(pf::UIActionSheet& sheet, std::int64_t buttonIndex) {
    // Cancel is ruled out first; the other indexes follow the order of the titles given in
    // sendMessage, 0 for the camera and 1 for the library.
    if (buttonIndex == sheet.cancelButtonIndex()) return;
    if (buttonIndex == 0) addCarema();
    if (buttonIndex == 1) openPicLibrary();
}

void UUInputFunctionView::presentPicker(pf::UIImagePickerControllerSourceType source) {
    auto vc = superVC();
    if (!vc) return;
    auto picker = std::make_shared<pf::UIImagePickerController>();
    picker->setSourceType(source);
    // With editing allowed the picker supplies an edited image, the one that the finish handler
    // looks up.
    picker->setAllowsEditing(true);
    picker->setDelegate(std::weak_ptr<pf::UIImagePickerControllerDelegate>(self<UUInputFunctionView>()));
    vc->presentViewController(picker, false);
}

void UUInputFunctionView::addCarema() {
    if (pf::UIImagePickerController::isSourceTypeAvailable(pf::UIImagePickerControllerSourceType::Camera)) {
        presentPicker(pf::UIImagePickerControllerSourceType::Camera);
        return;
    }
    // The alert has no delegate, since there is nothing to do after it closes.
    auto alert = std::make_shared<pf::UIAlertView>("Tip", "Your device don't have camera",
                                                   std::weak_ptr<pf::UIAlertViewDelegate>(), "Sure");
    alert->show();
}

void UUInputFunctionView::openPicLibrary() {
    if (pf::UIImagePickerController::isSourceTypeAvailable(pf::UIImagePickerControllerSourceType::PhotoLibrary))
        presentPicker(pf::UIImagePickerControllerSourceType::PhotoLibrary);
}

void UUInputFunctionView::imagePickerControllerDidFinishPickingMediaWithInfo(pf::UIImagePickerController&,
                                                                             const pf::Dict& info) {
    const pf::Value* edited = info.find(pf::UIImagePickerControllerEditedImage);
    // Without an edited image this stays null and goes to the delegate as null.
    auto image = edited ? edited->objectAs<pf::UIImage>() : nullptr;
    auto vc = superVC();
    if (!vc) return;
    std::weak_ptr<UUInputFunctionView> weak = self<UUInputFunctionView>();
    // The delegate hears of the picture after the picker has closed, so it can show a screen of
    // its own. If the bar goes away meanwhile, the picture is dropped.
    vc->dismissViewControllerAnimated(true, [weak, image] {
        auto bar = weak.lock();
        if (!bar) return;
        if (auto d = bar->delegate()) d->UUInputFunctionViewSendPicture(bar.get(), image);
    });
}

void UUInputFunctionView::imagePickerControllerDidCancel(pf::UIImagePickerController&) {
    if (auto vc = superVC()) vc->dismissViewControllerAnimated(true);
}

void UUInputFunctionView::keyboardWillShow(const pf::NSNotification& notification) {
    // Takes just the height from the keyboard's final frame. With a screen of 800, a keyboard of
    // 300 and a bar of 40, the bar moves to y = 800 - 300 - 40 - 64 = 396.
    const pf::CGFloat keyboard =
        pf::rectFromValue(notification.userInfo[pf::UIKeyboardFrameEndUserInfoKey]).size.height;
    const pf::CGSize screen = screenBounds().size;
    const pf::CGFloat h = frame().size.height;
    auto keep = self<UUInputFunctionView>();
    UIView::animateWithDuration(
        0.35, [=] { keep->setFrame(CGRectMake(0, screen.height - keyboard - h - kNavigationArea, screen.width, h)); });
}

void UUInputFunctionView::textViewDidEndEditing() {
    const pf::CGSize screen = screenBounds().size;
    const pf::CGFloat h = frame().size.height;
    // The animation holds the bar itself, so the frame can be set even if other owners let go. On
    // the same screen without the keyboard y is 800 - 40 - 64 = 696.
    auto keep = self<UUInputFunctionView>();
    UIView::animateWithDuration(
        0.35, [=] { keep->setFrame(CGRectMake(0, screen.height - h - kNavigationArea, screen.width, h)); });
}

}  // namespace qv
