/*
 * Loads one imaging report and lays it out as a header above a grouped table. viewDidLoad sends
 * the request with three ids from the list's row; a non-empty answer fills arrList_, from which
 * the header is built, and then arrData_ gets the row specifications. Until then arrData_ is empty
 * and the table has no sections. Each specification names a caption and the report keys to show,
 * and valueMarkup turns it into text for both the row's height and its cell.
 */
#include "registration/RisReportDetail.h"

#include <algorithm>

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "registration/HospitalRecordScreens.h"
#include "registration/HospitalScreens.h"

namespace qv {

using pf::Value;

namespace {
// Must differ from 1, the tag of the value label, since both are looked up by tag in the same
// content view.
constexpr std::int64_t kCaptionTag = 2;

// "key2" is stored only when given, because valueMarkup decides by its presence whether to add a
// second value. The diagnosis row has one key, the "发布详情" row has "reportDoc" and "reportDate".
Value spec(const char* title, const char* key, const char* key2 = nullptr) {
    Value s = Value::dict({{"title", Value(title)}, {"key", Value(key)}});
    if (key2) s.setObject(Value(key2), "key2");
    return s;
}

// Sets the text at a fixed width first, then takes the height that text needs. The left edge of 80
// clears the caption, which starts at 10 and is created 65 wide, ending at 75.
std::shared_ptr<pf::RichTextLabel> valueLabel(const std::string& markup) {
    auto label = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(80, 10, screenWidth() - 85, 0));
    label->setTag(1);
    label->setText(markup);
    label->setFrame(pf::CGRectMake(80, 10, screenWidth() - 85, label->optimumSize().height));
    return label;
}
}  // namespace

void RisReportDetail::loadView() {
    pf::UIViewController::loadView();
    myTable_ = filledTable(*view(), pf::UITableViewStyle::Grouped);
}

void RisReportDetail::viewDidLoad() {
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    setTitle("检查报告明细");
    view()->setBackgroundColor(RGB(247, 247, 247));
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
    myTable_->setDataSource(self<RisReportDetail>());
    myTable_->setDelegate(self<RisReportDetail>());
    arrList_ = Value::array();
    getRistReportDetail();
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
}

void RisReportDetail::getRistReportDetail() {
    HospitalCall call = recordCall(
        "20402", "RisReportDetail", "get_risreport_detail", "获取失败",
        Value::dict(
            {{"admId", dicList_["admId"]}, {"ordItemId", dicList_["ordItemId"]}, {"studyId", dicList_["studyId"]}}));
    pf::ProgressHUD::showWithStatus("正在获取信息...");
    call.refused = HospitalCall::errorText("获取失败");
    // Both handlers are set before start, so an answer can't arrive without them.
    call.succeeded = [this](const HospitalAnswer&, const Value& reports) {
        arrList_ = reports;
        // An empty answer builds neither header nor rows. That also protects the reads of the
        // first report: with no sections, the table never asks for a row, and valueMarkup is not
        // reached from it.
        if (arrList_.count() > 0) setValueOfViews();
    };
    call.start(shared_from_this());
}

void RisReportDetail::setValueOfViews() {
    setTableHeaderView();
    initinalData();
}

void RisReportDetail::setTableHeaderView() {
    const Value r = arrList_[std::size_t{0}];
    const pf::CGFloat W = screenWidth();
    auto label = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(10, 10, W - 20, 0));
    // The four values fill the places in order: name, age, department, and the department again as
    // the place to collect the print. "放射科" therefore shows once on its own and once as "前往放射科取纸".
    label->setText(pf::format(
        "<font size=16 color='#4a4a4a'>%@</font><font size=14 color='#4a4a4a'> %@</font><p><font size=14 "
        "color='#9b9b9b'>%@</font></p><p align=right><font size=12 color='#4a90e2'>前往</font><font size=14 "
        "color='#4a4a4a'>%@</font><font size=12 color='#4a90e2'>取纸</font></p>",
        textOrEmpty(r["patName"]), textOrEmpty(r["age"]), textOrEmpty(r["examDept"]), textOrEmpty(r["examDept"])));
    const pf::CGFloat h = label->optimumSize().height;
    label->setFrame(pf::CGRectMake(10, 10, W - 20, h));
    // The header gets its final height before it is handed to the table, which takes the space to
    // reserve from the frame. A label of 60 makes a header of 80.
    auto header = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, h + 20));
    header->setBackgroundColor(pf::UIColor::whiteColor());
    header->addSubview(label);
    myTable_->setTableHeaderView(header);
}

void RisReportDetail::initinalData() {
    // The outer array holds the sections, the inner ones their rows: five findings, then two lines
    // on publishing and review. Changing the order here changes the screen, as counts, heights and
    // cells all read this array.
    arrData_ = Value::array(
        {Value::array({spec("临床诊断", "diagnosis"), spec("检查项目", "itemDesc"), spec("检查描述", "examDescEx"),
                       spec("检查结果", "resultDescEx"), spec("检查备注", "memoEx")}),
         Value::array({spec("发布详情", "reportDoc", "reportDate"), spec("审核详情", "verifyDoc", "verifyDate")})});
    myTable_->reloadData();
}

Value RisReportDetail::specAt(const pf::NSIndexPath& ip) const {
    return arrData_[static_cast<std::size_t>(ip.section)][static_cast<std::size_t>(ip.row)];
}

// The value of `key` and, with `key2`, two blanks and that value; the text
// "(null)" is left out wherever it stands.
std::string RisReportDetail::valueMarkup(const Value& s) const {
    const Value r = arrList_[std::size_t{0}];
    // Values go in without textOrEmpty, so a missing one prints as "(null)" and the last line
    // removes it. If only "reportDate" is missing, the row shows the name followed by two blanks.
    std::string markup = pf::format("<font size=16 color='#4a4a4a'>%@</font>", r[s["key"].str()]);
    if (s.containsKey("key2")) markup += pf::format("<font size=16 color='#4a4a4a'>  %@</font>", r[s["key2"].str()]);
    return pf::replaceAll(markup, "(null)", "");
}

std::int64_t RisReportDetail::numberOfSectionsInTableView(pf::UITableView&) {
    return static_cast<std::int64_t>(arrData_.count());
}

std::int64_t RisReportDetail::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    return static_cast<std::int64_t>(arrData_[static_cast<std::size_t>(section)].count());
}

pf::CGFloat RisReportDetail::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    // Builds a throwaway label just to measure it, on each request. A label of 20 would give 40
    // and is raised to 44; one of 60 gives 80.
    return std::max<pf::CGFloat>(44, valueLabel(valueMarkup(specAt(ip)))->frame().size.height + 20);
}

std::shared_ptr<pf::UITableViewCell> RisReportDetail::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                     const pf::NSIndexPath& ip) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("cell");
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "cell");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        auto caption = std::make_shared<pf::UILabel>(pf::CGRectMake(10, 10, 65, 20));
        caption->setTag(kCaptionTag);
        caption->setFont(AllMethod::getFontWithSize(14));
        caption->setTextColor(RGB(155, 155, 155));
        cell->contentView()->addSubview(caption);
    }
    const Value s = specAt(ip);
    auto caption = std::static_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(kCaptionTag));
    caption->setText(s["title"].str());
    // A recycled cell still has the size of its previous caption, so the label is fitted again
    // after the text changes.
    caption->sizeToFit();
    // The caption is reused but the value label is new each time. Without removing the old one, a
    // recycled cell would show two values on top of each other.
    if (auto old = cell->contentView()->viewWithTag(1)) old->removeFromSuperview();
    cell->contentView()->addSubview(valueLabel(valueMarkup(s)));
    return cell;
}

}  // namespace qv
