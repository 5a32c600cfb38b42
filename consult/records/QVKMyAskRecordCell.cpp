/*
 * Builds one consultation row wholly in its constructor, from top to bottom: doctor line, question
 * and price, date, then a strip of buttons. The status text is both shown and compared, so its
 * exact wording decides the colour and which buttons exist. Buttons carry a tag, which is turned
 * into an action code and handed to the block together with the record kept at construction.
 * Nothing is laid out again later, so a changed record needs a new cell.
 */
#include "consult/records/QVKMyAskRecordCell.h"

#include "core/Look.h"
#include "core/PaymentConfirmation.h"
#include "core/TextKit.h"

namespace qv {

using namespace textkit;
using pf::Value;

namespace {

// A missing key and an explicit null both count as absent; an empty string counts as present and
// is shown as it is.
bool present(const Value& v) { return !v.isNilOrNull(); }

std::shared_ptr<pf::UIImageView> lineAt(pf::CGFloat y) {
    auto line = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, y, screenWidth(), 0.5));
    line->setImage(pf::UIImage::imageNamed("Line"));
    return line;
}

}  // namespace

// The appointment cell uses this too, so a change here recolours both kinds of row. A status not
// named here gives no colour, and the caller's black stays.
std::optional<pf::UIColor> QVKMyAskRecordCell::statusColor(const std::string& status) {
    if (status == "未缴费") return RGB(247, 108, 108);
    if (status == "待答复" || status == "已答复") return grey(65);
    if (status == "新答复") return RGB(98, 188, 121);
    return std::nullopt;
}

std::string QVKMyAskRecordCell::statusText(const Value& record) {
    return present(record["status_desc"]) ? textOf(record["status_desc"]) : std::string("暂无数据");
}

QVKMyAskRecordCell::QVKMyAskRecordCell(const Value& record)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, ""), detailDict_(record) {
    const pf::CGFloat W = screenWidth();
    auto content = contentView();
    // Only a real string is accepted for the name, so a number here shows the placeholder. The
    // question, price and date below take whatever is not null, through textOf.
    std::string name = record["name"].isString() ? record["name"].str() : "暂无数据";
    pf::CGSize nameSize = fittedSize(name, 17);
    content->addSubview(label(pf::CGRectMake(10, 13, nameSize.width, 13), name, 17, pf::UIColor::blackColor()));
    std::string department = record["desc_sub"].isString()     ? record["desc_sub"].str()
                             : record["department"].isString() ? record["department"].str()
                                                               : "暂无数据";
    content->addSubview(label(pf::CGRectMake(10 + nameSize.width + 9.5, 13, fittedSize(department, 15).width, 13),
                              department, 15, grey(140)));
    // A record without a status gets the placeholder, which matches no branch below, so its row
    // has no buttons.
    std::string status = statusText(record);
    pf::CGFloat statusWidth = fittedSize(status, 15).width;
    auto statusLabel =
        label(pf::CGRectMake(W - 10 - statusWidth, 10, statusWidth, 13), status, 15, pf::UIColor::blackColor());
    if (auto colour = statusColor(status)) statusLabel->setTextColor(*colour);
    content->addSubview(statusLabel);
    const pf::CGFloat firstLine = 13 + 13 + 10;
    content->addSubview(lineAt(firstLine));
    std::string question = present(record["question"])       ? textOf(record["question"])
                           : present(record["disease_desc"]) ? textOf(record["disease_desc"])
                                                             : "暂无数据";
    const pf::CGFloat questionY = firstLine + 0.5 + 13;
    content->addSubview(label(pf::CGRectMake(10, questionY, 228, 11), question, 15, grey(65)));
    if (present(record["service_cost"])) {
        std::string price = textOf(record["service_cost"]);
        pf::CGSize s = fittedSize(price, 15);
        auto priceLabel =
            label(pf::CGRectMake(W - 10 - s.width, 42.5, s.width + 5, s.height), price, 15, pf::UIColor::orangeColor());
        content->addSubview(priceLabel);
        // The currency sign is a label of its own, starting 8 points left of the price, so it
        // follows the price's measured width. Without a cost neither is drawn.
        content->addSubview(
            label(pf::CGRectMake(W - 10 - s.width - 8, 47, 10, 10), "¥", 9, pf::UIColor::orangeColor()));
    }
    std::string date = present(record["add_date"]) ? textOf(record["add_date"]) : textOf(record["dateStr"]);
    const pf::CGFloat dateY = questionY + 11 + 13;
    content->addSubview(label(pf::CGRectMake(10, dateY, W, 11), date, 15, grey(140)));
    const pf::CGFloat secondLine = dateY + 11 + 13;
    // A cancelled record matches no button branch, so there is no strip for this line to set off.
    if (status != "已取消") content->addSubview(lineAt(secondLine));

    const pf::CGFloat y = secondLine + 0.5 + 11;
    const long type = static_cast<long>(record["type_code"].integerValue());
    const pf::UIColor red = RGB(247, 108, 108), blue = RGB(77, 187, 254);
    // The first matching branch wins. Type 5 is kept out of the refund and both unpaid branches,
    // and since no later branch names those statuses, such a row ends without buttons.
    if ((status == "待答复" || status == "待通话") && type != 5) {
        // This must be asked before the plain unpaid branch, which tests the same status and type
        // and would otherwise offer delete and pay while the payment is pending.
        addButton("申请退款", 10004, W - 70, 65.5, y, grey(65), 10, false);
    } else if (status == "未缴费" && type != 5 && PaymentConfirmation::isPending(consultBill(record["id"]))) {
        // Its payment is being confirmed: neither deleted nor paid again.
        content->addSubview(label(pf::CGRectMake(W - 160, y, 150, 25), PaymentConfirmation::kPending, 15, grey(140)));
    } else if (status == "未缴费" && type != 5) {
        addButton("删除订单", 10001, W - 146, 65.5, y, red, 15, false);
        addButton("去支付", 10002, W - 70, 60.5, y, blue, 15, true);
    } else if (status == "领取中") {
        addButton("删除订单", 10001, W - 75, 65.5, y, red, 15, false);
    } else if (status == "已答复" || status == "新答复" || status == "已完成" || status == "交谈中" ||
               status == "已挂断") {
        const Value& rated = record["evalute_status"];
        // Both titles send the same tag, so the receiver gets the rate action either way and has
        // to look at the record to tell viewing from rating. An empty string counts as not yet
        // rated.
        addButton(rated.isString() && !rated.str().empty() ? "查看评价" : "去评价", 10003, W - 70, 60.5, y, blue, 15,
                  false);
        // Delete sits to the left of the rating button: it spans W - 146 to W - 80.5, and the
        // rating button starts at W - 70. Type 6 gets the rating button alone.
        if (status == "已完成" && type != 6) addButton("删除订单", 10001, W - 146, 65.5, y, red, 15, false);
    }
}

void QVKMyAskRecordCell::addButton(const std::string& title, long tag, pf::CGFloat x, pf::CGFloat width, pf::CGFloat y,
                                   const pf::UIColor& color, double fontSize, bool filled) {
    auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    button->setFrame(pf::CGRectMake(x, y, width, 25));
    button->setTitle(title, pf::UIControlStateNormal);
    button->titleLabel()->setFont(pf::UIFont::systemFontOfSize(fontSize));
    button->layer()->cornerRadius = 2;
    if (filled) {
        button->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
        button->setBackgroundColor(color);
    } else {
        button->setTitleColor(color, pf::UIControlStateNormal);
        button->layer()->borderWidth = 0.5;
        // The font size doubles as the switch for the border: size 10, used by the refund button
        // alone, gives a light grey edge, while other outlined buttons take their title's colour.
        // Giving another button size 10 would grey its border too.
        button->layer()->borderColor = fontSize == 10 ? grey(200) : color;
    }
    button->setTag(tag);
    // The button lives in the cell: the cell outlives its actions.
    button->addTarget(pf::action(*this, "buttonAction:", [this, tag](const auto&) { buttonAction(tag); }),
                      pf::UIControlEventTouchUpInside);
    contentView()->addSubview(button);
}

void QVKMyAskRecordCell::buttonAction(long tag) {
    // Any tag other than the first three falls through to refund, so a new button needs its own
    // case here. With 10002 the block receives kPay; with no block set, a press does nothing.
    long action = tag == 10001 ? kDelete : tag == 10002 ? kPay : tag == 10003 ? kRate : kRefund;
    if (adviceRecordBlock_) adviceRecordBlock_(detailDict_, action);
}

}  // namespace qv
