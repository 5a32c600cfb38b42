// "填写视频咨询": a video consultation with one doctor (typeCode "3"), built
// on the picture-and-text form (patient, question, pictures, dictation, the
// order and its answers). Its own rows: the fee of the chosen videozx
// option with the price sheet, the agreed day and time range edited by a
// date picker under a toolbar ("取消" 20001, "完成" 20002) through the links
// a (start), b (end) and c (day) of the time row, and the number to call
// from the call-back number screen.
//
// The default day is the day of the default start time, one hour from the
// moment the time row is first built (opened at 23:30: tomorrow, 00:30 to
// 01:30). The fee, time and number rows are rebuilt on each reload from
// the form's state; the other rows are kept.
#pragma once

#include "consult/QVKPhoneNumberController.h"
#include "consult/QVKPictureAdviceViewController.h"
#include "platform/ui/UIToolbar.h"

namespace qv {

class ConsultPriceSheet;

class QVKVideoAdviceViewController : public QVKPictureAdviceViewController,
                                     public pf::RichTextLabelDelegate,
                                     public PhoneNumberDelegate {
    PF_CLASS(QVKVideoAdviceViewController, QVKPictureAdviceViewController)
public:
    enum ItemTag : long { kCancelItem = 20001, kDoneItem = 20002 };

    void viewDidLoad() override;

    std::int64_t currentIndex() const;

    void itemClicked(const pf::UIBarButtonItem& item);
    void richTextLabelDidSelectLinkWithURL(pf::RichTextLabel& label, const std::string& url) override;
    void inputPhoneNumber(const std::string& number) override;

    std::int64_t numberOfSectionsInTableView(pf::UITableView& t) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& t, std::int64_t section) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& t, const pf::NSIndexPath& ip) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& t, std::int64_t section) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView& t, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& ip) override;

protected:
    std::vector<RowKey> keptRows() const override { return {{0, 0}, {2, 0}, {2, 1}, {4, 0}}; }
    std::shared_ptr<pf::UITableViewCell> buildCell(const pf::NSIndexPath& ip) override;
    RowKey patientRow() const override { return {2, 0}; }
    ConsultOrderInput orderInput(const std::string& question) const override;
    std::string adviceType() const override { return "3"; }

private:
    pf::Value videoOption() const;
    std::shared_ptr<pf::UITableViewCell> timeCell();
    std::shared_ptr<pf::UITableViewCell> numberCell();
    void showPicker(pf::UIDatePickerMode mode, int flag);
    void hidePicker();

    std::string selectDate_, startTime_, endTime_;
    int dateFlag_ = 0;
    std::string callBackNumber_;
    std::shared_ptr<ConsultPriceSheet> priceSheet_;
    std::shared_ptr<pf::UIDatePicker> datePicker_;
    std::shared_ptr<pf::UIToolbar> pickerToolBar_;
    std::shared_ptr<pf::RichTextLabel> timeLabel_;
    std::shared_ptr<pf::UILabel> numberLabel_;
};

}  // namespace qv
