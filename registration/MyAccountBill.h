// "费  用": the current card's outpatient visits at the chosen hospital, still
// to pay (section 0, payment flag "B") and paid (section 1, "P"), both
// loaded at every appearance. A visit opens QVKPayDetail: its bill with the
// pay button, or its paid items. The date search and the switch's first
// choice put the bill items of a date range (20605) in section 1 instead;
// those rows show the item itself and open nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/UIKit.h"
#include "registration/DateRangePicker.h"

namespace qv {

class MyAccountBill : public pf::UIViewController, public pf::UITableViewDataSource, public pf::UITableViewDelegate {
    PF_CLASS(MyAccountBill, pf::UIViewController)
public:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void getPayListWithDate(bool withDates, const pf::Value& startDate, const pf::Value& endDate,
                            const std::string& payFlag);
    void getBIllList(const pf::Value& startTime, const pf::Value& endTime);
    void queryClicked();
    void segValChanged(pf::UISegmentedControl& control);
    void backAction();
    void cellBtnClicked(const pf::UIButton& button);

    // The markup of a row: a visit, or a bill item.
    static std::string visitMarkup(const pf::Value& visit);
    static std::string billItemMarkup(const pf::Value& item);

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    // A visit is known by its admId; a bill item opens nothing.
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView& tableView,
                                                  const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    void loaded(bool answered);

    pf::Value recordAt(const pf::NSIndexPath& indexPath) const;
    void openVisit(const pf::NSIndexPath& indexPath);
    // Lays the row out in the cell (fresh or reused); answers its height.
    pf::CGFloat layOut(pf::UITableViewCell& cell, const pf::NSIndexPath& indexPath);

    pf::Value arrToPay_ = pf::Value::array(), arrDidPay_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> billTableView_;
    std::shared_ptr<pf::UISegmentedControl> segment_;
    std::shared_ptr<pf::UIButton> queryButton_;
    std::unique_ptr<DateRangePicker> dates_;
    std::shared_ptr<pf::UILabel> emptyLabel_;
};

}  // namespace qv
