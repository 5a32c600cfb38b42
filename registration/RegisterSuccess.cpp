#include "registration/RegisterSuccess.h"

#include <algorithm>

#include "core/AllMethod.h"
#include "platform/foundation/Format.h"
#include "registration/HospitalScreens.h"

namespace qv {

using pf::Value;

namespace {
constexpr std::pair<const char*, const char*> kRows[] = {{"排队序号：", "seqCode"},    {"就诊科室：", "departmentName"},
                                                         {"医生姓名：", "doctorName"}, {"医生职称：", "doctorSessType"},
                                                         {"挂号费用：", "feeSum"},     {"就诊地点：", "admitAddress"},
                                                         {"就诊时期：", "admitDate"},  {"就诊时段：", "sessionName"}};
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
    installBackItem(*this);
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    if (!dictionary_.isDict()) dictionary_ = Value::dict();
    dictionary_.setObject(
        Value(pf::format("%@ %@", textOrEmpty(dictionary_["sessionName"]), dictionary_["admitTimeRange"])),
        "sessionName");
    regSucTableView_ = std::make_shared<pf::UITableView>(view()->bounds());
    regSucTableView_->setAccessibilityIdentifier("regSucTableView");
    regSucTableView_->setDataSource(self<RegisterSuccess>());
    regSucTableView_->setDelegate(self<RegisterSuccess>());
    view()->addSubview(regSucTableView_);
}

void RegisterSuccess::backAction() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

std::int64_t RegisterSuccess::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(dictionary_.count()) - 2, 0, kMaxRows);
}

std::shared_ptr<pf::UITableViewCell> RegisterSuccess::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                     const pf::NSIndexPath& ip) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("regSuccessCell");
    if (!cell) cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "regSuccessCell");
    const auto& [label, key] = kRows[ip.row];
    cell->textLabel()->setFont(AllMethod::getFontWithSize(15));
    cell->textLabel()->setText(pf::format("%@ %@", label, dictionary_[key]));
    std::int64_t last = tableViewNumberOfRowsInSection(tableView, 0) - 1;
    const char* image = ip.row == 0 ? "bg_cell_first" : ip.row == last ? "bg_cell_last" : "bg_cell";
    cell->setBackgroundView(std::make_shared<pf::UIImageView>(pf::UIImage::imageNamed(image)));
    return cell;
}

}  // namespace qv
