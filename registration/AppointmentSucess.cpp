#include "registration/AppointmentSucess.h"

#include "core/AllMethod.h"
#include "platform/foundation/Format.h"
#include "registration/HospitalScreens.h"

namespace qv {

using pf::Value;

namespace {
constexpr std::pair<const char*, const char*> kRows[] = {
    {"排队序号：", "seqCode"},    {"挂号科室：", "departmentName"},
    {"医生姓名：", "doctorName"}, {"医生职称：", "doctorSessType"},
    {"挂号费：", "feeSum"},       {"就诊地点：", "admitAddress"},
    {"就诊日期：", "admitDate"},  {"就诊时间段：", "admitTimeRange"},
    {"卡号余额：", "balance"}};
constexpr std::int64_t kRowCount = std::size(kRows);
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
    installBackItem(*this);
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    appSucessTableView_ = std::make_shared<pf::UITableView>(view()->bounds());
    appSucessTableView_->setAccessibilityIdentifier("appSucessTableView");
    appSucessTableView_->setDataSource(self<AppointmentSucess>());
    appSucessTableView_->setDelegate(self<AppointmentSucess>());
    view()->addSubview(appSucessTableView_);
}

void AppointmentSucess::backAction() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

std::int64_t AppointmentSucess::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) { return kRowCount; }

std::shared_ptr<pf::UITableViewCell> AppointmentSucess::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                       const pf::NSIndexPath& ip) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("appSuccessCell");
    if (!cell) cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "appSuccessCell");
    const auto& [label, key] = kRows[ip.row];
    cell->textLabel()->setFont(AllMethod::getFontWithSize(15));
    cell->textLabel()->setText(pf::format("%@ %@", label, dictionary_[key]));
    const char* image = ip.row == 0 ? "bg_cell_first" : ip.row == kRowCount - 1 ? "bg_cell_last" : "bg_cell";
    cell->setBackgroundView(std::make_shared<pf::UIImageView>(pf::UIImage::imageNamed(image)));
    return cell;
}

}  // namespace qv
