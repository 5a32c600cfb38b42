// Settings ("设置"), pushed from the me tab: call the customer service, rate
// the application in the store, the disclaimer, clearing the cache, about,
// and the log-out button. Log-out is local: the signed-in user's keys and
// password go, the Caches folder is emptied and the tab returns to its root.
#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"

namespace qv {

class QVKSettingController : public pf::UIViewController,
                             public pf::UITableViewDataSource,
                             public pf::UITableViewDelegate,
                             public pf::UIAlertViewDelegate,
                             public pf::UIGestureRecognizerDelegate {
    PF_CLASS(QVKSettingController, pf::UIViewController)
public:
    void viewDidLoad() override;
    void backButtonClick();
    // Counts the cache and asks before clearing it.
    void removeCache();
    // The log-out button: asks for confirmation.
    void settingBtn();

    std::int64_t numberOfSectionsInTableView(pf::UITableView&) override { return 2; }
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) override { return 45.5; }
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void alertViewClickedButtonAtIndex(pf::UIAlertView& alert, std::int64_t buttonIndex) override;

    // The customer-service number's digits (setting service.phone) and its
    // shown form, in groups of 4, 3 and 3 digits.
    static std::string servicePhone();
    static std::string servicePhoneShown();
    // Empties the Caches folder: every entry listed, removed when still there.
    static void emptyCaches();

private:
    pf::Value functionArray_;
    std::shared_ptr<pf::UITableView> setTableView_;
};

}  // namespace qv
