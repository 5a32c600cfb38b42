/*
 * Shows the delivery of an order by two requests in a row, the second built from the answer to the
 * first. loadData asks for the order; its answer fills the header labels and starts lookLogistics,
 * whose answer replaces detailArr_ and reloads the table. Both answers arrive in
 * afOperationAndObject and are told apart by their tag. Row heights and row contents rest on the
 * same text measurement, which is what makes the timeline segments of neighbouring rows meet.
 */
#include "shop/QVKLogisticsViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/MoneyText.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/kit/CustomTabBarController.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "widgets/OrderViews.h"

namespace qv {

using pf::Value;

namespace {

// Each tag goes out with its request and comes back with the answer, so the two must differ.
constexpr long kLogisticsDetailTag = 1, kTraceTag = 2;
// The x of the timeline's centre, and the y inside a row where the upper segment ends and the
// lower one begins.
constexpr pf::CGFloat kLineX = 20, kDotY = 15;

// Escapes all but letters, digits and these four marks, so an "&" or "=" inside an order number
// cannot begin another query parameter.
std::string queryValue(const Value& v) { return pf::percentEscapeExcept(orderText(v), "-._~"); }

// Centres a circle on the timeline at (20, 18), whatever its size: size 10 gives a frame starting
// at (15, 13) with corner radius 5. The shared centre lets a larger dot cover a smaller one
// completely.
std::shared_ptr<pf::UIView> dot(pf::CGFloat size, const pf::UIColor& color) {
    auto d = std::make_shared<pf::UIView>(pf::CGRectMake(kLineX - size / 2, kDotY + 3 - size / 2, size, size));
    d->setBackgroundColor(color);
    d->layer()->cornerRadius = size / 2;
    return d;
}

}  // namespace

// The entries point straight at the fields, so a value set by name is stored as it comes and is
// turned into text only when the request is built.
const PropertyTable<QVKLogisticsViewController>& QVKLogisticsViewController::propertyTable() {
    static const PropertyTable<QVKLogisticsViewController> table{
        {"orderId", &QVKLogisticsViewController::orderId_},
        {"orderNo", &QVKLogisticsViewController::orderNo_},
    };
    return table;
}

void QVKLogisticsViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    setTitle("物流详情");
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    pf::CGRect screen = screenBounds();
    myTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screen.size.width, screen.size.height - 64));
    myTableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    myTableView_->setDataSource(self<QVKLogisticsViewController>());
    myTableView_->setDelegate(self<QVKLogisticsViewController>());
    // The header has to be made before loadData runs, because the answer writes into the labels
    // that makeHeader creates.
    myTableView_->setTableHeaderView(makeHeader());
    view()->addSubview(myTableView_);
    // The screen owns its navigation item and so the button's action; a strong capture would make
    // the screen keep itself alive. Once it is gone, lock() gives null and the tap does nothing.
    auto weak = weakSelf<QVKLogisticsViewController>();
    navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "Rectangle 180 + Rectangle 181(1)", "返回", pf::action(*this, "backAction", [weak](const auto&) {
            if (auto self = weak.lock()) self->backAction();
        })));
    loadData();
}

void QVKLogisticsViewController::viewWillAppear(bool animated) {
    pf::UIViewController::viewWillAppear(animated);
    setRootTabBarHidden(*this, true);
}

void QVKLogisticsViewController::backAction() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

std::shared_ptr<pf::UIView> QVKLogisticsViewController::makeHeader() {
    auto header = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, screenWidth(), 94));
    header->setBackgroundColor(pf::UIColor::whiteColor());
    const char* captions[] = {"承运公司:", "订单编号:", "官方电话:"};
    // The first caption's width serves all three, which have the same number of characters, so the
    // values line up in one column: a width of 55 puts them at x = 85.
    pf::CGFloat captionWidth = pf::TextMetrics::widthOfText(captions[0], pf::UIFont::systemFontOfSize(12));
    pf::CGFloat valueX = 10 + captionWidth + 20;
    for (int i = 0; i < 3; ++i)
        header->addSubview(orderLabel(pf::CGRectMake(10, 11 + i * 22, captionWidth, 12), captions[i], 12, grey(140)));
    // These two labels start empty and are kept as fields because their texts come with the
    // order's detail. The phone number is read from the settings at once, so its label needs no
    // field.
    companyLabel_ = orderLabel(pf::CGRectMake(valueX, 11, screenWidth() - valueX - 10, 12), "", 12, grey(65));
    orderNoLabel_ = orderLabel(pf::CGRectMake(valueX, 33, screenWidth() - valueX - 10, 12), "", 12, grey(65));
    header->addSubview(companyLabel_);
    header->addSubview(orderNoLabel_);
    header->addSubview(orderLabel(pf::CGRectMake(valueX, 55, screenWidth() - valueX - 10, 12),
                                  pf::Settings::shared().string("service.phone"), 12, RGB(77, 187, 254)));
    return header;
}

void QVKLogisticsViewController::loadData() {
    detailArr_ = Value::array();
    // The user id is a segment of the request's path, so without one there is no address to ask.
    std::string user = SignedInUserRecord::userIdText();
    if (user.empty()) {
        pushScreenNamed(navigationController(), "QVKLoginCtrl", {}, true);
        return;
    }
    pf::ProgressHUD::showSuccessWithStatus("正在查询物流信息");
    std::string url = pf::format("%@/medicineOrder/orderDetail/%@?orderId=%@&orderNo=%@", restBase(),
                                 pf::escapingPathSegment(user), queryValue(orderId_), queryValue(orderNo_));
    AllMethod::postData(Value(), shared_from_this(), url, AllMethod::GET, kLogisticsDetailTag, Value(), true);
}

// Runs only after the order's detail has come, since both arguments are taken from it. The address
// holds everything the server is told; no body is passed.
void QVKLogisticsViewController::lookLogistics(const std::string& comCode, const std::string& expressId) {
    std::string url = pf::format("%@/medicineOrder/orderExpress/%@/%@", restBase(), pf::escapingPathSegment(comCode),
                                 pf::escapingPathSegment(expressId));
    AllMethod::postData(Value(), shared_from_this(), url, AllMethod::GET, kTraceTag, Value(), true);
}

// A failed answer of either kind ends here with the labels and rows left as they stand. If it was
// the detail that failed, the trace is not asked for either, as its request starts only from the
// successful branch.
void QVKLogisticsViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                      const Value&) {
    Value answer = pf::parseJSON(data);
    if (!successIsTrueInAnyCase(answer)) {
        pf::ProgressHUD::showErrorWithStatus("加载物流信息失败");
        return;
    }
    if (tag == kLogisticsDetailTag) {
        const Value& info = answer["data"]["orderInfo"];
        companyLabel_->setText(orderText(info["expressComName"]));
        orderNoLabel_->setText(orderText(info["orderNo"]));
        // The progress message is not dismissed in this branch, because the trace request starts
        // here and its answer ends the wait.
        lookLogistics(orderText(info["expressComCode"]), orderText(info["expressId"]));
    } else if (tag == kTraceTag) {
        pf::ProgressHUD::dismiss();
        // A fresh array makes a repeated answer replace the rows and not add to them. When
        // "express" is not a list, the table becomes empty.
        detailArr_ = Value::array();
        const Value& express = answer["data"]["express"];
        if (express.isArray()) detailArr_.addObjectsFromArray(express);
        myTableView_->reloadData();
    }
}

// The line break and space appended to the text add the extra line to the measured height. Width
// is the only limit, so long text wraps and the height grows with it.
pf::CGFloat QVKLogisticsViewController::heightForString(const std::string& text, double fontSize, pf::CGFloat width) {
    return pf::TextMetrics::boundingSize(pf::format("%@\n ", text), pf::UIFont::systemFontOfSize(fontSize),
                                         pf::CGSizeMake(width, pf::TextMetrics::kUnlimited))
        .height;
}

// Texts start at x = 40 and leave 15 free at the right edge: a screen 320 wide gives 265.
// Measuring and drawing both use this width, so lines break at the same places in each.
pf::CGFloat QVKLogisticsViewController::contextWidth() { return screenWidth() - 40 - 15; }

std::int64_t QVKLogisticsViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(detailArr_.count());
}

// Has to stay equal to rowHeight in fillRow, which repeats the same text, font size, width and
// added 50. If one changes alone, the lower segment and the hairline end short of the row's edge
// or run past it.
pf::CGFloat QVKLogisticsViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    return heightForString(orderText(detailArr_[static_cast<std::size_t>(ip.row)]["context"]), 12, contextWidth()) + 50;
}

pf::CGFloat QVKLogisticsViewController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) { return 10; }

pf::CGFloat QVKLogisticsViewController::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) { return 0; }

std::shared_ptr<pf::UITableViewCell> QVKLogisticsViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& table, const pf::NSIndexPath& ip) {
    // The row number is the identifier, so a cell is reused only for the row number it was made
    // for. Its entry may still have changed with a reload, hence the clearing below.
    std::string identifier = std::to_string(ip.row);
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, identifier);
    // Walks a copy of the list, because removeFromSuperview changes the original during the loop.
    for (const auto& v : std::vector(cell->contentView()->subviews())) v->removeFromSuperview();
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    fillRow(*cell, static_cast<std::size_t>(ip.row));
    return cell;
}

// Draws one trace entry, position alone deciding its look. Of three rows, the first has only the
// lower segment, the second has both and the third only the upper one; a single row has just its
// dots.
void QVKLogisticsViewController::fillRow(pf::UITableViewCell& cell, std::size_t row) {
    const Value& entry = detailArr_[row];
    bool first = row == 0, last = row + 1 == detailArr_.count();
    std::string context = orderText(entry["context"]);
    pf::CGFloat textHeight = heightForString(context, 12, contextWidth());
    pf::CGFloat rowHeight = textHeight + 50;
    pf::UIColor textColor = first ? RGB(98, 188, 121) : grey(140);

    // The timeline: the segment above the dot, the one below, the dot.
    if (!first) {
        auto up = std::make_shared<pf::UIView>(pf::CGRectMake(kLineX - 0.25, 0, 0.5, kDotY));
        up->setBackgroundColor(grey(140));
        cell.contentView()->addSubview(up);
    }
    if (!last) {
        // Reaches the bottom edge of the row, where the next row's upper segment starts at y = 0.
        // With a text height of 30 the row is 80 high and this segment 65 long.
        auto down = std::make_shared<pf::UIView>(pf::CGRectMake(kLineX - 0.25, kDotY, 0.5, rowHeight - kDotY));
        down->setBackgroundColor(grey(140));
        cell.contentView()->addSubview(down);
    }
    // The grey dot goes into each row. In the first one the larger green dot is added after it and
    // therefore lies on top.
    cell.contentView()->addSubview(dot(6, grey(140)));
    if (first) cell.contentView()->addSubview(dot(10, RGB(98, 188, 121)));

    auto contextLabel = orderLabel(pf::CGRectMake(40, kDotY - 3, contextWidth(), textHeight), context, 12, textColor);
    // Zero lifts the limit on lines; otherwise a text measured over several lines would be cut
    // short.
    contextLabel->setNumberOfLines(0);
    cell.contentView()->addSubview(contextLabel);
    // textHeight already includes the extra measured line, so the time stands below a gap. With a
    // text height of 30 it spans y 42 to 56 in a row of 80.
    cell.contentView()->addSubview(orderLabel(pf::CGRectMake(40, kDotY - 3 + textHeight, contextWidth(), 14),
                                              orderText(entry["time"]), 12, textColor));
    auto hairline = std::make_shared<pf::UIView>(pf::CGRectMake(kLineX, rowHeight - 0.5, screenWidth() - kLineX, 0.5));
    hairline->setBackgroundColor(grey(200));
    cell.contentView()->addSubview(hairline);
}

}  // namespace qv
