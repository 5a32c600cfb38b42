// "地址列表": the signed-in user's delivery addresses. Choosing one posts
// resfreshAddress_Noti and closes the list; each row edits or deletes its
// own address; the header adds one. The list reloads after a delete and on
// resfreshAdressNotification (a form saved an address).
//
// The address notifications:
//   resfreshAddress_Noti        an address was chosen; user info {name
//                               (its username), province, city, country,
//                               address, mobilePhone}
//   resfreshAdressNotification  a form saved an address; no user info
#pragma once

#include <memory>

#include "core/AllMethodDelegate.h"
#include "core/OneTap.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/ui/UIKit.h"

namespace qv {

inline constexpr const char* kResfreshAddressNoti = "resfreshAddress_Noti";
inline constexpr const char* kResfreshAdressNotification = "resfreshAdressNotification";

class QVKAddressListViewController : public pf::UIViewController,
                                     public pf::UITableViewDataSource,
                                     public pf::UITableViewDelegate,
                                     public AFOperationObjectDelegate {
    PF_CLASS(QVKAddressListViewController, pf::UIViewController)
public:
    ~QVKAddressListViewController() override;

    void viewDidLoad() override;
    void getAddressList();
    void initTableView();
    std::shared_ptr<pf::UIView> buildHeadView();
    void addContactPer();
    void editTap(const std::shared_ptr<pf::UIButton>& button);
    void delTap(const std::shared_ptr<pf::UIButton>& button);
    void dismissView();
    void rightHomeView();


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
                                            const pf::NSIndexPath& ip, bool edit);
    pf::Value addressOfButton(const std::shared_ptr<pf::UIButton>& button) const;

    pf::Value addressArr_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> mytableView_;
    OneTap deleteTap_;  // the rows' 删除, made anew with their rows
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

}  // namespace qv
