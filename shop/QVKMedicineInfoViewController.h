// "药品详情": one medicine of the shop (pictures, name and price, the service
// notes, the way to its parameters and instruction) over the cart bar: the
// cart with its badge, "加入购物车" (one piece, then the flying picture and
// the box) and "立即购买" (the order form for this medicine alone).
//
// Without a signed-in user nothing of the cart is asked for, and
// "加入购物车" opens the login screen.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"
#include "shop/CartAdd.h"

namespace qv {

class MedicineCartBar;

class QVKMedicineInfoViewController : public KeyedProperties<QVKMedicineInfoViewController, pf::UIViewController>,
                                      public pf::UITableViewDataSource,
                                      public pf::UITableViewDelegate,
                                      public AFOperationObjectDelegate {
    PF_CLASS(QVKMedicineInfoViewController, pf::UIViewController)
public:
    // medicineId, set by name by the screens that open a medicine.
    static const PropertyTable<QVKMedicineInfoViewController>& propertyTable();
    long medicineId() const { return medicineId_; }
    void setMedicineId(long id) { medicineId_ = id; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void loadCarAmount();
    void intoCar();
    void BuyNow();
    void shopCar();


    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView& tableView, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    long medicineId_ = 0;
    pf::Value dataDict_ = pf::Value::dict();
    std::shared_ptr<pf::UITableView> medicTableView_;
    std::shared_ptr<MedicineCartBar> cartBar_;
    std::string medicineText() const { return std::to_string(medicineId_); }
    void sendPiece();
    // The picture flies and the box shows, the cart is counted again.
    void pieceLanded();
    CartAdd cartAdd_{{[this] { sendPiece(); }, [this] { loadCarAmount(); }, [this] { pieceLanded(); }}};
};

}  // namespace qv
