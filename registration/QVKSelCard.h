// "选择就诊卡", the card chooser: the cards it was made with, one picked
// goes to the delegate and the chooser leaves; "+" opens the add-card form,
// and a card added there tells the delegate that a card was bound, after
// which the chooser leaves too (at once from system 8 on, else 0.6 s later).
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/UIKit.h"
#include "registration/QVKAddCard.h"

namespace qv {

class QVKSelCardDelegate {
public:
    virtual ~QVKSelCardDelegate() = default;
    virtual void didSelectPatientCard(const pf::Value& card) = 0;
    virtual void didBindPatient() = 0;
};

class QVKSelCard : public pf::UIViewController,
                   public pf::UITableViewDataSource,
                   public pf::UITableViewDelegate,
                   public QVKAddCardDelegate {
    PF_CLASS(QVKSelCard, pf::UIViewController)
public:
    QVKSelCard() = default;
    // initWithArrList:
    explicit QVKSelCard(const pf::Value& cards) : arrList_(cards.isArray() ? cards : pf::Value::array()) {}

    void setDelegate(std::shared_ptr<QVKSelCardDelegate> d) { delegate_ = std::move(d); }

    // Binds a picked card at the chosen hospital (20102) under the identity
    // of the last lookup; `bound` runs after the hospital accepted it.
    static void bindPickedCard(const pf::Value& card, std::shared_ptr<void> holder, std::function<void()> bound);

    // The chooser's row of a card.
    static std::string rowMarkup(const pf::Value& card);

    void viewDidLoad() override;
    void pushToAddCard();
    void didFinishAddCardWithNewArrList(const pf::Value& cards) override;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView& tableView,
                                                  const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    pf::Value arrList_ = pf::Value::array();
    std::shared_ptr<QVKSelCardDelegate> delegate_;
    std::shared_ptr<pf::UITableView> myTable_;
};

}  // namespace qv
