// "就诊人列表": the account holder's patient cards at the chosen hospital
// (20113); the tapped card goes to the delegate, which uses it for one
// registration. The current card does not change.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKChangeUserViewControllerDelegate {
public:
    virtual ~QVKChangeUserViewControllerDelegate() = default;
    virtual void changeUser(const pf::Value& card) {}
};

class QVKChangeUserViewController : public pf::UIViewController,
                                    public pf::UITableViewDataSource,
                                    public pf::UITableViewDelegate {
    PF_CLASS(QVKChangeUserViewController, pf::UIViewController)
public:
    void setDelegate(std::shared_ptr<QVKChangeUserViewControllerDelegate> d) { delegate_ = std::move(d); }

    void viewDidLoad() override;
    void searchCard();

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    std::shared_ptr<QVKChangeUserViewControllerDelegate> delegate_;
    pf::Value cards_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> myTable_;
};

}  // namespace qv
