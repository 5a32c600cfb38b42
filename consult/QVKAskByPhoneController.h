// "填写电话咨询": a call-back consultation with one doctor (typeCode "2").
// The user picks a phonezx option on the price sheet, the patient, writes
// or dictates the question and adds pictures in the description row
// (QVKTextFiledCell), may change the number to call; "提交订单" sends the
// order (serviceId as the record holds it) and opens the order screen.
//
// Every answer without `data` is ignored, except the order's, which shows
// "网络异常" like the other forms; an answer that is not a success shows
// its `msg`. "提交订单" does nothing while its order is on its way; the
// speech dialog appends what is recognised to the text held when it
// started.
#pragma once

#include <memory>
#include <string>

#include "consult/ConsultOrder.h"
#include "consult/PhoneFormRows.h"
#include "consult/QVKPhoneNumberController.h"
#include "core/AllMethodDelegate.h"
#include "platform/media/UIImagePickerController.h"
#include "platform/sdk/RecognizerDialog.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIKit.h"
#include "widgets/ConsultPictures.h"

namespace qv {

class ConsultPriceSheet;

class QVKAskByPhoneController : public pf::UIViewController,
                                public pf::UITableViewDataSource,
                                public pf::UITableViewDelegate,
                                public ConsultPicturePicking,
                                public pf::RecognizerDialogDelegate,
                                public TextDelegate,
                                public PhoneNumberDelegate,
                                public AFOperationObjectDelegate {
    PF_CLASS(QVKAskByPhoneController, pf::UIViewController)
public:
    enum Tag : long { kAccount = 1, kOrder = 4, kUpload = 11, kDelete = 12 };

    QVKAskByPhoneController() : ConsultPicturePicking(kUpload, true) {}

    void setDocDictionary(pf::Value v) { docDictionary_ = std::move(v); }
    void setValueForKey(const pf::Value& value, const std::string& key) override;
    void viewDidLoad() override;


    void submitOrder();

    void inputWay(QVKTextFiledCell& cell, const std::shared_ptr<pf::UIButton>& button) override;
    void addImage(QVKTextFiledCell& cell, const std::shared_ptr<pf::UIButton>& button) override;
    void watchPhoto(QVKTextFiledCell& cell, const std::shared_ptr<pf::UIButton>& button) override;
    void deletePhoto(QVKTextFiledCell& cell, const std::shared_ptr<pf::UIButton>& button) override;
    void inputPhoneNumber(const std::string& number) override;

    std::int64_t numberOfSectionsInTableView(pf::UITableView&) override { return 4; }
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) override {
        return section < 2 ? 2 : 1;
    }
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView&,
                                                                        const pf::NSIndexPath& ip) override;
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) override {
        return pf::formRowKey(ip);
    }
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t section) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) override { return 0; }
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& ip) override;

    void onResultIsLast(const std::string& piece, bool isLast) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void chooseOption(std::int64_t index);
    std::shared_ptr<pf::UITableViewCell> valueCell(const std::string& text, const std::string& detail, double lineY);
    std::shared_ptr<pf::UIView> tipsFooter();
    void buildBottomBar();
    void startVoiceInput();

    pf::Value docDictionary_;
    pf::Value array1_ = pf::Value::array();
    std::string detailText_;
    pf::Value saleDict_ = pf::Value::dict();
    std::string phoneNumber_, iller_;
    pf::Value paintDic_;
    pf::Value photoArray_ = pf::Value::array();
    int imageCount_ = 0;
    std::string resultText_, dictationBase_;
    std::string lb_;

    std::shared_ptr<pf::UITableView> tableView_;
    std::shared_ptr<QVKTextFiledCell> textCell_;
    std::shared_ptr<ConsultPriceSheet> priceSheet_;
    std::shared_ptr<pf::UILabel> amountLabel_;
    std::shared_ptr<pf::UIButton> submitButton_;
    std::shared_ptr<pf::RecognizerDialog> recognizerDialog_;
    std::shared_ptr<pf::UIView> photoViewer_;
    ConsultOrderSender orderSender_;
};

}  // namespace qv
