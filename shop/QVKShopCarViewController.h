// "购物车": the signed-in user's cart as the server keeps it, reloaded at
// every appearance. Every line is checked after a load; lines of the same
// medicine are checked, unchecked and given a quantity together; the total
// of the checked lines ("%.1f", worked out in fen) enables "去结算", which
// hands the checked lines to the order form. After a delete the lines the
// server keeps show the check marks they had.
//
// A cart that could not be read (no answer, one that is not the server's,
// one without its lines or with lines of the wrong kind) is said in the
// list's place, with no line, no total and no 去结算, and read again at the
// next appearance or a tap on the note; only a cart read empty shows the
// empty picture.
//
// Without a signed-in user nothing is asked for and the login screen opens.
// A quantity update the server refuses reloads the cart, so the screen does
// not keep showing an amount the server does not have.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/OneTap.h"
#include "platform/ui/UIKit.h"
#include "shop/QVKShopCarTableViewCell2.h"

namespace qv {

class QVKShopCarViewController : public pf::UIViewController,
                                 public pf::UITableViewDataSource,
                                 public pf::UITableViewDelegate,
                                 public ButtonClicked,
                                 public AFOperationObjectDelegate {
    PF_CLASS(QVKShopCarViewController, pf::UIViewController)
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void loadCarList();
    void daGou(const std::shared_ptr<pf::UIButton>& button);
    void btnClicked();
    void tapAction();

    const pf::Value& dataArray() const { return dataArray_; }

    void buttonClick(QVKShopCarTableViewCell2& cell, const std::shared_ptr<pf::UIButton>& button,
                     const pf::Value& medicineID) override;
    void changeButtonClicked(QVKShopCarTableViewCell2& cell, const std::shared_ptr<pf::UIButton>& button,
                             const pf::Value& medicineID, const pf::Value& carID) override;
    void deleteButtonClicked(QVKShopCarTableViewCell2& cell, const std::shared_ptr<pf::UIButton>& button,
                             const pf::Value& carID, const pf::Value& medicineID) override;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView& tableView,
                                                  const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void buildBottomBar();
    std::shared_ptr<pf::UIView> tableHeader();
    // isOpen of every line of the medicine; whether every line is now checked.
    bool checkLinesOf(const pf::Value& medicineID, const char* isOpen);
    void showTotal();
    // The cells on screen of the medicine's lines show their mark and amount.
    void showCellsOf(const pf::Value& medicineID);

    pf::Value dataArray_ = pf::Value::array();
    std::shared_ptr<pf::UILabel> priceLable_;
    std::shared_ptr<pf::UIButton> accountBtn_;
    std::shared_ptr<pf::UIButton> changeBtn_;
    std::shared_ptr<pf::UITableView> mainTableView_;
    OneTap deleteTap_;  // the lines' delete, made anew with their rows
    std::shared_ptr<pf::UIImageView> emptImageView_;
    std::shared_ptr<pf::UILabel> unreadableNote_;
    // The lines of a cart answer, or the note in their place when they cannot be read.
    void takeLines(const pf::Value& answer, bool keepMarks);
    bool loginOpened_ = false;
};

}  // namespace qv
