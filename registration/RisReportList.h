// The imaging reports of the current card (20401), second page of the
// report screen ("检查报告"): loads when its view is set up and at every
// selection. An item without one of its required elements, a refusal or an
// unreadable answer show "获取失败"; `noReLabel` shows while the last
// answer held no rows, and an empty list says "获取失败" when no readable
// answer came, "没有查询到检查报告" once the hospital answered. A row without `reportStatus` reads "未发布".
#pragma once

#include "registration/ReportListPage.h"

namespace qv {

class RisReportList : public ReportListPage {
    PF_CLASS(RisReportList, ReportListPage)
public:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void getRistReport() { getRistWithDate(false, {}, {}); }
    void getRistWithDate(bool flag, const std::string& start, const std::string& end);
    void loadWithDate(bool flag, const std::string& start, const std::string& end) override {
        getRistWithDate(flag, start, end);
    }

protected:
    std::string subtitleOf(const pf::Value& row) const override;
    std::string cellIdentifier() const override { return "CellID"; }
    std::shared_ptr<pf::UIView> statusView(const pf::Value& row, pf::CGFloat rowHeight) const override;
    std::shared_ptr<pf::UIViewController> reportOf(const pf::Value& row) const override;

private:
    std::shared_ptr<pf::UILabel> noReLabel_;
};

}  // namespace qv
