// "挂号记录": for the current card at the chosen hospital, the numbers
// locked and not paid (20709), the registrations (20206) and the
// appointments (20209) in one table. A locked number is paid through Alipay
// (20224, then the payment), a registration in state "A" refunded (20207),
// an appointment in state "I" cancelled (20210); after each only the list
// concerned is fetched again. A part whose load gave no records (no answer,
// one cut or that cannot be read, a refusal) while it has none to show says
// so in its place (core/ListAnswer.h's note, one row), and a tap on it loads
// that part again.
#pragma once

#include <memory>
#include <string>

#include "core/OneTap.h"
#include "platform/ui/UIKit.h"
#include "registration/HospitalCall.h"
#include "registration/QVKOrderDetailViewController.h"

namespace qv {

class QVKSearchRegViewController : public pf::UIViewController,
                                   public pf::UITableViewDataSource,
                                   public pf::UITableViewDelegate,
                                   public pf::UIAlertViewDelegate,
                                   public QVKOrderDetailViewControllerDelegate {
    PF_CLASS(QVKSearchRegViewController, pf::UIViewController)
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void getLockList();
    void getRegList();
    void getAppointMentList();
    void reloadPart(std::int64_t section);
    // Whether the part (0 locked numbers, 1 registrations, 2 appointments)
    // shows the note that it could not be read.
    bool partUnread(std::int64_t section) const { return unread_[section]; }
    void gotoPay(std::int64_t row);
    void backPay(std::int64_t row);
    void backApp(std::int64_t row);
    void cancelRegist();
    void cancelAppointment();
    void getPayInfoWithFee(const pf::Value& fee);
    void payWithPayMode(const pf::Value& mode);

    // The row's rich text.
    std::string rowMarkup(const pf::Value& record, std::int64_t section) const;

    void alertViewClickedButtonAtIndex(pf::UIAlertView& alert, std::int64_t buttonIndex) override;
    void backPayEvent(const pf::Value& record) override;
    void backAppEvent(const pf::Value& record) override;
    void gotoPayEvent(const pf::Value& record) override;

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView& tableView,
                                                  const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    pf::Value& listOf(std::int64_t section);
    // Loads one part: its records; after a failure the records shown stay,
    // and a part with none says so. Then the table reloaded.
    void load(HospitalCall call, std::int64_t section);
    // The part's load failed with no records to show: its note row stands
    // in its place.
    bool unread_[3] = {false, false, false};
    void ask(const std::string& message, bool isApp);

    pf::Value lockArrList_ = pf::Value::array();
    pf::Value regArrList_ = pf::Value::array();
    pf::Value appArrList_ = pf::Value::array();
    pf::Value dicCurrentSelect_, dicOrder_;
    bool isApp_ = false;
    std::string hospitalName_;
    std::shared_ptr<pf::UITableView> myTableView_;
    OneTap changeTap_;  // the rows' 退款, 取消预约, 去支付: one at a time
};

}  // namespace qv
