// "检查报告明细": one imaging report (20402): the patient, age and examining
// department in the header with where to collect the printed report, then
// the findings and who published and reviewed it. Only the first report of
// the answer shows; none leaves the screen empty.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

class RisReportDetail : public pf::UIViewController, public pf::UITableViewDataSource, public pf::UITableViewDelegate {
    PF_CLASS(RisReportDetail, pf::UIViewController)
public:
    RisReportDetail() = default;
    // initWithListDic:
    explicit RisReportDetail(pf::Value listDic) : dicList_(std::move(listDic)) {}

    // The value markup of a row specification for the first report.
    std::string valueMarkup(const pf::Value& spec) const;

    void loadView() override;
    void viewDidLoad() override;
    void getRistReportDetail();
    void setValueOfViews();
    void setTableHeaderView();
    void initinalData();

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) override { return 5; }
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) override { return 0.05; }

private:
    pf::Value specAt(const pf::NSIndexPath& ip) const;

    pf::Value dicList_, arrList_ = pf::Value::array(), arrData_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> myTable_;
};

}  // namespace qv
