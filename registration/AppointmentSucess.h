// "挂号成功": the registration record the hospital system returned for a
// registration of the older flow, in nine rows from the queue number to
// the card's balance.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"
#include "registration/RecordScreen.h"

namespace qv {

class AppointmentSucess : public RecordScreen<AppointmentSucess> {
    PF_CLASS(AppointmentSucess, pf::UIViewController)
public:
    // Set by name: dictionary.
    static const PropertyTable<AppointmentSucess>& propertyTable();


    void viewDidLoad() override;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;

private:
    std::shared_ptr<pf::UITableView> appSucessTableView_;
};

}  // namespace qv
