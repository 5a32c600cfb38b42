// The 40-point bar at the bottom of a chat screen, in three equal parts: a
// text button that asks the screen for its text entry, a hold-to-talk
// button that records up to 60 seconds of voice as MP3, and a picture
// button that offers the camera or the photo library. It rises above the
// keyboard while the keyboard shows (in a screen whose view starts 64
// points below the top).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/UIImagePickerController.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "widgets/Mp3Recorder.h"
#include "widgets/UUInputFunctionViewDelegate.h"

namespace qv {

class UUInputFunctionView : public pf::UIView,
                            public Mp3RecorderDelegate,
                            public pf::UIActionSheetDelegate,
                            public pf::UIImagePickerControllerDelegate {
    PF_CLASS(UUInputFunctionView, pf::UIView)
public:
    static std::shared_ptr<UUInputFunctionView> initWithSuperVC(const std::shared_ptr<pf::UIViewController>& superVC);
    ~UUInputFunctionView() override;

    std::shared_ptr<pf::UIViewController> superVC() const { return superVC_.lock(); }
    std::shared_ptr<UUInputFunctionViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UUInputFunctionViewDelegate> d) { delegate_ = std::move(d); }

    void beginRecordVoice();
    void endRecordVoice();
    void cancelRecordVoice();
    void RemindDragExit();
    void RemindDragEnter();
    void countVoiceTime();

    void endConvertWithData(const pf::Bytes& voiceData) override;
    void failRecord() override;

    void becomeFirst(const pf::Value& sender);
    void sendMessage();
    void actionSheetClickedButtonAtIndex(pf::UIActionSheet& sheet, std::int64_t buttonIndex) override;
    void addCarema();
    void openPicLibrary();
    void imagePickerControllerDidFinishPickingMediaWithInfo(pf::UIImagePickerController& picker,
                                                            const pf::Dict& info) override;
    void imagePickerControllerDidCancel(pf::UIImagePickerController& picker) override;

    void keyboardWillShow(const pf::NSNotification& notification);
    // The keyboard's will-hide handler.
    void textViewDidEndEditing();

    UUInputFunctionView() = default;

private:
    void build();
    void presentPicker(pf::UIImagePickerControllerSourceType source);
    // The talk button takes no touches for a second after a recording.
    void restTalkButton();

    std::shared_ptr<pf::UIButton> btnSendAlert_, btnVoiceRecord_, btnSendMessage_;
    std::weak_ptr<pf::UIViewController> superVC_;
    std::weak_ptr<UUInputFunctionViewDelegate> delegate_;
    std::shared_ptr<Mp3Recorder> MP3_;
    std::int64_t playTime_ = 0;
    std::shared_ptr<pf::NSTimer> playTimer_;
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

}  // namespace qv
