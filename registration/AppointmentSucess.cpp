/*
 * Shows one registration record as a fixed table. The record arrives through the property table
 * under the name "dictionary"; viewDidLoad builds the table view and makes this screen its data
 * source and delegate. From then on the table asks for a row count and for cells, and each cell
 * reads its text from the record at the moment it is requested.
 */
#include "registration/AppointmentSucess.h"

#include "core/BarItems.h"
#include "registration/HospitalScreens.h"

namespace qv {

using pf::Value;

namespace {
// The order here is the order on screen, and the index path's row is used directly as the index:
// row 0 pairs "排队序号：" with seqCode, row 8 "卡号余额：" with balance.
constexpr TitledRow kAppointmentRows[] = {{"排队序号：", "seqCode"},    {"挂号科室：", "departmentName"},
                                          {"医生姓名：", "doctorName"}, {"医生职称：", "doctorSessType"},
                                          {"挂号费：", "feeSum"},       {"就诊地点：", "admitAddress"},
                                          {"就诊日期：", "admitDate"},  {"就诊时间段：", "admitTimeRange"},
                                          {"卡号余额：", "balance"}};
// Derived from the array, so adding a row above also changes the table's length and the count
// given to the row background.
constexpr std::int64_t kRowCount = std::size(kAppointmentRows);
}  // namespace

const PropertyTable<AppointmentSucess>& AppointmentSucess::propertyTable() {
    static const PropertyTable<AppointmentSucess> table{
        {"dictionary", [](auto& s, const Value& v) { s.setDictionary(v); }},
    };
    return table;
}

void AppointmentSucess::viewDidLoad() {
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    setTitle("挂号成功");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    appSucessTableView_ = std::make_shared<pf::UITableView>(view()->bounds());
    appSucessTableView_->setAccessibilityIdentifier("appSucessTableView");
    appSucessTableView_->setDataSource(self<AppointmentSucess>());
    appSucessTableView_->setDelegate(self<AppointmentSucess>());
    view()->addSubview(appSucessTableView_);
}

std::int64_t AppointmentSucess::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) { return kRowCount; }

std::shared_ptr<pf::UITableViewCell> AppointmentSucess::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                       const pf::NSIndexPath& ip) {
    auto cell = titledRowCell(tableView, "appSuccessCell", kAppointmentRows[ip.row], dictionary_);
    setGroupRowBackground(*cell, "bg_cell", ip.row, kRowCount);
    return cell;
}

}  // namespace qv
