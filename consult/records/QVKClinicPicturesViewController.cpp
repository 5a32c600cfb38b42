/*
 * Supplies the parts of a reply thread that differ for this kind of consultation: the two server
 * addresses, the body of a reply, the doctor strip and a payment button. The order number and the
 * cost are set by name and go into the requests and the strip. storeThreadAnswer copies the
 * doctor, the order id, the times left and the status out of the thread's answer; the reply body,
 * the strip text, threadRebuilt and bottomAction read those copies, so they depend on it having
 * run.
 */
#include "consult/records/QVKClinicPicturesViewController.h"

#include <cstdlib>

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

using pf::Value;
using textkit::textOf;

// Each setter turns its value into text, so that the members hold strings whatever the caller
// passes. The keys must stay spelled as the record list passes them, evalute_status included.
const PropertyTable<QVKClinicPicturesViewController>& QVKClinicPicturesViewController::propertyTable() {
    static const PropertyTable<QVKClinicPicturesViewController> table{
        {"orderNo", [](auto& s, const Value& v) { s.setOrderNo(textOf(v)); },
         [](const auto& s) { return Value(s.orderNo()); }},
        {"service_cost", [](auto& s, const Value& v) { s.setService_cost(textOf(v)); },
         [](const auto& s) { return Value(s.service_cost()); }},
        {"evalute_status", [](auto& s, const Value& v) { s.setEvalute_status(textOf(v)); },
         [](const auto& s) { return Value(s.evalute_status()); }},
        {"statusDesc", [](auto& s, const Value& v) { s.setStatusDesc(textOf(v)); },
         [](const auto& s) { return Value(s.statusDesc()); }},
    };
    return table;
}

std::string QVKClinicPicturesViewController::threadAddress() const {
    return pf::format("%@/orderReply/reply/%@?businessId=%@", restBase(), orderNo_, SignedInUserRecord::userIdText());
}

std::string QVKClinicPicturesViewController::replyAddress() const {
    return pf::format("%@/orderReply/sendreply", restBase());
}

// The receiver's id and name are those storeThreadAnswer took from the thread, so a body built
// before that answer has neither.
Value QVKClinicPicturesViewController::replyBody(const std::string& content, const std::string& attachmentUrl) const {
    return Value::dict({{"orderNo", Value(orderNo_)},
                        {"replyFrom", "U"},
                        {"userId", Value(SignedInUserRecord::userIdText())},
                        {"replyContent", Value(content)},
                        {"attachmentUrl", Value(attachmentUrl)},
                        {"replyDate", Value(localNowText())},
                        {"replyToUser", Value(doctorId_)},
                        {"name", Value(doctorName_)},
                        {"state", "0"}});
}

// The doctor's id, the times left and the status come from first alone, the rest from data. A
// hospital or title that is not a string becomes empty, so a JSON null does not show up as text in
// the strip.
void QVKClinicPicturesViewController::storeThreadAnswer(const Value& data, const Value& first) {
    isEvaluate_ = textOf(data["isEvaluate"]);
    doctorName_ = textOf(data["doctorName"]);
    hospitalName_ = data["hosName"].isString() ? data["hosName"].str() : std::string();
    titleName_ = data["titleName"].isString() ? data["titleName"].str() : std::string();
    orderId_ = textOf(data["orderId"]);
    desc_sub_ = pf::format("%@", data["departmentSubName"]);
    doctorId_ = textOf(first["replyToUser"]);
    leftTimes_ = static_cast<long>(first["leftTimes"].integerValue());
    status_ = textOf(first["status"]);
}

std::string QVKClinicPicturesViewController::stripMarkup() const {
    return pf::format(
        "<font  size=15 color='#333333'>%@</font><font  size=12 color='#333333'>  (%@)</font><font  size=10 "
        "color='#535353'>  %@</font><br><font  size=12 color='#414141'>%@</font>",
        doctorName_, titleName_, desc_sub_, hospitalName_);
}

void QVKClinicPicturesViewController::buildStripRight(pf::UIView& strip) {
    const pf::CGFloat W = screenWidth();
    auto yuan = std::make_shared<pf::UILabel>(pf::CGRectMake(W - 56.5, 12, 20, 10));
    yuan->setText("￥");
    yuan->setTextColor(pf::UIColor::redColor());
    yuan->setFont(pf::UIFont::systemFontOfSize(12));
    strip.addSubview(yuan);
    priceLabel_ = std::make_shared<pf::UILabel>(pf::CGRectMake(W - 45, 0, 45, 45));
    priceLabel_->setTextColor(pf::UIColor::redColor());
    priceLabel_->setFont(pf::UIFont::systemFontOfSize(17));
    priceLabel_->setTag(10014);
    priceLabel_->setText(serviceCost_);
    strip.addSubview(priceLabel_);
}

// The button starts visible with 继续缴费 and keeps that state until threadRebuilt decides otherwise.
void QVKClinicPicturesViewController::buildBottom() {
    const pf::CGFloat W = screenWidth(), H = screenHeight();
    bottomView_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    bottomView_->setFrame(pf::CGRectMake(0, H - 64 - 50, W, 50));
    bottomView_->setBackgroundColor(RGB(98, 188, 121));
    bottomView_->setTitle("继续缴费", pf::UIControlStateNormal);
    bottomView_->addTarget(pf::action(*this, "bottomAction:", [this](const auto&) { bottomAction(); }),
                           pf::UIControlEventTouchUpInside);
    view()->addSubview(bottomView_);
}

// No times left wins over the status: 0 left with status "0" reads 继续缴费, 3 left with status "0"
// reads 缴费, and 3 left with another status hides the button. Each branch sets the visibility anew,
// because an earlier rebuild may have left it the other way.
void QVKClinicPicturesViewController::threadRebuilt() {
    if (leftTimes_ == 0) {
        bottomView_->setHidden(false);
        bottomView_->setTitle("继续缴费", pf::UIControlStateNormal);
    } else if (status_ == "0") {
        bottomView_->setHidden(false);
        bottomView_->setTitle("缴费", pf::UIControlStateNormal);
    } else {
        bottomView_->setHidden(true);
    }
}

void QVKClinicPicturesViewController::viewWillAppear(bool animated) {
    pf::ProgressHUD::dismiss();
    ReplyThreadController::viewWillAppear(animated);
}

void QVKClinicPicturesViewController::bottomAction() {
    // strtod gives 0 for empty text too, so the check for empty keeps an unset cost from passing
    // for a free clinic. The record list passes two decimals: "0.00" is refused here, "30.00" goes
    // on to the order screen.
    if (!serviceCost_.empty() && std::strtod(serviceCost_.c_str(), nullptr) == 0) {
        AllMethod::showAltMsg(Value("义诊不允许继续缴费"));
        return;
    }
    pushScreenNamed(navigationController(), "QVKAdviceOrderViewController",
                    {{"orderNo", Value(orderNo_)},
                     {"orderId", Value(orderId_)},
                     {"adviceType", "1"},
                     {"doctorName", Value(doctorName_)},
                     {"payStatus", "0"},
                     {"isContailCost", Value(true)}},
                    false);
}

}  // namespace qv
