/*
 * Fits the quick question into the shared reply thread: it names the two addresses, builds the
 * reply body, reads the answer and draws the strip with the doctor. The opener sets orderNo_ by
 * name, and the thread address, the reply address's body and so the whole exchange depend on it.
 * storeThreadAnswer fills the doctor's fields that stripMarkup later puts into its text, so the
 * strip has content only after an answer is stored.
 */
#include "consult/records/QVKAdviceDetailViewController.h"

#include "core/Look.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"

namespace qv {

using pf::Value;
using textkit::textOf;

const PropertyTable<QVKAdviceDetailViewController>& QVKAdviceDetailViewController::propertyTable() {
    // The keys must stay spelled as QVKAdviceRecordViewController passes them to pushScreenNamed,
    // evalute_status included.
    static const PropertyTable<QVKAdviceDetailViewController> table{
        {"orderNo", [](auto& s, const Value& v) { s.setOrderNo(textOf(v)); },
         [](const auto& s) { return Value(s.orderNo()); }},
        {"evalute_status", [](auto& s, const Value& v) { s.setEvalute_status(textOf(v)); },
         [](const auto& s) { return Value(s.evalute_status()); }},
        {"statusDesc", [](auto& s, const Value& v) { s.setStatusDesc(textOf(v)); },
         [](const auto& s) { return Value(s.statusDesc()); }},
    };
    return table;
}

std::string QVKAdviceDetailViewController::threadAddress() const {
    return pf::format("%@/quickOrder/replyList?orderNo=%@&uType=%@", restBase(), orderNo_, "0");
}

std::string QVKAdviceDetailViewController::replyAddress() const {
    return pf::format("%@/quickOrder/saveReply", restBase());
}

Value QVKAdviceDetailViewController::replyBody(const std::string& content, const std::string& attachmentUrl) const {
    return Value::dict({{"orderNo", Value(orderNo_)},
                        {"replyFrom", "U"},
                        {"userId", Value(SignedInUserRecord::userIdText())},
                        {"replyContent", Value(content)},
                        {"attachmentUrl", Value(attachmentUrl)}});
}

// The doctor and order fields come from data, but left_times and status come from first.
void QVKAdviceDetailViewController::storeThreadAnswer(const Value& data, const Value& first) {
    isEvaluate_ = textOf(data["isEvaluate"]);
    doctorName_ = textOf(data["doctor_name"]);
    // A hospital or title that is not a string, such as null or a number, becomes empty text.
    hospitalName_ = data["hos_name"].isString() ? data["hos_name"].str() : std::string();
    titleName_ = data["title_name"].isString() ? data["title_name"].str() : std::string();
    orderId_ = textOf(data["order_id"]);
    desc_sub_ = data["desc_sub"].isNil() ? std::string() : pf::format("%@", data["desc_sub"]);  // nothing for none
    leftTimes_ = static_cast<long>(first["left_times"].integerValue());
    status_ = textOf(first["status"]);
}

std::string QVKAdviceDetailViewController::stripMarkup() const {
    return pf::format(
        "<font  size=15 color='#333333'>%@</font><font  size=12 color='#333333'>  %@</font><font  size=10 "
        "color='#535353'>  %@</font><br><font  size=12 color='#414141'>%@</font>",
        doctorName_, titleName_, desc_sub_, hospitalName_);
}

void QVKAdviceDetailViewController::buildStripRight(pf::UIView& strip) {
    const pf::CGFloat W = screenWidth();
    auto sign = std::make_shared<pf::UILabel>(pf::CGRectMake(W - 76.5, 10, 20, 10));
    sign->setTextColor(pf::UIColor::redColor());
    sign->setFont(pf::UIFont::systemFontOfSize(12));
    strip.addSubview(sign);
    // On a screen 320 wide the label runs from 258.5 to 308.5, which leaves 11.5 points at the
    // right edge.
    priceLabel_ = std::make_shared<pf::UILabel>(pf::CGRectMake(W - 61.5, 0, 50, 55));
    priceLabel_->setTextColor(pf::UIColor::redColor());
    priceLabel_->setFont(pf::UIFont::systemFontOfSize(28));
    priceLabel_->setTag(10014);
    strip.addSubview(priceLabel_);
}

}  // namespace qv
