// "挂号成功": the registration record the hospital system returned for a
// registration of the older flow, in nine rows from the queue number to
// the card's balance.
#pragma once

#include <memory>

#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"

namespace qv {

class AppointmentSucess : public KeyedProperties<AppointmentSucess, pf::UIViewController>,
                          public pf::UITableViewDataSource,
                          public pf::UITableViewDelegate {
    PF_CLASS(AppointmentSucess, pf::UIViewController)
public:
    const pf::Value& dictionary() const { return dictionary_; }
    void setDictionary(pf::Value record) { dictionary_ = std::move(record); }
    // Set by name: dictionary.
    static const PropertyTable<AppointmentSucess>& propertyTable();

    const std::shared_ptr<pf::UITableView>& appSucessTableView() const { return appSucessTableView_; }

    void viewDidLoad() override;
    void backAction();

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;

private:
    pf::Value dictionary_;
    std::shared_ptr<pf::UITableView> appSucessTableView_;
};

}  // namespace qv
