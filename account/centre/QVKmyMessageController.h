// "消息" by kind, the older overview of the messages: the first page of ten
// grouped into system messages and consultation messages, one row each with
// the text of the group's first message; a row opens the group's list.
#pragma once

#include <memory>

#include "core/AllMethodDelegate.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKmyMessageController : public pf::UIViewController,
                               public pf::UITableViewDataSource,
                               public pf::UITableViewDelegate,
                               public pf::UIGestureRecognizerDelegate,
                               public AFOperationObjectDelegate {
    PF_CLASS(QVKmyMessageController, pf::UIViewController)
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void loadMessage();
    void creatNSArray();
    void creatNavagitionBarItem();
    void backButtonClick();
    void creatTableview();

    void setMessageCount(long n) { messageCount_ = n; }

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    pf::Value xtArray_ = pf::Value::array(), hfArray_ = pf::Value::array();
    pf::Value totalArr_ = pf::Value::array(), messageArray_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> messageTableView_;
    long messageCount_ = 0;
};

}  // namespace qv
