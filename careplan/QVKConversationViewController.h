// The follow-up conversation with the doctor who follows the patient's care
// plan: the thread of replies kept by the care-plan server (newest at the
// bottom), the input bar and the attachment menu below it. Pictures are
// uploaded under one attachment id (fileId) until a reply is accepted; a
// voice recording is converted to MP3, uploaded and sent at once (see
// ConversationVoice.h); voices play in the thread, pictures open in a viewer.
//
// The layout constraint that places the bar area is verticalSpace(): 0 shows
// the menu, -110 hides it below the screen's edge, K - 110 puts the bar on a
// keyboard K high.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "core/OneTap.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AVAudioPlayer.h"
#include "platform/media/UIImagePickerController.h"
#include "platform/ui/UIKit.h"

namespace qv {

class FFCircularProgressView;
class VoiceRecordingOverlay;

class QVKConversationViewController : public KeyedProperties<QVKConversationViewController, pf::UIViewController>,
                                      public pf::UITableViewDataSource,
                                      public pf::UITableViewDelegate,
                                      public pf::UITextFieldDelegate,
                                      public pf::UIImagePickerControllerDelegate,
                                      public pf::AVAudioPlayerDelegate,
                                      public AFOperationDelegate {
    PF_CLASS(QVKConversationViewController, pf::UIViewController)
public:
    ~QVKConversationViewController() override;
    // userId, doctorId, createId, titleName and userType, set by name by the
    // message centre.
    static const PropertyTable<QVKConversationViewController>& propertyTable();

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void getReplyList();
    void sendReply();
    void sendAction();
    void showBottomMenu();
    void keyboardWillShow(const pf::Value& userInfo);
    void keyboardWillHide(const pf::Value& userInfo);

    // Attachments.
    void buttonsOnPressed(std::int64_t tag);
    void recordVoice();
    // Converts the recording at path to MP3 beside it and, when that
    // succeeded, uploads it (tag 12).
    void toMp3WithPath(const std::string& path);
    void playVoice(const std::shared_ptr<pf::UIButton>& button);
    void updatePlayProgress();
    void touchImage(const std::shared_ptr<pf::UIImageView>& pictureView);
    void dismissImage();

    // The height of a reply's row.
    static pf::CGFloat rowHeightForReply(const pf::Value& reply);

    const std::shared_ptr<pf::AVAudioPlayer>& player() const { return player_; }

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void scrollViewWillBeginDragging(pf::UIScrollView& scrollView) override;
    void scrollViewDidScroll(pf::UIScrollView& scrollView) override;
    bool textFieldShouldReturn(pf::UITextField& field) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(pf::UIImagePickerController& picker,
                                                            const pf::Dict& info) override;
    void imagePickerControllerDidCancel(pf::UIImagePickerController& picker) override;
    void afOperation(pf::HTTPRequestOperation& operation, const std::string& data, long tag) override;

private:
    void ensureFileId();
    void uploadPicture(const std::shared_ptr<pf::UIImage>& image);
    void applyVerticalSpace();
    void fillRow(pf::UITableViewCell& cell, const pf::Value& reply);
    void playData(const pf::Bytes& bytes, const std::string& url, const std::shared_ptr<FFCircularProgressView>& ring);

    pf::Value userId_, doctorId_, createId_, titleName_, userType_;
    pf::Value replyListArray_ = pf::Value::array();
    std::string faceUrlString_, fileId_;
    bool firstLaunched_ = false, showBottomMenu_ = false;
    pf::CGRect keyboardRect_{};
    double animateDuration_ = 0.25, offset_ = 0, verticalSpace_ = -110;
    long lastContentOffset_ = 0;

    std::shared_ptr<pf::UITableView> mainTableView_;
    std::shared_ptr<pf::UIView> bottomView_;
    std::shared_ptr<pf::UITextField> inputTextField_;
    std::shared_ptr<pf::UIButton> sendButton_, addFileButton_, photoButton_, albumButton_, voiceButton_;
    OneTap sendTap_;  // the send button and the keyboard's return key

    std::shared_ptr<VoiceRecordingOverlay> overlay_;
    std::shared_ptr<void> overlayReceiver_;
    std::shared_ptr<pf::AVAudioPlayer> player_;
    std::string playingUrl_;
    std::shared_ptr<FFCircularProgressView> curProgress_;
    std::shared_ptr<pf::NSTimer> timerPlay_;
    std::shared_ptr<pf::UIView> viewerBackground_;
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

}  // namespace qv
