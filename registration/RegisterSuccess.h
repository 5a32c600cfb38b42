// "预约成功": the registration the hospital system returned for a booking of
// the older flow, in up to eight rows from the queue number to the period
// (the session joined with the time range).
#pragma once

#include <memory>

#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"

namespace qv {

class RegisterSuccess : public KeyedProperties<RegisterSuccess, pf::UIViewController>,
                        public pf::UITableViewDataSource,
                        public pf::UITableViewDelegate {
    PF_CLASS(RegisterSuccess, pf::UIViewController)
public:
    const pf::Value& dictionary() const { return dictionary_; }
    void setDictionary(pf::Value record) { dictionary_ = std::move(record); }
    // Set by name: dictionary.
    static const PropertyTable<RegisterSuccess>& propertyTable();

    const std::shared_ptr<pf::UITableView>& regSucTableView() const { return regSucTableView_; }

    void viewDidLoad() override;
    void backAction();

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;

private:
    pf::Value dictionary_ = pf::Value::dict();
    std::shared_ptr<pf::UITableView> regSucTableView_;
};

}  // namespace qv
