// "导诊服务": where the patient goes next (20801): one section per guide
// entry (the kind of step, blue for "就诊", else red; the department; where
// it is). An entry opens its steps. No entry at all hides the table and
// shows `noReLabel`.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

class LeadingExaminingViewController : public pf::UIViewController,
                                       public pf::UITableViewDataSource,
                                       public pf::UITableViewDelegate {
    PF_CLASS(LeadingExaminingViewController, pf::UIViewController)
public:
    static constexpr pf::CGFloat kRowHeight = 79;


    void loadView() override;
    void viewDidLoad() override;
    void getLeadExamList();

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) override { return 1; }
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) override {
        return kRowHeight;
    }
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    pf::Value leadList_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> table_;
    std::shared_ptr<pf::UILabel> noReLabel_;
};

}  // namespace qv
