// The steps of one guide entry, numbered from 1 along a vertical line. The
// steps are the entry's list as the hospital gave it, each step whole.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QWZLeadDetailViewController : public pf::UIViewController,
                                    public pf::UITableViewDataSource,
                                    public pf::UITableViewDelegate {
    PF_CLASS(QWZLeadDetailViewController, pf::UIViewController)
public:
    static constexpr pf::CGFloat kRowHeight = 51;

    void setDictionary(pf::Value entry) { dictionary_ = std::move(entry); }

    void loadView() override;
    void viewDidLoad() override;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) override {
        return kRowHeight;
    }

private:
    pf::Value dictionary_;
    std::shared_ptr<pf::UITableView> table_;
    std::shared_ptr<pf::UIImageView> line_;
};

}  // namespace qv
