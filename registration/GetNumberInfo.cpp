/*
 * Shows the details of a taken queue number as a fixed table. loadView creates the table and
 * viewDidLoad connects it to this object, after which the row methods answer from kNumberInfoRows
 * and the record in dictionary_.
 */
#include "registration/GetNumberInfo.h"

#include <array>
#include <utility>

#include "core/Look.h"
#include "registration/HospitalScreens.h"

namespace qv {

namespace {
// Title and record key of each row, in display order. The row count follows the array, but its
// size of 9 is written out and must grow with an added row.
constexpr std::array<TitledRow, 9> kNumberInfoRows{{{"排队序号：", "seqCode"},
                                                    {"就诊科室：", "departmentName"},
                                                    {"医生姓名：", "doctorName"},
                                                    {"医生职称：", "doctorSessType"},
                                                    {"就诊日期：", "admitDate"},
                                                    {"就诊时段：", "admitTimeRange"},
                                                    {"就诊地点：", "admitAddress"},
                                                    {"挂号费用：", "feeSum"},
                                                    {"余额：", "balance"}}};
}  // namespace

const PropertyTable<GetNumberInfo>& GetNumberInfo::propertyTable() {
    static const PropertyTable<GetNumberInfo> table{{"dictionary", &GetNumberInfo::dictionary_}};
    return table;
}

void GetNumberInfo::loadView() {
    // Has to run first: it creates the view whose bounds size the table below.
    pf::UIViewController::loadView();
    numberInfoTableView_ = std::make_shared<pf::UITableView>(view()->bounds());
    // The table is sized before the view has its final layout, so it has to stretch along when the
    // view's width or height changes.
    numberInfoTableView_->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth |
                                              pf::UIViewAutoresizingFlexibleHeight);
    view()->addSubview(numberInfoTableView_);
}

void GetNumberInfo::viewDidLoad() {
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    setTitle("取号成功");
    // Needs the table made in loadView, which UIKit runs before viewDidLoad.
    numberInfoTableView_->setDataSource(self<GetNumberInfo>());
    numberInfoTableView_->setDelegate(self<GetNumberInfo>());
}

std::int64_t GetNumberInfo::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return kNumberInfoRows.size();
}

std::shared_ptr<pf::UITableViewCell> GetNumberInfo::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                   const pf::NSIndexPath& ip) {
    // The row number indexes the array directly; it stays in range because
    // tableViewNumberOfRowsInSection reports the size of the same array.
    return titledRowCell(tableView, "getNumberInfo", kNumberInfoRows[static_cast<std::size_t>(ip.row)], dictionary_);
}

}  // namespace qv
