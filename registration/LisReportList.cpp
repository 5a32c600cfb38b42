/*
 * Supplies the lab report side of a list page whose common behaviour comes from its base class. A
 * load sends the request with or without a date range and passes the rows of a good answer to
 * replaceList. The other methods turn a single row into its subtitle, its status block and the
 * screen it opens.
 */
#include "registration/LisReportList.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "registration/HospitalScreens.h"
#include "registration/LisReportDetail.h"

namespace qv {

using pf::Value;

void LisReportList::viewDidLoad() {
    setTitle("检验报告");
    setUpPage("没有查询到检验报告", AllMethod::getFontWithSize(15));
}

void LisReportList::getListWithDate(bool flag, const std::string& start, const std::string& end) {
    pf::ProgressHUD::showWithMaskType(pf::ProgressHUDMaskType::Clear);
    // Without the flag both dates go out as empty strings, whatever start and end hold;
    // getListReport uses this to ask for all dates.
    HospitalCall call =
        recordCall("20301", "LisReportList", "get_lisreport", "获取失败",
                   Value::dict({{"startDate", Value(flag ? start : "")}, {"endDate", Value(flag ? end : "")}}));
    call.refused = HospitalCall::errorText("获取失败");
    call.succeeded = [this](const HospitalAnswer&, const Value& rows) { replaceList(rows); };
    tellOutcome(call, "获取失败");
    call.start(shared_from_this());
}

std::string LisReportList::subtitleOf(const Value& row) const { return textOrEmpty(row["recDeparment"]); }

std::shared_ptr<pf::UIView> LisReportList::statusView(const Value& row, pf::CGFloat rowHeight) const {
    auto right = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, 80, rowHeight));
    // The date fills the upper half and the badge starts at the middle: in a row 60 high, 5 to 30
    // and 30 to 50.
    auto date = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 5, 80, rowHeight / 2 - 5));
    date->setText(textOrEmpty(row["ordStartDate"]));
    date->setTextAlignment(pf::NSTextAlignment::Center);
    date->setFont(AllMethod::getFontWithSize(14));
    date->setTextColor(RGB(195, 195, 195));
    right->addSubview(date);
    // Only this exact status gets the blue badge; others are grey but still show their own text.
    const bool issued = row["reportStatus"] == "报告已出";
    right->addSubview(reportBadge(pf::CGRectMake(0, rowHeight / 2, 80, 20), textOrEmpty(row["reportStatus"]),
                                  issued ? RGB(100, 141, 226) : RGB(196, 196, 197)));
    return right;
}

std::shared_ptr<pf::UIViewController> LisReportList::reportOf(const Value& row) const {
    // The whole row is handed over, since the detail screen reads its request ids from it.
    return std::make_shared<LisReportDetail>(row);
}

}  // namespace qv
