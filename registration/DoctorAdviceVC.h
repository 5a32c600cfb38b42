// "处方详情": the drug lines of one prescription (20502): name and price,
// then course, quantity and usage; each row as high as its usage text.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

class DoctorAdviceVC : public pf::UIViewController, public pf::UITableViewDataSource, public pf::UITableViewDelegate {
    PF_CLASS(DoctorAdviceVC, pf::UIViewController)
public:
    void setPrescNo(pf::Value v) { prescNo_ = std::move(v); }
    void setInvoiceId(pf::Value v) { invoiceId_ = std::move(v); }

    void loadView() override;
    void viewDidLoad() override;
    void getDocAdviceList();

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    // Builds the row of a drug line in the cell (a new one when none) and
    // answers its height.
    pf::CGFloat layOutRow(pf::UITableViewCell& cell, const pf::Value& line) const;

    pf::Value prescNo_, invoiceId_, doctorAdvList_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> docAdvTableView_;
};

}  // namespace qv
