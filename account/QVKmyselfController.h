// The personal-information page ("个人信息"), opened from the me tab's header:
// the avatar, name, sex, birth date, marital status and phone number as user
// defaults hold them, read-only, with "编辑" leading to the form.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"

namespace qv {

class QVKmyselfController : public pf::UIViewController,
                            public pf::UITableViewDataSource,
                            public pf::UITableViewDelegate,
                            public pf::UIGestureRecognizerDelegate {
    PF_CLASS(QVKmyselfController, pf::UIViewController)
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void creatUI();
    void backButtonClick();
    // "编辑": the form for a signed-in user, else the login screen.
    void ClickBackAction();

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override { return 2; }
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) override {}


private:
    std::shared_ptr<pf::UITableView> myTableView_;
    std::vector<std::string> array_;
    std::shared_ptr<pf::UIImage> iconP_;
};

}  // namespace qv
