// "预约成功": the registration the hospital system returned for a booking of
// the older flow, in up to eight rows from the queue number to the period
// (the session joined with the time range).
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"
#include "registration/RecordScreen.h"

namespace qv {

class RegisterSuccess : public RecordScreen<RegisterSuccess> {
    PF_CLASS(RegisterSuccess, pf::UIViewController)
public:
    RegisterSuccess() : RecordScreen(pf::Value::dict()) {}
    // Set by name: dictionary.
    static const PropertyTable<RegisterSuccess>& propertyTable();


    void viewDidLoad() override;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;

private:
    std::shared_ptr<pf::UITableView> regSucTableView_;
};

}  // namespace qv
