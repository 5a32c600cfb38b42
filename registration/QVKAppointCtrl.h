// "填写预约挂号": a request to a doctor for an appointment, sent to the
// product server: one of the doctor's clinic times and a family member
// (both chosen on screens that answer by notification while the form
// lives), a typed or spoken description and pictures.
//
// The request body is written by the JSON writer, the same keys in the same
// order, so a quote or backslash in the description stays inside its value;
// one fileUuid, made when the form loads, is the business id of every
// upload, so the request links all its pictures.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "core/OneTap.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/media/UIImagePickerController.h"
#include "platform/sdk/RecognizerDialog.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIKit.h"
#include "widgets/CNImageCollectionView.h"

namespace qv {

class QVKAppointCtrl : public KeyedProperties<QVKAppointCtrl, pf::UIViewController>,
                       public pf::UITableViewDataSource,
                       public pf::UITableViewDelegate,
                       public pf::UITextViewDelegate,
                       public pf::UIActionSheetDelegate,
                       public pf::UIImagePickerControllerDelegate,
                       public pf::RecognizerDialogDelegate,
                       public AFOperationObjectDelegate {
    PF_CLASS(QVKAppointCtrl, pf::UIViewController)
public:
    enum Tag : long { kUpload = 1, kDelete = 2, kSave = 3 };
    ~QVKAppointCtrl() override;
    // curItemDic: the doctor's page record.
    static const PropertyTable<QVKAppointCtrl>& propertyTable();

    void viewDidLoad() override;
    void appointTap();
    void leftTap();
    void rightTap();
    void deletePicture(std::int64_t index);

    // The request as it goes out (keys in the order sent).
    pf::Value requestBody() const;

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    bool textViewShouldBeginEditing(pf::UITextView& textView) override;
    bool textViewShouldEndEditing(pf::UITextView& textView) override;
    bool textViewShouldChangeTextInRange(pf::UITextView& textView, pf::NSRange range, const std::string& text) override;
    void actionSheetClickedButtonAtIndex(pf::UIActionSheet& sheet, std::int64_t index) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(pf::UIImagePickerController& picker,
                                                            const pf::Dict& info) override;
    void imagePickerControllerDidCancel(pf::UIImagePickerController& picker) override;
    void onResultIsLast(const std::string& piece, bool isLast) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void updatePlaceholder();
    std::shared_ptr<pf::UITableViewCell> descriptionCell();
    std::shared_ptr<pf::UITableViewCell> sendCell();

    pf::Value dicItem_;
    std::string diease_ = "感冒", dieaseDesc_, doctorId_, hospitalId_, patientId_, visitDate_, visitTime_, sid_,
                fileUuid_;
    std::string nameLab_, timeLab_, resultText_, dictationBase_;
    pf::Value imageArr_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> myTableView_;
    std::shared_ptr<pf::UITextView> txtDesc_;
    std::shared_ptr<pf::UILabel> placeholder_;
    std::shared_ptr<CNImageCollectionView> imageCV_;
    std::shared_ptr<pf::RecognizerDialog> recognizerDialog_;
    OneTap saveTap_;  // 我要预约, its button made anew with its row
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

}  // namespace qv
