/*
 * Presents the settlement of a finished charge as label and value rows. The list of records is
 * fixed at construction; viewDidLoad builds the table, and each cell asks
 * CardAccountCharge::settlement for the merged record and picks its own key from it. Nothing
 * merged is stored, so the rows follow from the list alone.
 */
#include "registration/ChargedList.h"

#include "core/BarItems.h"
#include "platform/foundation/Format.h"
#include "registration/CardAccountCharge.h"
#include "registration/HospitalScreens.h"

namespace qv {

using pf::Value;

namespace {
// Labels with the settlement keys they read, in screen order. The merged record also has needAmt,
// which has no row here.
constexpr std::pair<const char*, const char*> kChargedRows[] = {{"结算前帐户金额", "beforeBalance"},
                                                                {"当前帐户余额", "currentBalance"},
                                                                {"结算金额", "chargeAmt"},
                                                                {"发票信息", "invoices"},
                                                                {"结算备注", "chargeNote"}};
}

void ChargedList::viewDidLoad() {
    setTitle("结算信息");
    myTable_ = std::make_shared<pf::UITableView>(view()->bounds());
    myTable_->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth | pf::UIViewAutoresizingFlexibleHeight);
    // In UIKit an empty footer view keeps separator lines from being drawn below the last row.
    myTable_->setTableFooterView(std::make_shared<pf::UIView>());
    myTable_->setDataSource(self<ChargedList>());
    myTable_->setDelegate(self<ChargedList>());
    view()->addSubview(myTable_);
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
}

std::int64_t ChargedList::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    // With no records the table has no rows, so no cell asks for the settlement of an empty list.
    return arrList_.count() == 0 ? 0 : static_cast<std::int64_t>(std::size(kChargedRows));
}

std::shared_ptr<pf::UITableViewCell> ChargedList::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                 const pf::NSIndexPath& ip) {
    // The identifier contains the row number, so a reused cell returns to the row it was made for,
    // such as "CellID2" to row 2.
    std::string id = pf::format("CellID%d", ip.row);
    auto cell = tableView.dequeueReusableCellWithIdentifier(id);
    if (!cell) cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Value1, id);
    const auto& [label, key] = kChargedRows[static_cast<std::size_t>(ip.row)];
    cell->textLabel()->setText(label);
    cell->detailTextLabel()->setText(textOrEmpty(CardAccountCharge::settlement(arrList_)[key]));
    return cell;
}

void ChargedList::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    // Rows lead nowhere; this just clears the highlight left by a tap.
    tableView.deselectRowAtIndexPath(ip, true);
}

}  // namespace qv
