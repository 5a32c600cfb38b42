// "详情": one record of the registration records (a locked number, a
// registration or an appointment) as a card, with the one action its kind
// allows. It sends nothing itself: it confirms a refund or a cancellation,
// tells its delegate with the record and goes back.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKOrderDetailViewControllerDelegate {
public:
    virtual ~QVKOrderDetailViewControllerDelegate() = default;
    virtual void backPayEvent(const pf::Value& record) {}
    virtual void backAppEvent(const pf::Value& record) {}
    virtual void gotoPayEvent(const pf::Value& record) {}
};

class QVKOrderDetailViewController : public pf::UIViewController, public pf::UIAlertViewDelegate {
    PF_CLASS(QVKOrderDetailViewController, pf::UIViewController)
public:
    void setDicData(pf::Value record) { dicData_ = std::move(record); }
    void setDicFlag(std::int64_t flag) { dicFlag_ = flag; }
    void setDelegate(std::shared_ptr<QVKOrderDetailViewControllerDelegate> d) { delegate_ = std::move(d); }

    // "%@ %@ %@" of admitDate, sessionName, admitTimeRange, or "暂无就诊时间".
    static std::string visitTime(const pf::Value& record);

    void viewDidLoad() override;
    void gotoPay();
    void backPay();
    void backApp();
    void alertViewClickedButtonAtIndex(pf::UIAlertView& alert, std::int64_t buttonIndex) override;

private:
    // The action button's title and state: a payment being confirmed is
    // said, not offered.
    void showAction();
    void close();

    pf::Value dicData_;
    std::int64_t dicFlag_ = 0;
    bool isApp_ = false;
    std::shared_ptr<QVKOrderDetailViewControllerDelegate> delegate_;
    std::shared_ptr<pf::UITableView> myTableView_;
    std::shared_ptr<pf::UIButton> actionButton_;
};

}  // namespace qv
