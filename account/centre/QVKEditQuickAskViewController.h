// "家庭成员": the signed-in user's family members, and the patient picker of
// the consultation, appointment and record-book forms. Choosing a member
// posts resfreshDetail_Noti and appoint_Noti (core/FamilyMemberNotifications.h),
// calls transValueBlock and closes the list; the list adds, edits and deletes
// members too. Screens of other subsystems open it by name and hand the
// block as the property "transValueBlock" (a core/BlockObject.h).
#pragma once

#include <functional>
#include <memory>

#include "core/AllMethodDelegate.h"
#include "core/FamilyMemberNotifications.h"
#include "core/KeyedProperties.h"
#include "core/OneTap.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKEditQuickAskViewController : public KeyedProperties<QVKEditQuickAskViewController, pf::UIViewController>,
                                      public pf::UITableViewDataSource,
                                      public pf::UITableViewDelegate,
                                      public AFOperationObjectDelegate {
    PF_CLASS(QVKEditQuickAskViewController, pf::UIViewController)
public:
    using TransValueBlock = std::function<void(const pf::Value& member)>;

    ~QVKEditQuickAskViewController() override;
    static const PropertyTable<QVKEditQuickAskViewController>& propertyTable();

    void setTransValueBlock(TransValueBlock block) { transValueBlock_ = std::move(block); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void searchContactPerson();
    void resfreshNotification(const pf::NSNotification& notification);
    void initTableView();
    std::shared_ptr<pf::UIView> buildHeadView();
    void addContactPer(const std::shared_ptr<pf::NSObject>& sender);
    void editTap(const std::shared_ptr<pf::UIButton>& button);
    void delTap(const std::shared_ptr<pf::UIButton>& button);
    void dismissView();


    // The gender word of a record ("男", "女", or "" for a null code) and
    // the rich-text summary of a row: sex and age (the first section leaves
    // out 岁 without a sex); the phone shows in its own label.
    static std::string genderText(const pf::Value& record);
    static std::string summaryMarkup(const pf::Value& record, bool firstSection);

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView& tableView,
                                                  const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView& tableView, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    std::shared_ptr<pf::UIButton> rowButton(const std::string& word, const std::string& image, pf::CGFloat x,
                                            const pf::NSIndexPath& ip, const std::string& selector);
    pf::Value recordOfButton(const std::shared_ptr<pf::UIButton>& button) const;

    pf::Value currArr_ = pf::Value::array();
    TransValueBlock transValueBlock_;
    std::shared_ptr<pf::UITableView> mytableView_;
    std::shared_ptr<pf::UILabel> unreadableNote_;  // below the add button, over the rows
    OneTap deleteTap_;                             // the rows' 删除, made anew with their rows
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

}  // namespace qv
