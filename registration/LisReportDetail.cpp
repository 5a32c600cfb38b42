/*
 * Shows the items of one lab report as a four-column table. The list row given to the constructor
 * supplies the two ids for the request, and the answer becomes arrList_, from which the rows are
 * drawn. Cells are built once with tagged labels and refilled through those tags on reuse.
 * flagText decides both the wording of the third column and the colour of the row.
 */
#include "registration/LisReportDetail.h"

#include "core/BarItems.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "registration/HospitalRecordScreens.h"
#include "registration/HospitalScreens.h"

namespace qv {

using pf::Value;

namespace {
// The columns take tags 11 to 14, clear of the panel's 10, because viewWithTag also tests the view
// it is called on.
constexpr std::int64_t kPanelTag = 10, kFirstColumnTag = 11;

std::shared_ptr<pf::UILabel> columnLabel(const pf::CGRect& frame, double size) {
    auto l = std::make_shared<pf::UILabel>(frame);
    l->setTextAlignment(pf::NSTextAlignment::Center);
    l->setFont(pf::UIFont::systemFontOfSize(size));
    return l;
}
}  // namespace

// The match is exact, so a missing mark counts as normal. tableViewCellForRowAtIndexPath compares
// the returned text with "正常" to pick the colour, so that word must stay the same in both places.
std::string LisReportDetail::flagText(const Value& flag) {
    if (flag == "↑") return "偏高";
    if (flag == "↓") return "偏低";
    return "正常";
}

void LisReportDetail::loadView() {
    pf::UIViewController::loadView();
    myTable_ = filledTable(*view());
}

void LisReportDetail::viewDidLoad() {
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    setTitle("报告详情");
    myTable_->setDataSource(self<LisReportDetail>());
    myTable_->setDelegate(self<LisReportDetail>());
    arrList_ = Value::array();
    getListReportDetail();
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
}

void LisReportDetail::getListReportDetail() {
    // Both ids are copied from the list row under the same key names, so the row has to carry
    // ordLabId and ordItemId.
    HospitalCall call =
        recordCall("20302", "LisReportDetail", "get_lisreport_detail", "获取失败",
                   Value::dict({{"ordLabId", dicList_["ordLabId"]}, {"ordItemId", dicList_["ordItemId"]}}));
    pf::ProgressHUD::showWithStatus("正在获取信息...");
    call.refused = HospitalCall::errorDesc();
    call.succeeded = [this](const HospitalAnswer&, const Value& items) {
        // The answer replaces the list instead of adding to it, so a repeated load doesn't double
        // the items.
        arrList_ = items;
        myTable_->reloadData();
    };
    call.start(shared_from_this());
}

std::shared_ptr<pf::UIView> LisReportDetail::getTableViewHeader() const {
    // Four equal columns across the full screen: at width 320 they start at 0, 80, 160 and 240.
    // The cells divide a panel 10 narrower, so their last column starts at 5 + 232.5 = 237.5,
    // close to its title.
    const pf::CGFloat W = screenWidth(), q = W / 4;
    auto header = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, kHeaderHeight));
    header->setBackgroundColor(pf::UIColor::whiteColor());
    const char* titles[] = {"名称", "结果/单位", "异常提示", "正常范围"};
    for (int i = 0; i < 4; ++i) {
        auto l = columnLabel(pf::CGRectMake(q * i, 0, q, kHeaderHeight), 16);
        l->setText(titles[i]);
        header->addSubview(l);
    }
    auto line = std::make_shared<pf::UIView>(pf::CGRectMake(0, kHeaderHeight - 0.5, W, 0.5));
    line->setBackgroundColor(RGB(220, 220, 220));
    header->addSubview(line);
    return header;
}

std::int64_t LisReportDetail::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(arrList_.count());
}

std::shared_ptr<pf::UITableViewCell> LisReportDetail::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                     const pf::NSIndexPath& ip) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("CellID");
    // Only the fixed parts are made here; whatever depends on the item is set further down, on new
    // and reused cells alike.
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "CellID");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        const pf::CGFloat w = screenWidth() - 10, q = w / 4;
        auto panel = std::make_shared<pf::UIView>(pf::CGRectMake(5, 5, w, kRowHeight - 5));
        panel->setTag(kPanelTag);
        panel->layer()->cornerRadius = 7.6;
        panel->setClipsToBounds(true);
        for (int i = 0; i < 4; ++i) {
            auto l = columnLabel(pf::CGRectMake(q * i, 0, q, kRowHeight - 5), 14);
            l->setNumberOfLines(3);
            l->setTag(kFirstColumnTag + i);
            panel->addSubview(l);
        }
        cell->contentView()->addSubview(panel);
    }
    const auto i = static_cast<std::size_t>(ip.row);
    if (i >= arrList_.count()) return cell;
    const Value item = arrList_[i];
    const std::string flag = flagText(item["flagUpDown"]);
    auto panel = cell->contentView()->viewWithTag(kPanelTag);
    // In the same order as the header titles. A result "5.6" with unit "mmol/L" reads
    // "5.6/mmol/L".
    const std::string texts[] = {textOrEmpty(item["itemDesc"]),
                                 pf::format("%@/%@", textOrEmpty(item["resultValue"]), textOrEmpty(item["unit"])), flag,
                                 textOrEmpty(item["naturalRange"])};
    // The lookups aren't checked for null: each cell under "CellID" must hold the panel and all
    // four labels, and the tagged views must really be labels for the cast to hold.
    for (int c = 0; c < 4; ++c)
        std::static_pointer_cast<pf::UILabel>(panel->viewWithTag(kFirstColumnTag + c))->setText(texts[c]);
    // The flag wins over the striping: row 1 is white and row 2 grey when normal, but either turns
    // pink when marked high or low.
    panel->setBackgroundColor(flag != "正常" ? RGB(255, 92, 155)
                              : i % 2 == 1   ? pf::UIColor::whiteColor()
                                             : RGB(240, 240, 240));
    return cell;
}

}  // namespace qv
