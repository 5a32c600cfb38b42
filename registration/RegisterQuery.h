// "挂号查询": the registrations of the patient between two picked dates
// (20206; all of them when the screen loads) and their withdrawal with
// refund (20207) from a row's sheet. The dates come from the shared date
// range ("开始日期"/"结束日期", "请选择日期" until both are picked). After
// a withdrawal, and after one whose answer was lost, the list shown is read
// again, so its row shows the state the hospital holds.
#pragma once

#include <memory>
#include <utility>

#include "core/OneTap.h"
#include "platform/ui/UIKit.h"
#include "registration/HospitalRecordScreens.h"

namespace qv {

class RegisterQuery : public pf::UIViewController,
                      public pf::UITableViewDataSource,
                      public pf::UITableViewDelegate,
                      public pf::UIActionSheetDelegate {
    PF_CLASS(RegisterQuery, pf::UIViewController)
public:
    static constexpr pf::CGFloat kRowHeight = 127;

    void loadView() override;
    void viewDidLoad() override;
    void queryClicked();
    void getRegisterInfoList(const pf::Value& startTime, const pf::Value& endTime);
    void backAction();

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView& tableView,
                                                  const pf::NSIndexPath& indexPath) override;
    void actionSheetClickedButtonAtIndex(pf::UIActionSheet& sheet, std::int64_t buttonIndex) override;

private:
    // The list of the dates shown, read again without an overlay.
    void reread();

    pf::Value registerList_ = pf::Value::array();
    std::pair<pf::Value, pf::Value> shownDates_;
    pf::Value currentDic_;
    std::shared_ptr<pf::UITableView> registerTableView_;
    OneTap withdrawTap_;  // the sheet's 退号
    std::unique_ptr<DateSearchBar> bar_;
};

}  // namespace qv
