/*
 * Charges a list of visits one request at a time and keeps the sums exact by adding decimal texts
 * instead of floating-point numbers. start checks the whole list, then chargeVisit sends one visit
 * and, once that call has ended well, sends the next. A shared Run carries the visits, the
 * password, the caller's handlers and the settlement records gathered so far. Any refusal, fault
 * or lost answer goes through stopAt, which chooses between the plain message and a text that
 * sorts the visits into paid, in doubt and unpaid.
 */
#include "registration/CardAccountCharge.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/AllMethod.h"
#include "core/MoneyText.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"
#include "registration/QWZAppRegViewController.h"

namespace qv {

using pf::Value;

// The closing addition of "0" gives an empty list the same written form as any other sum: no
// visits yield "0.000000" and not the bare "0" the loop starts from.
std::string CardAccountCharge::total(const Value& visits) {
    std::string sum = "0";
    for (const Value& v : visits.arrayValue())
        sum = QWZAppRegViewController::decimalSum(sum, v["needAmt"].description());
    return QWZAppRegViewController::decimalSum(sum, "0");
}

// Rounds by adding half a cent away from zero and then cutting after two decimals: "12.345000"
// becomes "12.350000" and shows "12.35元", while "12.344000" becomes "12.349000" and shows
// "12.34元". The cut counts from the decimal point, so it relies on decimalSum writing one.
std::string CardAccountCharge::shown(const std::string& total) {
    std::string rounded = QWZAppRegViewController::decimalSum(total, total.starts_with('-') ? "-0.005" : "0.005");
    return rounded.substr(0, rounded.find('.') + 3) + "元";
}

// An amount that cannot be paid, or a sum out of range, leaves the optional empty, and that is the
// answer. An empty list keeps the initial zero and counts as payable, which is why start tests the
// count separately.
bool CardAccountCharge::payable(const Value& visits) {
    std::optional<Fen> sum = Fen{0};
    for (const Value& v : visits.arrayValue()) sum = addFen(sum, payableFen(v["needAmt"]));
    return sum.has_value();
}

std::string CardAccountCharge::shownTotal(const Value& visits) {
    return payable(visits) ? shown(total(visits)) : std::string(kAmountUnreadable);
}

std::shared_ptr<pf::UITextField> CardAccountCharge::passwordField(const pf::CGRect& frame) {
    auto field = std::make_shared<pf::UITextField>(frame);
    field->setPlaceholder("请输入卡帐户密码");
    field->setSecureTextEntry(true);
    field->setBorderStyle(pf::UITextBorderStyle::RoundedRect);
    return field;
}

// The records must be in the order the charges were made, since the balance before is taken from
// the first and the current balance from the last. The amounts and texts are gathered over the
// whole list.
Value CardAccountCharge::settlement(const Value& records) {
    if (records.count() <= 1) return records[0];
    const auto& all = records.arrayValue();
    // Values that are missing, empty or not strings are skipped, so no stray separators appear.
    // With distinct set, a repeated text is kept once, at its first place: notes "A", "A", "B"
    // give "A；B". Invoices are joined without that test.
    auto joined = [&](const char* key, const char* separator, bool distinct) {
        std::vector<std::string> parts;
        for (const Value& r : all) {
            std::string t = r[key].isString() ? r[key].str() : std::string();
            if (t.empty() || (distinct && std::find(parts.begin(), parts.end(), t) != parts.end())) continue;
            parts.push_back(t);
        }
        std::string out;
        for (const auto& p : parts) out += (out.empty() ? "" : separator) + p;
        return Value(out);
    };
    // Uses shown for the rounding and then removes its unit again. The length removed is the byte
    // length of "元", because std::string counts bytes and not characters.
    auto summed = [&](const char* key) {
        std::string sum = "0";
        for (const Value& r : all) sum = QWZAppRegViewController::decimalSum(sum, r[key].description());
        std::string shownSum = shown(sum);
        return Value(shownSum.substr(0, shownSum.size() - std::string_view("元").size()));
    };
    return Value::dict({{"beforeBalance", all.front()["beforeBalance"]},
                        {"currentBalance", all.back()["currentBalance"]},
                        {"needAmt", summed("needAmt")},
                        {"chargeAmt", summed("chargeAmt")},
                        {"invoices", joined("invoices", "，", false)},
                        {"chargeNote", joined("chargeNote", "；", true)}});
}

// The index splits the list. With three visits and `at` 1, visit 0 is listed as paid and visits 1
// and 2 as unpaid; if visit 1 is in doubt it gets its own heading and the unpaid part starts at 2.
std::string CardAccountCharge::stoppedText(const std::string& why, const Value& visits, std::size_t at, bool inDoubt) {
    // Covers the half-open range from `from` to `to`, limited to the visits there are. An empty
    // range returns an empty text, so its heading is left out too.
    auto lines = [&](const char* heading, std::size_t from, std::size_t to) {
        std::string out;
        for (std::size_t i = from; i < to && i < visits.count(); ++i) {
            const Value& v = visits[i];
            out += pf::format("\n%@ %@ ￥%@", v["departmentName"], v["admDate"], v["needAmt"]);
        }
        return out.empty() ? out : "\n" + std::string(heading) + out;
    };
    std::size_t rest = inDoubt ? at + 1 : at;
    return why + lines("已缴费：", 0, at) + (inDoubt ? lines("未确认，请查看待缴费列表：", at, at + 1) : "") +
           lines("未缴费：", rest, visits.count());
}

namespace {
// State of one charge across its requests. The callbacks share ownership of it, which keeps it
// alive between one answer and the next request; records grows by each successful answer.
struct Run {
    CardAccountCharge::Way way;
    Value visits;
    std::string password;
    std::shared_ptr<void> holder;
    CardAccountCharge::Handlers handlers;
    Value records = Value::array();
};

// The charge stopped at visit `index`: before any visit was paid a refusal
// shows as the way shows it; else the alert names what was paid.
void stopAt(const Run& run, std::size_t index, const std::string& why, bool inDoubt,
            const HospitalCall::Presentation& alone, const HospitalAnswer* answer) {
    // Nothing has been paid here, so the caller's list is still right and `stopped` is not called.
    // The lost case passes an empty `alone`, which is not invoked because inDoubt skips this
    // branch.
    if (index == 0 && !inDoubt) {
        alone(answer, {});
        return;
    }
    AllMethod::showAltMsg(Value(CardAccountCharge::stoppedText(why, run.visits, index, inDoubt)));
    if (run.handlers.stopped) run.handlers.stopped();
}

// Sends the charge for one visit and arranges what follows. Success only sets a flag; the next
// visit is started from `ended`, so two charges of one run do not overlap.
void chargeVisit(const std::shared_ptr<Run>& run, std::size_t index) {
    const Value visit = run->visits[index];
    const bool popup = run->way == CardAccountCharge::Way::Popup;
    // Adding "0" writes the visit's amount in decimalSum's form, so a needAmt of "12.5" is sent as
    // "12.500000".
    HospitalCall call = HospitalCall::ofRow(
        HospitalCatalogue::row("20604", popup ? "QWZPayViewController" : "OPAdmInfo"),
        Value::dict({{"admId", visit["admId"]},
                     {"needAmt", Value(QWZAppRegViewController::decimalSum(visit["needAmt"].description(), "0"))},
                     {"password", Value(run->password)}}));
    call.label = "charge";
    call.status = "正在支付...";
    // A charge moves money: its overlay takes the screen's touches while it
    // runs, as a withdrawal's does.
    call.holdsTouches = true;
    HospitalCall::Presentation refused = popup ? HospitalCall::errorDesc() : HospitalCall::errorText("支付失败");
    // `refused` presents the message when the very first visit is turned down; the text chosen
    // here goes into the combined alert for later visits. The answer pointer is tested before its
    // description is read.
    call.refused = [run, index, popup, refused](const HospitalAnswer* a, const std::string&) {
        stopAt(*run, index, popup && a && !a->desc().empty() ? a->desc() : "支付失败", false, refused, a);
    };
    // A SOAP fault is the hospital's refusal, in its words when it gave any.
    call.noAnswer = [run, index](const std::string& why) {
        std::string said = why.empty() ? "支付失败" : why;
        stopAt(*run, index, said, false, HospitalCall::alertText(said), nullptr);
    };
    // The answer lost or unreadable: whether this visit was charged is not
    // known; the alert says so and the unpaid visits are read again.
    call.lost = [run, index] { stopAt(*run, index, kOutcomeUnknown, true, {}, nullptr); };
    // Shared by `succeeded` and `ended`. It stays false after a refusal, a fault, a lost answer or
    // the last visit, and then `ended` finishes the run instead of charging on.
    auto next = std::make_shared<bool>(false);
    call.succeeded = [run, index, next](const HospitalAnswer&, const Value& records) {
        // Appending in answer order keeps the records in visit order, which settlement needs for
        // its two balances.
        for (const Value& r : records.arrayValue()) run->records.addObject(r);
        if (index + 1 < run->visits.count()) *next = true;
        else if (run->handlers.settled) run->handlers.settled(run->records);
    };
    // Depends on running after `succeeded`, which sets the flag. The caller's own `ended` is held
    // back while visits remain, so it is called once per run and not once per visit.
    call.ended = [run, index, next] {
        if (*next) chargeVisit(run, index + 1);
        else if (run->handlers.ended) run->handlers.ended();
    };
    call.start(run->holder);
}
}  // namespace

// The whole list is checked before the first request: an unreadable amount in the third visit must
// not come to light after two visits were paid. In that case, or with no visits, `ended` still
// runs, so a caller that waits for it is released.
void CardAccountCharge::start(Way way, Value visits, std::string password, std::shared_ptr<void> holder,
                              Handlers handlers) {
    auto run =
        std::make_shared<Run>(Run{way, std::move(visits), std::move(password), std::move(holder), std::move(handlers)});
    // Nothing is charged over an amount that cannot be read.
    if (run->visits.count() == 0 || !payable(run->visits)) {
        if (run->handlers.ended) run->handlers.ended();
        return;
    }
    chargeVisit(run, 0);
}

}  // namespace qv
