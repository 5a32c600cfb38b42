// "取号成功": the queue number and the visit of an appointment whose number
// was taken, nine rows from the record the caller sets. Sends nothing.
#pragma once

#include <memory>

#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"

namespace qv {

class GetNumberInfo : public KeyedProperties<GetNumberInfo, pf::UIViewController>,
                      public pf::UITableViewDataSource,
                      public pf::UITableViewDelegate {
    PF_CLASS(GetNumberInfo, pf::UIViewController)
public:
    static const PropertyTable<GetNumberInfo>& propertyTable();

    const pf::Value& dictionary() const { return dictionary_; }
    void setDictionary(pf::Value d) { dictionary_ = std::move(d); }
    const std::shared_ptr<pf::UITableView>& numberInfoTableView() const { return numberInfoTableView_; }

    void loadView() override;
    void viewDidLoad() override;
    void backAction();

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;

private:
    pf::Value dictionary_;
    std::shared_ptr<pf::UITableView> numberInfoTableView_;
};

}  // namespace qv
