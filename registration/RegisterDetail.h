// "挂号明细": one registration in ten rows, with a cancel button that
// withdraws it with refund (20207) at the first tap and stays hidden once
// it is withdrawn, or when the record's state is "退号" already.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"
#include "registration/RecordScreen.h"

namespace qv {

class RegisterDetail : public RecordScreen<RegisterDetail> {
    PF_CLASS(RegisterDetail, pf::UIViewController)
public:
    static const PropertyTable<RegisterDetail>& propertyTable();

    void loadView() override;
    void viewDidLoad() override;
    void cancelRegAction();
    void cancelRegister();

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;

private:
    std::shared_ptr<pf::UIButton> cancelButton_;
    std::shared_ptr<pf::UITableView> registerDetailTableView_;
};

}  // namespace qv
