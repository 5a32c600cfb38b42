#include "registration/CardAccountCharge.h"

#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"
#include "registration/QWZAppRegViewController.h"

namespace qv {

using pf::Value;

std::string CardAccountCharge::total(const Value& visits) {
    std::string sum = "0";
    for (const Value& v : visits.arrayValue())
        sum = QWZAppRegViewController::decimalSum(sum, v["needAmt"].description());
    return QWZAppRegViewController::decimalSum(sum, "0");
}

std::string CardAccountCharge::shown(const std::string& total) {
    std::string rounded = QWZAppRegViewController::decimalSum(total, total.starts_with('-') ? "-0.005" : "0.005");
    return rounded.substr(0, rounded.find('.') + 3) + "元";
}

std::shared_ptr<pf::UITextField> CardAccountCharge::passwordField(const pf::CGRect& frame) {
    auto field = std::make_shared<pf::UITextField>(frame);
    field->setPlaceholder("请输入卡帐户密码");
    field->setSecureTextEntry(true);
    field->setBorderStyle(pf::UITextBorderStyle::RoundedRect);
    return field;
}

namespace {
struct Run {
    CardAccountCharge::Way way;
    Value visits;
    std::string password;
    std::shared_ptr<void> holder;
    std::function<void(const Value&)> settled;
    std::function<void()> ended;
    Value records = Value::array();
};

void chargeVisit(const std::shared_ptr<Run>& run, std::size_t index) {
    const Value visit = run->visits[index];
    const bool popup = run->way == CardAccountCharge::Way::Popup;
    HospitalCall call = HospitalCall::ofRow(
        HospitalCatalogue::row("20604", popup ? "QWZPayViewController" : "OPAdmInfo"),
        Value::dict({{"admId", visit["admId"]},
                     {"needAmt", Value(QWZAppRegViewController::decimalSum(visit["needAmt"].description(), "0"))},
                     {"password", Value(run->password)}}));
    call.label = "charge";
    call.status = "正在支付...";
    call.refused = popup ? HospitalCall::errorDesc() : HospitalCall::errorText("支付失败");
    call.unreadable = HospitalCall::errorText("支付失败");
    auto next = std::make_shared<bool>(false);
    call.succeeded = [run, index, next](const HospitalAnswer&, const Value& records) {
        for (const Value& r : records.arrayValue()) run->records.addObject(r);
        if (index + 1 < run->visits.count()) *next = true;
        else run->settled(run->records);
    };
    call.ended = [run, index, next] {
        if (*next) chargeVisit(run, index + 1);
        else run->ended();
    };
    call.start(run->holder);
}
}  // namespace

void CardAccountCharge::start(Way way, Value visits, std::string password, std::shared_ptr<void> holder,
                              std::function<void(const Value&)> settled, std::function<void()> ended) {
    auto run = std::make_shared<Run>(
        Run{way, std::move(visits), std::move(password), std::move(holder), std::move(settled), std::move(ended)});
    if (run->visits.count() == 0) {
        run->ended();
        return;
    }
    chargeVisit(run, 0);
}

}  // namespace qv
