/*
 * Shows one registration as a table of captioned rows, all read from a single dictionary. The
 * dictionary has to be set, by name through the property table, before the view loads: viewDidLoad
 * rewrites one of its entries once, and a dictionary set later would show without that change. The
 * two data source methods then pair the entries with the fixed row list.
 */
#include "registration/RegisterSuccess.h"

#include "core/BarItems.h"
#include "platform/foundation/Format.h"
#include "registration/HospitalScreens.h"

namespace qv {

using pf::Value;

namespace {
constexpr TitledRow kRows[] = {{"排队序号：", "seqCode"},    {"就诊科室：", "departmentName"},
                               {"医生姓名：", "doctorName"}, {"医生职称：", "doctorSessType"},
                               {"挂号费用：", "feeSum"},     {"就诊地点：", "admitAddress"},
                               {"就诊时期：", "admitDate"},  {"就诊时段：", "sessionName"}};
// Taken from the table, now 8, so a new row raises the limit without a second edit.
constexpr std::int64_t kMaxRows = std::size(kRows);
}  // namespace

const PropertyTable<RegisterSuccess>& RegisterSuccess::propertyTable() {
    static const PropertyTable<RegisterSuccess> table{
        {"dictionary", [](auto& s, const Value& v) { s.setDictionary(v); }},
    };
    return table;
}

void RegisterSuccess::viewDidLoad() {
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    setTitle("预约成功");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    // Anything but a dictionary becomes an empty one, so the write below has a place to go.
    if (!dictionary_.isDict()) dictionary_ = Value::dict();
    // The joined text goes back under "sessionName" because the last row reads that key: "上午" and
    // "08:00-09:00" become "上午 08:00-09:00".
    dictionary_.setObject(
        Value(pf::format("%@ %@", textOrEmpty(dictionary_["sessionName"]), dictionary_["admitTimeRange"])),
        "sessionName");
    regSucTableView_ = std::make_shared<pf::UITableView>(view()->bounds());
    regSucTableView_->setAccessibilityIdentifier("regSucTableView");
    regSucTableView_->setDataSource(self<RegisterSuccess>());
    regSucTableView_->setDelegate(self<RegisterSuccess>());
    view()->addSubview(regSucTableView_);
}

std::int64_t RegisterSuccess::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return filledRowCount(dictionary_, 2, kMaxRows);
}

std::shared_ptr<pf::UITableViewCell> RegisterSuccess::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                     const pf::NSIndexPath& ip) {
    auto cell = titledRowCell(tableView, "regSuccessCell", kRows[ip.row], dictionary_);
    setGroupRowBackground(*cell, "bg_cell", ip.row, tableViewNumberOfRowsInSection(tableView, 0));
    return cell;
}

}  // namespace qv
