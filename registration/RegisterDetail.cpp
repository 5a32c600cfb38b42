/*
 * Shows one registration as titled rows above a button that withdraws it. The record has to be in
 * dictionary_ before viewDidLoad, which works out from it whether the button shows and joins the
 * session name to the time range. The cells then read dictionary_ at each drawing. A tap goes
 * through cancelRegAction to cancelRegister, which gets its request from RecordRequests and hides
 * the button once the hospital has accepted it.
 */
#include "registration/RegisterDetail.h"

#include <array>
#include <utility>

#include "core/DateText.h"
#include "core/Look.h"
#include "core/OneTap.h"
#include "platform/foundation/Format.h"
#include "registration/HospitalScreens.h"
#include "registration/RecordRequests.h"

namespace qv {

using pf::Value;

namespace {
// Each entry pairs a title with the record key shown beside it, in screen order. The row count and
// the row backgrounds follow the array's size, so a new row needs only an entry here and a larger
// size.
constexpr std::array<TitledRow, 10> kRegisterDetailRows{{{"排队序号：", "seqCode"},
                                                         {"排号类型：", "doctorSessType"},
                                                         {"当前状态：", "registerState"},
                                                         {"挂号日期：", "registerDate"},
                                                         {"挂号科室：", "departmentName"},
                                                         {"挂号医生：", "doctorName"},
                                                         {"就诊日期：", "admitDate"},
                                                         {"就诊时段：", "admitTimeRange"},
                                                         {"就诊地点：", "admitAddress"},
                                                         {"挂号总费用：", "feeSum"}}};
}  // namespace

const PropertyTable<RegisterDetail>& RegisterDetail::propertyTable() {
    // dictionary_ is a protected member of the base template, so its pointer has to be formed
    // through RegisterDetail and inside this class.
    static const PropertyTable<RegisterDetail> table{{"dictionary", &RegisterDetail::dictionary_}};
    return table;
}

void RegisterDetail::loadView() {
    pf::UIViewController::loadView();
    pf::CGFloat W = screenWidth(), H = view()->bounds().size.height;
    // In a view 600 high the table ends at 530 and the button runs from 540 to 584. When the
    // height changes, the table takes up the difference and the button keeps its distance from the
    // bottom.
    registerDetailTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, H - 70));
    registerDetailTableView_->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth |
                                                  pf::UIViewAutoresizingFlexibleHeight);
    view()->addSubview(registerDetailTableView_);
    cancelButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    cancelButton_->setFrame(pf::CGRectMake(20, H - 60, W - 40, 44));
    cancelButton_->setAutoresizingMask(pf::UIViewAutoresizingFlexibleTopMargin);
    cancelButton_->setTitle("退号", pf::UIControlStateNormal);
    cancelButton_->setBackgroundColor(RGB(251, 86, 106));
    cancelButton_->addTarget(oneTap(pf::action(*this, "cancelRegAction:", [this](const auto&) { cancelRegAction(); })),
                             pf::UIControlEventTouchUpInside);
    view()->addSubview(cancelButton_);
}

void RegisterDetail::viewDidLoad() {
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    cancelButton_->setBackgroundImage(pf::UIImage::imageNamed("btn_cancel_no_h"), pf::UIControlStateHighlighted);
    setTitle("挂号明细");
    registerDetailTableView_->setDataSource(self<RegisterDetail>());
    registerDetailTableView_->setDelegate(self<RegisterDetail>());
    // The state needs its own test: `withdrawable` looks only at the id and the dates, which a
    // registration already withdrawn can still have in order.
    if (dictionary_["registerState"] == "退号" || !RecordRequests::withdrawable(dictionary_))
        cancelButton_->setHidden(true);
    // "上午" and "8:00-9:00" become "上午 8:00-9:00". The result replaces the field it was made from,
    // so running this again would put the session name in twice.
    dictionary_.setObject(Value(pf::format("%@ %@", dictionary_["sessionName"], dictionary_["admitTimeRange"])),
                          "admitTimeRange");
}

void RegisterDetail::cancelRegAction() { cancelRegister(); }

void RegisterDetail::cancelRegister() {
    std::optional<HospitalCall> withdrawal = RecordRequests::queryWithdraw(dictionary_);
    // The record is checked once more at the tap, and without a valid request nothing is sent.
    if (!withdrawal) return;
    HospitalCall& call = *withdrawal;
    call.succeeded = [this](const HospitalAnswer&, const Value&) {
        // Hidden only on success, so after a refusal the button is still there for another try.
        cancelButton_->setHidden(true);
        pf::ProgressHUD::showSuccessWithStatus("退号成功，费用已退回");
    };
    call.start(shared_from_this());
}

std::int64_t RegisterDetail::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return kRegisterDetailRows.size();
}

std::shared_ptr<pf::UITableViewCell> RegisterDetail::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                    const pf::NSIndexPath& ip) {
    // A date that does not read says so in its place.
    Value shown = dictionary_;
    // The readable texts go into `shown` and not dictionary_, whose raw dates are checked again
    // when the button is tapped. A date the record lacks is not added.
    for (const char* date : {"registerDate", "admitDate"})
        if (shown.containsKey(date)) shown.setObject(Value(dateText(shown[date])), date);
    auto cell =
        titledRowCell(tableView, "RegisterDetailCell", kRegisterDetailRows[static_cast<std::size_t>(ip.row)], shown);
    setGroupRowBackground(*cell, "bg_lis_cell", ip.row, kRegisterDetailRows.size());
    return cell;
}

}  // namespace qv
