// "填写图文咨询": a question to one doctor in writing, with pictures, as a
// picture-and-text consultation (typeCode "1", the doctor's tuwen option) or
// at the free clinic ("5", yizhen). The patient is the user or a family
// member; the question is typed or dictated; pictures from the camera or the
// library are uploaded one by one under the form's business id and deleted
// with the server's consent. "提交订单" sends the order and opens the order
// screen.
//
// The form holds its views by reference: the grid numbers its badges from
// 10000 up, so view tags cannot tell the form's views from the grid's.
// A deletion carries its picture record in the request's object, so
// answers in any order remove the right pictures; the order is not sent
// again while one is on its way; dictation appends what is recognised to
// the text held when it started.
//
// The video form is built on this one: it lays out its own rows and fills
// its own order through the protected hooks below.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "consult/ConsultOrder.h"
#include "core/AllMethodDelegate.h"
#include "platform/media/UIImagePickerController.h"
#include "platform/sdk/RecognizerDialog.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/kit/RichTextLabel.h"
#include "widgets/CNImageCollectionView.h"
#include "widgets/ConsultPictures.h"

namespace qv {

class QVKPictureAdviceViewController : public pf::UIViewController,
                                       public pf::UITableViewDataSource,
                                       public pf::UITableViewDelegate,
                                       public pf::UITextViewDelegate,
                                       public ConsultPicturePicking,
                                       public pf::RecognizerDialogDelegate,
                                       public AFOperationObjectDelegate {
    PF_CLASS(QVKPictureAdviceViewController, pf::UIViewController)
public:
    enum Tag : long { kUpload = 1, kDelete = 2, kAccount = 3, kOrder = 4 };

    QVKPictureAdviceViewController() : ConsultPicturePicking(kUpload) {}

    const pf::Value& doctorDic() const { return doctorDic_; }
    void setDoctorDic(pf::Value v) { doctorDic_ = std::move(v); }
    const std::string& typeCode() const { return typeCode_; }
    void setTypeCode(std::string v) { typeCode_ = std::move(v); }
    void setValueForKey(const pf::Value& value, const std::string& key) override;

    void viewDidLoad() override;

    // The service option of the form's type: tuwen for "1", else yizhen.
    pf::Value serviceOption() const;

    const std::shared_ptr<pf::UITableView>& tableView() const { return tableView_; }

    void startVoiceInput();
    void submit();

    std::int64_t numberOfSectionsInTableView(pf::UITableView&) override { return 3; }
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& indexPath) override {
        return pf::formRowKey(indexPath);
    }
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) override { return 0; }
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t section) override {
        return section == 0 ? 5 : 0;
    }
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

    bool textViewShouldBeginEditing(pf::UITextView& textView) override;
    bool textViewShouldEndEditing(pf::UITextView& textView) override;
    void onResultIsLast(const std::string& piece, bool isLast) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

protected:
    using RowKey = std::pair<std::int64_t, std::int64_t>;
    // The rows built once at load and kept; the others are built each
    // time they are shown.
    virtual std::vector<RowKey> keptRows() const { return {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}; }
    virtual std::shared_ptr<pf::UITableViewCell> buildCell(const pf::NSIndexPath& ip);
    virtual RowKey patientRow() const { return {1, 0}; }
    // The order's values for the question; the type handed to the order
    // screen.
    virtual ConsultOrderInput orderInput(const std::string& question) const;
    virtual std::string adviceType() const { return typeCode_; }

    std::shared_ptr<pf::UITableViewCell> doctorCell();
    std::shared_ptr<pf::UITableViewCell> patientCell();
    std::shared_ptr<pf::UITableViewCell> questionCell(const std::string& placeholder, bool endEditingForPictures);
    std::shared_ptr<pf::UITableViewCell> submitCell(const std::string& tips);
    void updatePlaceholder();
    void deletePicture(std::int64_t index);

    pf::Value doctorDic_;
    std::string typeCode_ = "1";
    pf::Value imageArr_ = pf::Value::array();
    pf::Value paintDic_;
    std::string currentUserId_;
    std::string resultText_;
    std::string dictationBase_;

    std::shared_ptr<pf::UITableView> tableView_;
    std::map<RowKey, std::shared_ptr<pf::UITableViewCell>> cells_;
    std::shared_ptr<pf::UITextView> questionView_;
    std::shared_ptr<pf::UILabel> placeHoldLabel_;
    std::shared_ptr<pf::UILabel> patientLabel_;
    std::shared_ptr<pf::UILabel> priceLabel_;
    std::shared_ptr<CNImageCollectionView> imageCV_;
    std::shared_ptr<pf::UIButton> pictureButton_;
    std::shared_ptr<pf::UIButton> voiceButton_;
    std::shared_ptr<pf::UIButton> submitButton_;
    std::shared_ptr<pf::RecognizerDialog> recognizerDialog_;
    ConsultOrderSender orderSender_;
};

}  // namespace qv
