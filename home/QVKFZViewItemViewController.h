// The tile catalogue behind the add tile: every tile the home grid can show
// with its icon, title and description, ticked when it is on the grid. "完成"
// hands the ticked tiles, in catalogue order, to the home screen and goes
// back; the left button goes back changing nothing.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKFZViewItemViewController : public pf::UIViewController,
                                    public pf::UITableViewDataSource,
                                    public pf::UITableViewDelegate {
    PF_CLASS(QVKFZViewItemViewController, pf::UIViewController)
public:
    // Loads the catalogue from `viewItemTotal` (the ten default tiles when
    // missing) and writes it back.
    QVKFZViewItemViewController();

    void setCurrentList(const pf::Value& list);
    void setUpdateViewItem(std::function<void(const pf::Value&)> block) { updateViewItem_ = std::move(block); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void doneAction();
    void backAction();

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) override {
        return static_cast<std::int64_t>(dataList_.count());
    }
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) override { return 60; }
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) override { return 5; }
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) override { return 50; }
    std::shared_ptr<pf::UIView> tableViewViewForHeaderInSection(pf::UITableView&, std::int64_t) override;
    std::shared_ptr<pf::UIView> tableViewViewForFooterInSection(pf::UITableView&, std::int64_t) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    pf::Value dataList_, currentList_;
    std::vector<bool> isCurrent_;
    std::function<void(const pf::Value&)> updateViewItem_;
    std::shared_ptr<pf::UITableView> table_;
};

}  // namespace qv
