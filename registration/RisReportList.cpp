/*
 * Requests the imaging reports for an optional date range and supplies what the base list page
 * needs per row: subtitle, status badge and detail screen. The empty-list label is created in
 * loadView, hidden in viewDidLoad before the first request, and set again by each successful
 * answer, which also hands the rows to replaceList.
 */
#include "registration/RisReportList.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "registration/HospitalScreens.h"
#include "registration/RisReportDetail.h"

namespace qv {

using pf::Value;

void RisReportList::loadView() {
    ReportListPage::loadView();
    noReLabel_ = std::make_shared<pf::UILabel>(pf::CGRectMake(0, DateSearchBar::kHeight + 110, screenWidth(), 30));
    noReLabel_->setText("暂无检查报告");
    noReLabel_->setTextAlignment(pf::NSTextAlignment::Center);
    noReLabel_->setTextColor(RGB(150, 150, 150));
    view()->addSubview(noReLabel_);
}

void RisReportList::viewDidLoad() {
    setTitle("检查报告");
    noReLabel_->setHidden(true);
    setUpPage("没有查询到检查报告", AllMethod::getFontWithSize(15, false));
    getRistReport();
}

void RisReportList::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

void RisReportList::getRistWithDate(bool flag, const std::string& start, const std::string& end) {
    pf::ProgressHUD::show();
    // With flag false both dates go out as empty strings, whatever start and end hold;
    // getRistReport relies on this to ask without a range.
    HospitalCall call =
        recordCall("20401", "RisReportList", "get_risreport", "获取失败",
                   Value::dict({{"startDate", Value(flag ? start : "")}, {"endDate", Value(flag ? end : "")}}));
    call.refused = HospitalCall::errorText("获取失败");
    call.succeeded = [this](const HospitalAnswer&, const Value& rows) {
        // Zero rows show the label, one or more hide it.
        noReLabel_->setHidden(rows.count() > 0);
        replaceList(rows);
    };
    tellOutcome(call, "获取失败");
    call.start(shared_from_this());
}

std::string RisReportList::subtitleOf(const Value& row) const { return textOrEmpty(row["ordStartDate"]); }

std::shared_ptr<pf::UIView> RisReportList::statusView(const Value& row, pf::CGFloat) const {
    // The key's presence decides, not its value: an empty reportStatus still gets the blue badge.
    const bool published = row.containsKey("reportStatus");
    auto badge = reportBadge(pf::CGRectMake(0, 0, 60, 20), published ? textOrEmpty(row["reportStatus"]) : "未发布",
                             published ? RGB(100, 141, 226) : RGB(196, 196, 197));
    badge->titleLabel()->setFont(AllMethod::getFontWithSize(14, false));
    return badge;
}

std::shared_ptr<pf::UIViewController> RisReportList::reportOf(const Value& row) const {
    return std::make_shared<RisReportDetail>(row);
}

}  // namespace qv
