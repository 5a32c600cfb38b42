// The clinic-time chooser "选择门诊时间": the doctor summary row, then the
// doctor's clinic times (date, time of day, kind, place). A tap on a time
// posts "appoint_time_Noti" (object: the chooser) with its `schedule_date`,
// `schedule_time`, `schedule_place` and `sid` (a missing value as the empty
// text) and pops the chooser.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"

namespace qv {

inline constexpr const char* kAppointTimeNotification = "appoint_time_Noti";

class QVKAppointTimeCtrl : public KeyedProperties<QVKAppointTimeCtrl, pf::UIViewController>,
                           public pf::UITableViewDataSource,
                           public pf::UITableViewDelegate,
                           public AFOperationObjectDelegate {
    PF_CLASS(QVKAppointTimeCtrl, pf::UIViewController)
public:
    void setCurItemDic(pf::Value record) { dicItem_ = std::move(record); }
    // Set by name: curItemDic.
    static const PropertyTable<QVKAppointTimeCtrl>& propertyTable();
    void viewDidLoad() override;

    // "普通门诊" ... "夜间会诊" for the codes "0" to "5", else "其他门诊".
    static std::string kindName(const pf::Value& code);

    std::int64_t numberOfSectionsInTableView(pf::UITableView&) override { return 2; }
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) override {
        return ip.section == 0 ? 66 : 38;
    }
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) override { return 10; }
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) override { return 0.1; }
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    enum Tag : long { kTimes = 1 };
    pf::Value dicItem_;
    pf::Value appointArry_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> myTableView_;
};

}  // namespace qv
