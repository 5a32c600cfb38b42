// "快咨询": a question put to a department rather than to a doctor. The
// patient is the first family member, or the one picked in the chooser
// ("resfreshDetail_Noti") until a member is deleted ("resfreshDelete_Noti");
// the department comes from the department chooser ("totalsNotification",
// "全科" until one is chosen); the question is typed or dictated, kept in
// the user default `ziXun` when editing ends; pictures are uploaded under
// the screen's business id. "提交" posts the question to quickOrder/save
// and returns to the root.
//
// The body is written with the exact spacing and member order the server
// reads, each value escaped as a JSON string. An upload or delete answer
// that is not a success shows its message and changes nothing; a deletion
// carries its picture record, so answers in any order remove the right
// picture; "提交" does nothing while its request is on its way; dictation
// appends what is recognised to the text held when it started; the chosen
// department's value is sent as `dept`.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/AllMethodDelegate.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/media/UIImagePickerController.h"
#include "platform/sdk/RecognizerDialog.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/kit/RichTextLabel.h"
#include "widgets/CNImageCollectionView.h"
#include "widgets/ConsultPictures.h"

namespace qv {

class QVKQuickAskViewController : public pf::UIViewController,
                                  public pf::UITableViewDataSource,
                                  public pf::UITableViewDelegate,
                                  public pf::UITextViewDelegate,
                                  public ConsultPicturePicking,
                                  public pf::RecognizerDialogDelegate,
                                  public AFOperationObjectDelegate {
    PF_CLASS(QVKQuickAskViewController, pf::UIViewController)
public:
    enum Tag : long { kFamily = 1, kUpload = 2, kDelete = 3, kSave = 4 };

    QVKQuickAskViewController() : ConsultPicturePicking(kUpload) {}

    ~QVKQuickAskViewController() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The question body, as it is sent.
    std::string questionBody() const;
    void rightButtonAction();
    void startVoiceInput();


    std::int64_t numberOfSectionsInTableView(pf::UITableView&) override { return 2; }
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) override {
        return section == 0 ? 2 : 1;
    }
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView&,
                                                                        const pf::NSIndexPath& ip) override;
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) override {
        return pf::formRowKey(ip);
    }
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) override {
        return ip.section == 0 ? 40 : 200;
    }
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) override { return 5.5; }
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) override { return 0.1; }
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& ip) override;

    bool textViewShouldBeginEditing(pf::UITextView& textView) override;
    bool textViewShouldChangeTextInRange(pf::UITextView& textView, pf::NSRange range,
                                         const std::string& replacement) override;
    void textViewDidEndEditing(pf::UITextView& textView) override;
    void onResultIsLast(const std::string& piece, bool isLast) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void requestFamily();
    std::shared_ptr<pf::UITableViewCell> patientCell();
    std::shared_ptr<pf::UITableViewCell> departmentCell();
    std::shared_ptr<pf::UITableViewCell> questionCell();
    void showHint(bool shown);

    pf::Value contactPerArry_ = pf::Value::array();
    pf::Value contactDic_;
    bool initCome_ = true;
    bool firstSure_ = false;
    std::string patientId_, question_, dept_;
    std::optional<std::string> desc_;
    pf::Value imageArr_ = pf::Value::array();
    std::string resultText_, dictationBase_;

    std::shared_ptr<pf::UITableView> tableView_;
    std::shared_ptr<pf::UITableViewCell> questionCell_;
    std::shared_ptr<pf::UITextView> questionView_;
    std::shared_ptr<pf::RichTextLabel> hintLabel_;
    std::shared_ptr<pf::UILabel> patientNameLabel_;
    std::shared_ptr<pf::RichTextLabel> patientDetailLabel_;
    std::shared_ptr<pf::UILabel> departmentLabel_;
    std::shared_ptr<CNImageCollectionView> imageCV_;
    std::shared_ptr<pf::UIButton> voiceButton_, pictureButton_, submitButton_;
    std::shared_ptr<pf::RecognizerDialog> recognizerDialog_;
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

}  // namespace qv
