// "结算信息": the settlement of a card-account charge in five rows: the
// balance before, the current balance, the amount, invoices and note of all
// the charged visits together (CardAccountCharge::settlement).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class ChargedList : public pf::UIViewController, public pf::UITableViewDataSource, public pf::UITableViewDelegate {
    PF_CLASS(ChargedList, pf::UIViewController)
public:
    ChargedList() = default;
    // initWithList:
    explicit ChargedList(const pf::Value& list) : arrList_(list.isArray() ? list : pf::Value::array()) {}

    void viewDidLoad() override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    pf::Value arrList_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> myTable_;
};

}  // namespace qv
