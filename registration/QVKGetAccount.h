// "绑定就诊卡", the card lookup: a hospital, the account holder's mobile
// number, name and ID-card number; request 20108 asks that hospital for the
// person's patient records. Found records make the hospital and the typed
// identity the hospital context and go to the delegate.
//
// The hospital picked in the form stays the form's own until the lookup
// succeeds; only then do hostipal and world_web_url change, together.
#pragma once

#include <array>
#include <memory>

#include "platform/foundation/NotificationObservers.h"
#include "platform/ui/UIKit.h"
#include "registration/QVKHostipalList.h"
#include "registration/QVKSelCard.h"

namespace qv {

class QVKGetAccountDelegate {
public:
    virtual ~QVKGetAccountDelegate() = default;
    virtual void didGetCardList(const pf::Value& found, const pf::Value& dbArray) {}
};

class QVKGetAccount : public pf::UIViewController,
                      public pf::UITableViewDataSource,
                      public pf::UITableViewDelegate,
                      public pf::UITextFieldDelegate,
                      public QVKHostipalListDelegate,
                      public QVKSelCardDelegate {
    PF_CLASS(QVKGetAccount, pf::UIViewController)
public:
    void setDelegate(std::shared_ptr<QVKGetAccountDelegate> d) { delegate_ = std::move(d); }
    void setDbArray(pf::Value cards) { dbArray_ = std::move(cards); }
    // Rows 0 hospital, 1 mobile number, 2 name, 3 ID-card number.
    const std::shared_ptr<pf::UITextField>& field(std::size_t row) const { return fields_[row]; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void searchCard();

    void didSelectHostipal(const pf::Value& record) override;
    // The card chooser: a picked card is registered at the hospital 0.5 s later.
    void didSelectPatientCard(const pf::Value& card) override;
    void didBindPatient() override {}
    bool textFieldShouldBeginEditing(pf::UITextField& field) override;
    bool textFieldShouldReturn(pf::UITextField& field) override;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;

private:
    std::shared_ptr<QVKGetAccountDelegate> delegate_;
    pf::Value dbArray_ = pf::Value::array();
    pf::Value formHospital_;
    pf::Value found_ = pf::Value::array();
    std::array<std::shared_ptr<pf::UITextField>, 4> fields_;
    std::shared_ptr<pf::UITableView> myTable_;
    std::shared_ptr<pf::UIButton> searchButton_;
    pf::NotificationObservers observers_;
};

}  // namespace qv
