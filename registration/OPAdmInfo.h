// "自助缴费": the current card's visits still to pay at the chosen hospital,
// paid from the card account. The visits chosen are one choice, whichever
// control made it (a row's radio button, its "选择" toggle, "全选"), and
// both show it; both ways of paying charge it: the "缴费" bar button's
// confirmation pop-up and the pay button's window with the password field.
// A row opens its charge categories (TarCateItem).
// No screen opens this one; the simulator opens it by name. A list that
// could not be had (refused, unreadable, no answer) says "获取失败" in the
// overlay and in place of the rows, never an empty list without a word.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class OPAdmInfo : public pf::UIViewController,
                  public pf::UITableViewDataSource,
                  public pf::UITableViewDelegate,
                  public pf::UIGestureRecognizerDelegate {
    PF_CLASS(OPAdmInfo, pf::UIViewController)
public:
    void loadView() override;
    void viewDidLoad() override;

    void getOPAList();
    void cellSelect(std::int64_t tag);
    void selAll();
    void btnSelOneClicked(std::int64_t containerTag);
    void payClicked();
    void confirmToPay();
    void cancelToPay();
    // The "缴费" bar button: the confirmation pop-up for the chosen visits.
    void payAction();
    void dismissPopup();

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    // A visit is known by its admId, whatever its row shows.
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) override {
        return arrList_[static_cast<std::size_t>(ip.row)]["admId"];
    }
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    bool gestureRecognizerShouldReceiveTouch(pf::UIGestureRecognizer& recognizer, const pf::UITouch& touch) override;

private:
    void buildPayWindow();
    void showSettlement(const pf::Value& records);
    // The list could not be had: said in the overlay and in place of the rows.
    void listFailed();
    // After a charge that stopped with some visits paid: the choices go and
    // the list is asked again.
    void reloadAfterStop();
    // The confirmation pop-up is shown: the pop-up presenter holds one,
    // however it went (this screen's tap, its own 取消, a charge's end).
    bool popupShowed() const;

    pf::Value arrList_ = pf::Value::array(), selectedArray_ = pf::Value::array();
    std::string allMoney_ = "0.000000";
    bool charging_ = false;
    std::shared_ptr<pf::UITableView> myTable_;
    std::shared_ptr<pf::UILabel> noReLabel_, moneyLabel_;
    std::shared_ptr<pf::UIButton> buttonPay_, selectAllButton_, confirmButton_, cancelButton_;
    std::shared_ptr<pf::UIView> payWindow_;
    std::shared_ptr<pf::UITextField> payPasswordTF_;
};

}  // namespace qv
