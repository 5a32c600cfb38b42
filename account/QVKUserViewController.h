// The fourth root tab, "我的": the user's header, the three balances, and
// the rows to messages, consultations, family members, the cart, saved
// articles and settings. Every appearance asks for the balances and, for a
// signed-in user, the number of unread messages. Rows about the user's own
// data open the login screen when nobody is signed in. A sign-out takes the
// balances and the badge away at once, as a first launch shows the tab, and
// an answer asked for a user no longer signed in is not shown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"

namespace qv {

class QVKUserViewController : public pf::UIViewController,
                              public pf::UITableViewDataSource,
                              public pf::UITableViewDelegate,
                              public AFOperationObjectDelegate {
    PF_CLASS(QVKUserViewController, pf::UIViewController)
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The unread-count request (tag 101), only for a signed-in user.
    void loadMessage();

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView& tableView, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

    void setYhjDict(pf::Value d) { yhjDict_ = std::move(d); }

private:
    // A balance title tapped: the account screen on that list, or the login.
    void openAccount(const std::string& index);
    void push(const std::string& className, bool needsLogin, bool animated);

    std::shared_ptr<pf::UITableView> mainTable_;
    std::int64_t totalsCount_ = 0;
    std::string params_;
    pf::Value yhjDict_;
    pf::NotificationObservers observers_;
};

}  // namespace qv
