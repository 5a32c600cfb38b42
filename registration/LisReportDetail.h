// "报告详情": the result items of one lab report (20302), under a header of
// four columns; each item's mark "↑" reads "偏高", "↓" "偏低" (both on pink),
// anything else "正常" on alternating white and grey.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

class LisReportDetail : public pf::UIViewController, public pf::UITableViewDataSource, public pf::UITableViewDelegate {
    PF_CLASS(LisReportDetail, pf::UIViewController)
public:
    static constexpr pf::CGFloat kRowHeight = 60, kHeaderHeight = 40;

    LisReportDetail() = default;
    // initWithListDic:
    explicit LisReportDetail(pf::Value listDic) : dicList_(std::move(listDic)) {}

    // The flag text of a hospital's mark.
    static std::string flagText(const pf::Value& flagUpDown);

    void loadView() override;
    void viewDidLoad() override;
    void getListReportDetail();
    std::shared_ptr<pf::UIView> getTableViewHeader() const;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) override {
        return kRowHeight;
    }
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) override { return kHeaderHeight; }
    std::shared_ptr<pf::UIView> tableViewViewForHeaderInSection(pf::UITableView&, std::int64_t) override {
        return getTableViewHeader();
    }

private:
    pf::Value dicList_, arrList_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> myTable_;
};

}  // namespace qv
