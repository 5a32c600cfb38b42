// "添加就诊卡", the form that binds one more card at the chosen hospital:
// the holder's name, identity-card and phone number (both may stay empty)
// and the card number, sent as typed with request 20102 under the identity
// of the last lookup. On success the form leaves and tells its delegate;
// the overlay stays up for the load that follows.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKAddCardDelegate {
public:
    virtual ~QVKAddCardDelegate() = default;
    virtual void didFinishAddCardWithNewArrList(const pf::Value& cards) {}
};

class QVKAddCard : public pf::UIViewController,
                   public pf::UITableViewDataSource,
                   public pf::UITableViewDelegate,
                   public pf::UITextFieldDelegate {
    PF_CLASS(QVKAddCard, pf::UIViewController)
public:
    void setDelegate(std::shared_ptr<QVKAddCardDelegate> d) { delegate_ = std::move(d); }
    // Field 0 name, 1 identity-card number, 2 phone number, 3 card number.

    void viewDidLoad() override;
    void submitData();
    void buildHeadView();

    bool textFieldShouldBeginEditing(pf::UITextField& field) override;
    bool textFieldShouldReturn(pf::UITextField& field) override;

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UIView> tableViewViewForFooterInSection(pf::UITableView& tableView,
                                                                std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    std::vector<std::vector<std::string>> arrList_;
    std::vector<std::shared_ptr<pf::UITextField>> arrTxt_;
    pf::Value arrCard_ = pf::Value::array();
    std::shared_ptr<QVKAddCardDelegate> delegate_;
    std::shared_ptr<pf::UITableView> myTable_;
};

}  // namespace qv
