// "挂号明细": one registration in ten rows, with a cancel button that
// withdraws it with refund (20207) at the first tap and stays hidden once
// it is withdrawn, or when the record's state is "退号" already.
#pragma once

#include <memory>

#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"

namespace qv {

class RegisterDetail : public KeyedProperties<RegisterDetail, pf::UIViewController>,
                       public pf::UITableViewDataSource,
                       public pf::UITableViewDelegate {
    PF_CLASS(RegisterDetail, pf::UIViewController)
public:
    static const PropertyTable<RegisterDetail>& propertyTable();

    const pf::Value& dictionary() const { return dictionary_; }
    void setDictionary(pf::Value d) { dictionary_ = std::move(d); }
    const std::shared_ptr<pf::UIButton>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<pf::UITableView>& registerDetailTableView() const { return registerDetailTableView_; }

    void loadView() override;
    void viewDidLoad() override;
    void cancelRegAction();
    void cancelRegister();
    void backAction();

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;

private:
    pf::Value dictionary_;
    std::shared_ptr<pf::UIButton> cancelButton_;
    std::shared_ptr<pf::UITableView> registerDetailTableView_;
};

}  // namespace qv
