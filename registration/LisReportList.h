// The lab reports of the current card (20301), first page of the report
// screen ("检验报告"). A refused or unreadable answer shows "获取失败" and
// keeps the rows held; an empty list says "获取失败" when no readable answer
// came, "没有查询到检验报告" once the hospital answered. A row opens the lab
// report.
#pragma once

#include "registration/ReportListPage.h"

namespace qv {

class LisReportList : public ReportListPage {
    PF_CLASS(LisReportList, ReportListPage)
public:
    void viewDidLoad() override;
    // All dates.
    void getListReport() { getListWithDate(false, {}, {}); }
    void getListWithDate(bool flag, const std::string& start, const std::string& end);
    void loadWithDate(bool flag, const std::string& start, const std::string& end) override {
        getListWithDate(flag, start, end);
    }

protected:
    std::string subtitleOf(const pf::Value& row) const override;
    std::string cellIdentifier() const override { return "LisReportCell"; }
    std::shared_ptr<pf::UIView> statusView(const pf::Value& row, pf::CGFloat rowHeight) const override;
    std::shared_ptr<pf::UIViewController> reportOf(const pf::Value& row) const override;
};

}  // namespace qv
