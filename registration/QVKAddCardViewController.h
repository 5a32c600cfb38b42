// "绑定就诊卡", binding found cards: the records a lookup found, those
// already bound marked; each picked card is bound with request 20102 (one
// queue each, in parallel), and every successful answer hands the picked
// cards followed by the bound ones (each card once) to the delegate. The
// screen goes back only while it is on top.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class FIXUIButton;

class QVKAddCardViewControllerDelegate {
public:
    virtual ~QVKAddCardViewControllerDelegate() = default;
    virtual void getCardList(const pf::Value& cards) {}
    // A bind whose outcome is not known: the bound cards are read again.
    virtual void readCardsAgain() {}
};

class QVKAddCardViewController : public pf::UIViewController,
                                 public pf::UITableViewDataSource,
                                 public pf::UITableViewDelegate {
    PF_CLASS(QVKAddCardViewController, pf::UIViewController)
public:
    QVKAddCardViewController() = default;
    // initWithArrList:
    explicit QVKAddCardViewController(const pf::Value& found) : found_(found.isArray() ? found : pf::Value::array()) {}

    void setDelegate(std::shared_ptr<QVKAddCardViewControllerDelegate> d) { delegate_ = std::move(d); }
    void setDbArray(pf::Value cards) { dbArray_ = std::move(cards); }

    void viewDidLoad() override;
    void changeCard(const std::shared_ptr<FIXUIButton>& button);
    void bundingCard();

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    void goBackIfOnTop();

    pf::Value found_ = pf::Value::array();
    pf::Value dbArray_ = pf::Value::array();
    pf::Value chosen_ = pf::Value::array();
    std::shared_ptr<QVKAddCardViewControllerDelegate> delegate_;
    std::shared_ptr<pf::UITableView> myTable_;
    std::shared_ptr<pf::UIButton> bindButton_;
};

}  // namespace qv
