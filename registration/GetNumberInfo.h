// "取号成功": the queue number and the visit of an appointment whose number
// was taken, nine rows from the record the caller sets. Sends nothing.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"
#include "registration/RecordScreen.h"

namespace qv {

class GetNumberInfo : public RecordScreen<GetNumberInfo> {
    PF_CLASS(GetNumberInfo, pf::UIViewController)
public:
    static const PropertyTable<GetNumberInfo>& propertyTable();


    void loadView() override;
    void viewDidLoad() override;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;

private:
    std::shared_ptr<pf::UITableView> numberInfoTableView_;
};

}  // namespace qv
