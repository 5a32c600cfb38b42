// What the two consultation threads share: a conversation with the doctor
// about one order, drawn with the chat kit. The order's attachments and then
// its replies are loaded when the screen is built and every 10 seconds
// after, each load ending in a full rebuild of the bubbles; the user sends
// texts, pictures and voice (files are uploaded under the order number, then
// posted as a reply).
//
// Where it differs from the phone: the poll timer holds the screen weakly
// and stops once the screen has left its navigation stack; a tick while a
// poll is on its way is skipped; bubbles still being sent survive a rebuild
// until their post is answered (or their upload failed); an empty reply list
// rebuilds the attachments only and keeps strip, counters and button; an
// empty text is not sent; an upload answer without files takes its bubble
// out, voice included; one whose file has no address (read under
// "uploadAttachmentUrl" or "fileUrl") says "上传失败" and keeps its bubble,
// marked as failed, through rebuilds; "获取内容失败" is shown once while the
// attachment request keeps failing, again only after a success. A reply
// whose answer was lost may have been saved (and a question used up): it is
// said as not known, never as failed; its bubble stays with the mark "?"
// and the thread is read again, and once a read shows the reply its
// record stands for the bubble. The same text sent again meanwhile waits
// for that read and goes only if the first is not there. A poll
// scrolls to the end only for a person who had read to the end: one that
// brings nothing new leaves the table as it is, one that brings new
// messages keeps the topmost row in view where it was.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/AllMethod.h"
#include "core/AllMethodDelegate.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/kit/RichTextLabel.h"
#include "widgets/KQTCustomKeyBoard.h"
#include "widgets/UUInputFunctionView.h"
#include "widgets/UUMessageCell.h"
#include "widgets/UUMessageFrame.h"

namespace qv {

class ReplyThreadController : public pf::UIViewController,
                              public pf::UITableViewDataSource,
                              public pf::UITableViewDelegate,
                              public UUInputFunctionViewDelegate,
                              public UUMessageCellDelegate,
                              public KQTCustomKeyBoardDelegate,
                              public AFOperationObjectDelegate {
    PF_CLASS(ReplyThreadController, pf::UIViewController)
public:
    enum Tag : long { kThread = 1, kPicture = 2, kReply = 3, kVoice = AllMethod::kVoiceUploadTag, kAttachments = 13 };
    static constexpr double kPollInterval = 10.0;

    ~ReplyThreadController() override;

    void setOrderNo(std::string v) { orderNo_ = std::move(v); }
    void setEvalute_status(std::string v) { evaluteStatus_ = std::move(v); }
    void setStatusDesc(std::string v) { statusDesc_ = std::move(v); }
    const std::string& orderNo() const { return orderNo_; }
    const std::string& evalute_status() const { return evaluteStatus_; }
    const std::string& statusDesc() const { return statusDesc_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void loadAttachList();
    void loadReplyData();
    void timerAction();
    void tableViewScrollToBottom();
    void evaButtonAction();
    void clickBack();
    void rightNavItemAction();

    const std::shared_ptr<pf::UITableView>& chatTableView() const { return chatTableView_; }

    // Table.
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

    // Input bar, text bar.
    void UUInputFunctionViewSendMessage(UUInputFunctionView* bar, const std::string& message) override;
    void UUInputFunctionViewSendPicture(UUInputFunctionView* bar, const std::shared_ptr<pf::UIImage>& image) override;
    void UUInputFunctionViewSendVoice(UUInputFunctionView* bar, const pf::Bytes& voice, std::int64_t second) override;
    void TextViewBecomeFirstRespose(const pf::Value& sender) override;
    void sendButtonClick(KQTCustomKeyBoard& keyBoard) override;
    void keyBoardFrameChanged(KQTCustomKeyBoard& keyBoard) override;

    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

protected:
    // The keys of a reply record and the thread's own requests.
    struct RecordKeys {
        const char* content;
        const char* attachment;
        const char* from;
        const char* date;
    };
    virtual RecordKeys recordKeys() const = 0;
    virtual std::string threadAddress() const = 0;
    virtual std::string replyAddress() const = 0;
    virtual pf::Value replyBody(const std::string& content, const std::string& attachmentUrl) const = 0;
    // Stores what the thread answer and its first record tell.
    virtual void storeThreadAnswer(const pf::Value& data, const pf::Value& first) = 0;
    // The strip's rich text (before "<null>" is removed) and its price text.
    virtual std::string stripMarkup() const = 0;
    virtual std::string stripPrice() const = 0;
    // The strip's right part: the currency label and the price label.
    virtual void buildStripRight(pf::UIView& strip) = 0;
    // Called after every rebuild that had a first record.
    virtual void threadRebuilt() {}
    // Builds what lies over the input bar (the bottom button), if any.
    virtual void buildBottom() {}
    // Whether a failed attachment request alerts "获取内容失败" (else the
    // overlay shows "获取数据失败").
    virtual bool alertsFailedAttachments() const = 0;

    // The rebuild from a successful thread answer's data.
    void rebuildFrom(const pf::Value& data);
    // Shows the rebuilt bubbles in place of those shown before.
    void showRebuilt(const std::vector<std::shared_ptr<UUMessageFrame>>& shown);
    // Whether the list shows its end.
    bool readToTheEnd() const;
    void updateDoctorDetail();
    std::shared_ptr<UUMessageFrame> getSpecifiedItem(const pf::Value& record);
    void createCellContent(const pf::Value& replyList);
    void addSendSpecifiedItem(const pf::Value& dict);
    void sendText(const std::string& text, long type, const std::shared_ptr<UUMessageFrame>& frame);
    void keyboardChange(const pf::NSNotification& notification, bool showing);
    void layoutTable();
    void takeOut(const std::shared_ptr<UUMessageFrame>& frame);
    // A file whose upload answer names no address: said, and its bubble
    // stays with the failure mark.
    void markFailed(const std::shared_ptr<UUMessageFrame>& frame);
    void finishSending(const std::shared_ptr<UUMessageFrame>& frame);
    // A reply on its way: its bubble, its text or its file's address, and
    // how many records of the same the thread held when it went.
    struct Reply {
        std::shared_ptr<UUMessageFrame> frame;
        std::string content, attachment;
        std::size_t before = 0;
    };
    std::size_t sameRecords(const pf::Value& replies, const Reply& reply) const;
    // A reply whose answer never came (or was not the server's word): said
    // as not known, its bubble kept with the mark "?", the thread read again.
    void replyLost(const std::optional<Reply>& reply, const std::shared_ptr<UUMessageFrame>& frame);
    void readThreadAgain();
    // What a thread read tells of the lost replies and the texts waiting
    // for it.
    void settleLostReplies(const pf::Value& replies);
    void attachmentsFailed();
    bool onNavigationStack() const;
    // The local time now, "yyyy-MM-dd HH:mm:ss".
    static std::string localNowText();

    std::string orderNo_, evaluteStatus_, statusDesc_;
    std::vector<std::shared_ptr<UUMessageFrame>> chatArray_;
    std::vector<std::shared_ptr<UUMessageFrame>> sending_;
    pf::Value attachArray_ = pf::Value::array();
    pf::Value dicFirstMsg_;
    std::string doctorHeaderUrl_, doctorName_, titleName_, desc_sub_, hospitalName_, doctorId_, orderId_, status_,
        isEvaluate_, dateString_;
    long leftTimes_ = 0;
    std::optional<std::string> previousTime_;
    std::shared_ptr<pf::NSTimer> timer_;
    bool pollInFlight_ = false;
    // A read asked while a poll was out: once the poll is answered.
    bool readAgain_ = false;
    std::vector<Reply> out_, lost_, waiting_;
    // The replies of the last thread read.
    pf::Value readReplies_ = pf::Value::array();
    bool attachFailureShown_ = false;
    pf::CGFloat bottomConstraint_ = 50;
    bool keyboardShown_ = false;

    std::shared_ptr<pf::UIView> topView_;
    std::shared_ptr<pf::UIImageView> photo_;
    std::shared_ptr<pf::RichTextLabel> stripLabel_;
    std::shared_ptr<pf::UILabel> priceLabel_;
    std::shared_ptr<pf::UITableView> chatTableView_;
    std::shared_ptr<UUInputFunctionView> inputBar_;

private:
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

}  // namespace qv
