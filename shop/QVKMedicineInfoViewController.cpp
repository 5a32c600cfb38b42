/*
 * Runs the screen of one medicine: its record fills a table of two sections, and a bar below
 * handles the cart. The detail, save and cart requests all answer into afOperationAndObject, which
 * sorts them by tag and then reloads the table. Adding a piece is steered by cartAdd_, which calls
 * back into sendPiece, loadCarAmount and pieceLanded; this class supplies those steps and hands it
 * the answers.
 */
#include "shop/QVKMedicineInfoViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "shop/MedicineCartBar.h"
#include "shop/QVKMedicineInfoTableViewCell1.h"
#include "shop/QVKmedicineInfoTableViewCell2.h"
#include "shop/QVKmedicineInfoTableViewCell3.h"
#include "shop/QVKmedicineInfoTableViewCell5.h"
#include "shop/ShopScreens.h"

namespace qv {

using pf::Value;

namespace {
constexpr long kMedicineDetailTag = 1, kSaveTag = 2, kCartTag = 3;
}

const PropertyTable<QVKMedicineInfoViewController>& QVKMedicineInfoViewController::propertyTable() {
    // A getter and setter pair is used here because the field is a long: the value is converted on
    // its way in and wrapped again on its way out.
    static const PropertyTable<QVKMedicineInfoViewController> table{
        {"medicineId", [](auto& s, const Value& v) { s.medicineId_ = static_cast<long>(v.integerValue()); },
         [](const auto& s) { return Value(s.medicineId_); }}};
    return table;
}

void QVKMedicineInfoViewController::viewDidLoad() {
    pf::ProgressHUD::show();
    setTitle("药品详情");
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    installShopBarItems(*this, pf::CGSizeMake(50, 30));
    // Must come before the table, whose height is the bar's top edge, and before the requests,
    // whose answers may draw into the bar. The callbacks hold a bare this, which does not keep the
    // screen alive, so they may run only while it exists.
    cartBar_ = MedicineCartBar::install(*this, {49.5, pf::CGSizeMake(25, 16), std::nullopt},
                                        {[this] { shopCar(); }, [this] { intoCar(); }, [this] { BuyNow(); }});
    medicTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), cartBar_->top()));
    medicTableView_->setDataSource(self<QVKMedicineInfoViewController>());
    medicTableView_->setDelegate(self<QVKMedicineInfoViewController>());
    view()->addSubview(medicTableView_);
    AllMethod::postData(Value(), shared_from_this(),
                        pf::format("%@/medicineSearch/medicineDetail/%d", restBase(), static_cast<int>(medicineId_)),
                        AllMethod::GET, kMedicineDetailTag, Value(), true);
}

// The cart is read on each appearance and not just once on loading, so the badge follows changes
// made on a screen opened from here.
void QVKMedicineInfoViewController::viewWillAppear(bool) {
    setRootTabBarHidden(*this, true);
    loadCarAmount();
}

void QVKMedicineInfoViewController::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

void QVKMedicineInfoViewController::loadCarAmount() {
    auto user = shopUserId();
    if (!user) return;
    // The number from nextRead travels with the request as its object and comes back with the
    // answer, where cartRead uses it to tell a late answer from a newer one.
    AllMethod::postData(Value(), shared_from_this(), pf::format("%@/cart/cartList/%@", restBase(), *user),
                        AllMethod::GET, kCartTag, Value(cartAdd_.nextRead()), true);
}

// Sends nothing itself: the tap is handed to cartAdd_, which reaches the request through the
// sendPiece callback.
void QVKMedicineInfoViewController::intoCar() {
    if (openLoginWithoutUser(*this)) return;
    cartAdd_.tap();
}

void QVKMedicineInfoViewController::pieceLanded() {
    cartBar_->celebrate(dataDict_["images"][0]["imgUrl"].stringValue());
}

void QVKMedicineInfoViewController::sendPiece() {
    saveOnePiece(shared_from_this(), medicineText(), dataDict_, kSaveTag);
}

void QVKMedicineInfoViewController::BuyNow() {
    pushScreenNamed(navigationController(), "QVKSubmitOrderViewController", {{"medicineID", Value(medicineId_)}}, true);
}

void QVKMedicineInfoViewController::shopCar() {
    pushScreenNamed(navigationController(), "QVKShopCarViewController", {}, true);
}

void QVKMedicineInfoViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                         const Value& object) {
    Value answer = shopAnswer(data);
    pf::ProgressHUD::dismiss();
    if (tag == kMedicineDetailTag) {
        // The record is replaced only by a successful answer whose "data" is a dictionary. After
        // any other answer the former record stays, at first the empty dictionary, so the cells
        // have a dictionary to read from.
        if (answer.containsKey("data") && successIsTrue(answer) && answer["data"].isDict()) dataDict_ = answer["data"];
    } else if (tag == kSaveTag) {
        cartAdd_.added(answer);
    } else if (tag == kCartTag) {
        // An answer older than the one shown is left.
        if (cartAdd_.cartRead(answer, medicineText(), object.integerValue())) cartBar_->showCart(answer);
    }
    // The cells are built anew from dataDict_ on each request of the table, so a reload is enough
    // to show a new record.
    medicTableView_->reloadData();
}

std::int64_t QVKMedicineInfoViewController::numberOfSectionsInTableView(pf::UITableView&) { return 2; }

std::int64_t QVKMedicineInfoViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    return section == 0 ? 3 : 1;
}

std::shared_ptr<pf::UITableViewCell> QVKMedicineInfoViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    // The single row of this section is the one that reacts to a tap, hence the arrow;
    // tableViewDidSelectRowAtIndexPath tests for the same section.
    if (ip.section == 1) {
        auto cell = std::make_shared<QVKmedicineInfoTableViewCell5>();
        cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    std::shared_ptr<pf::UITableViewCell> cell;
    if (ip.row == 0) cell = QVKMedicineInfoTableViewCell1::cellWithDict(dataDict_);
    else if (ip.row == 1) cell = QVKmedicineInfoTableViewCell2::cellWithDict(dataDict_);
    else cell = std::make_shared<QVKmedicineInfoTableViewCell3>();
    if (ip.row > 0) cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    return cell;
}

pf::CGFloat QVKMedicineInfoViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&,
                                                                            const pf::NSIndexPath& ip) {
    if (ip.section == 1) return 46;
    // Has to equal the pager height that QVKMedicineInfoTableViewCell1 lays its pictures out in,
    // or they would be cut off or leave a gap.
    if (ip.row == 0) return 250;
    if (ip.row == 2) return 45;
    // The height depends on how the texts of this record are laid out, so a cell is built just to
    // be measured and then dropped. A price line ending at y = 82 gives a row of 92; a cell
    // without that line falls back to 44.
    auto cell = QVKmedicineInfoTableViewCell2::cellWithDict(dataDict_);
    auto priceLine = cell->contentView()->viewWithTag(QVKmedicineInfoTableViewCell2::kPriceLineTag);
    return priceLine ? pf::CGRectGetMaxY(priceLine->frame()) + 10 : 44;
}

pf::CGFloat QVKMedicineInfoViewController::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t section) {
    return section == 0 ? 11.5 : 1.5;
}

void QVKMedicineInfoViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    if (ip.section != 1) return;
    // Hands over the loaded record together with the id found in it.
    pushScreenNamed(navigationController(), "QVKGuigeViewController",
                    {{"medicineId", dataDict_["id"]}, {"dataDict", dataDict_}}, true);
}

}  // namespace qv
