// "选择医院": the hospitals reachable through the hospital system, from the
// product server's list; a tap hands the hospital record {hospitalId,
// hospitalName, internet} to the delegate and goes back. Stores nothing.
#pragma once

#include <memory>

#include "core/AllMethodDelegate.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKHostipalListDelegate {
public:
    virtual ~QVKHostipalListDelegate() = default;
    virtual void didSelectHostipal(const pf::Value& record) {}
};

class QVKHostipalList : public pf::UIViewController,
                        public pf::UITableViewDataSource,
                        public pf::UITableViewDelegate,
                        public AFOperationDelegate {
    PF_CLASS(QVKHostipalList, pf::UIViewController)
public:
    // Held strongly, as the chooser's delegate is.
    void setDelegate(std::shared_ptr<QVKHostipalListDelegate> d) { delegate_ = std::move(d); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void getHosList();
    void afOperation(pf::HTTPRequestOperation& operation, const std::string& data, long tag) override;

    // The address of the list: the product server's "/zorvApi" base.
    static std::string listURL();

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    std::shared_ptr<QVKHostipalListDelegate> delegate_;
    pf::Value list_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> myTable_;
};

}  // namespace qv
