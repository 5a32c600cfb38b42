// "就诊卡列表": the patient cards the hospital holds for the person last
// looked up, fetched again at every appearance (20113); a swipe deletes a
// card (20112); "添加就诊卡" starts the lookup, whose found records go on to
// the bind screen. It never touches the current card. A load keeps the list
// shown until its answer replaces it, and a lookup opened while it runs gets
// the loaded cards, so a card already bound shows as bound. Cards the bind
// screen hands over while a load runs stay: its answer may predate the bind.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/UIKit.h"
#include "registration/QVKAddCardViewController.h"
#include "registration/QVKGetAccount.h"

namespace qv {

class QVKCardListViewController : public pf::UIViewController,
                                  public pf::UITableViewDataSource,
                                  public pf::UITableViewDelegate,
                                  public QVKGetAccountDelegate,
                                  public QVKAddCardViewControllerDelegate {
    PF_CLASS(QVKCardListViewController, pf::UIViewController)
public:
    QVKCardListViewController() = default;
    // initWithArrList:
    explicit QVKCardListViewController(const pf::Value& arrList)
        : arrList_(arrList.isArray() ? arrList : pf::Value::array()) {}


    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void searchCard();
    void delAction(const pf::Value& card);
    void addCard();

    void didGetCardList(const pf::Value& found, const pf::Value& dbArray) override;
    void getCardList(const pf::Value& cards) override;
    void readCardsAgain() override { searchCard(); }

    // The row's text: name, card, masked id and phone.
    static std::string rowMarkup(const pf::Value& record);

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView& tableView,
                                                  const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    std::string tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(pf::UITableView& tableView,
                                                                           const pf::NSIndexPath& indexPath) override;
    void tableViewCommitEditingStyle(pf::UITableView& tableView, pf::UITableViewCellEditingStyle style,
                                     const pf::NSIndexPath& indexPath) override;
    bool tableViewCommitsEditingStyle(pf::UITableView&) override { return true; }

private:
    pf::Value arrList_ = pf::Value::array();
    pf::Value dbArrays_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> myTable_;
    int loading_ = 0;
    bool loaded_ = false;
    // How many times the bind screen has handed over its cards.
    std::uint64_t handed_ = 0;
    // The lookup opened before the cards were loaded; it is given them.
    std::weak_ptr<QVKGetAccount> lookupBeforeLoad_;
};

}  // namespace qv
