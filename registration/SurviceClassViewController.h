// "满意度调查": the survey items of the patient's visits (20901), reloaded
// each time the screen comes into view: what is rated, where, whom, when,
// the stars and the note given so far. An item opens its answer screen.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

class SurviceClassViewController : public pf::UIViewController,
                                   public pf::UITableViewDataSource,
                                   public pf::UITableViewDelegate {
    PF_CLASS(SurviceClassViewController, pf::UIViewController)
public:
    static constexpr pf::CGFloat kRowHeight = 149;
    static constexpr std::int64_t kStarTag = 300;  // the row's star images


    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void getSurviceItem();

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) override {
        return kRowHeight;
    }
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    pf::Value surviceList_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> table_;
};

}  // namespace qv
