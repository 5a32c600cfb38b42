/*
 * Builds the hospital calls for registrations, appointments and locked numbers, and decides which
 * records may be withdrawn or paid. The helpers in the unnamed namespace fill in what several
 * calls share; the public builders add the document and, where rows are expected, the reader. A
 * builder sends nothing: the caller adds its callbacks and then starts the call. sendChange and
 * rereadWhenLost add what follows a lost answer, and confirmLockedTrade reuses the lock list to
 * learn whether a payment has counted.
 */
#include "registration/RecordRequests.h"

#include "core/AllMethod.h"
#include "core/DateText.h"
#include "core/PaymentConfirmation.h"
#include "core/RegistrationPayment.h"
#include "core/ScreenByName.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalRequests.h"
#include "registration/HospitalScreens.h"

namespace qv {

using pf::Value;

namespace {

// The common start of the calls built here, apart from payModes, which fills in its own and leaves
// `desc` at its default.
HospitalCall call(const char* code, const char* label, const char* status) {
    HospitalCall c;
    c.code = code;
    c.label = label;
    c.status = status;
    c.desc = HospitalAnswer::Desc::Always;
    return c;
}

// A load that failed says "信息获取失败" in the standard alert (once, when
// the lists fail together).
void failedLoad(HospitalCall& c) {
    c.onLoadFailure([] { AllMethod::showAltMsg(Value("信息获取失败")); });
}

// A load of the registration records or the locked numbers: a refusal or a
// failed load is an alert.
HospitalCall listLoad(const char* code) {
    HospitalCall c = call(code, "cancelAppoint", "正在获取信息...");
    c.refused = HospitalCall::alertDesc();
    failedLoad(c);
    return c;
}

// A call that acts on one record, a change (HospitalCall::changes): a
// refusal shows the answer's description as the overlay's error, a SOAP
// fault `failure`; the frame holds the touches and says an answer lost or
// unreadable as not known.
HospitalCall act(const char* code, const char* label, const char* status, const char* failure) {
    HospitalCall c = call(code, label, status);
    c.refused = HospitalCall::errorDesc();
    // The lambda keeps the pointer and not the text, so `failure` has to outlive the call. The
    // callers pass string literals, which do.
    c.noAnswer = [failure](const std::string&) { pf::ProgressHUD::showErrorWithStatus(failure); };
    return c;
}

// An act on the appointment `appId` as the current card.
HospitalCall appointmentAct(const char* code, const char* label, const char* status, const char* failure,
                            const Value& appId) {
    HospitalCall c = act(code, label, status, failure);
    // The lambda runs after this function has returned, so it holds `appId` by value; `code` is
    // again a pointer to a literal.
    c.document = [code, appId] {
        return HospitalCatalogue::row(code, "RecordRequests").document(Value::dict({{"appId", appId}}));
    };
    return c;
}

}  // namespace

const HospitalItems& RecordRequests::olderRegistrationItems() {
    static const HospitalItems s = [] {
        HospitalItems spec = hospital::registrationItems();
        // `spec` is a copy, so removing the field here leaves hospital::registrationItems() whole
        // for the Records screen. The copy is made once, at the first call.
        std::erase_if(spec.fields, [](const HospitalField& f) { return f.name == "stateCode"; });
        return spec;
    }();
    return s;
}

// confirmLockedTrade starts from this call too and then silences it, so a presentation added here
// may have to be cleared there as well.
HospitalCall RecordRequests::lockList() {
    HospitalCall c = listLoad("20709");
    c.document = [] { return HospitalCatalogue::row("20709", "RecordRequests").document(); };
    c.reader = HospitalCall::items(hospital::lockedNumberItems());
    return c;
}

// `screen` changes only how the answer is read; the request is the same for both.
HospitalCall RecordRequests::registrationList(Screen screen) {
    HospitalCall c = listLoad("20206");
    c.document = [] { return HospitalCatalogue::row("20206", "RecordRequests").document(); };
    c.reader =
        HospitalCall::items(screen == Screen::Records ? hospital::registrationItems() : olderRegistrationItems());
    return c;
}

HospitalCall RecordRequests::appointmentList() {
    // Not built with listLoad, because the label, the overlay text and the way a refusal is shown
    // all differ; only the failed-load alert is shared.
    HospitalCall c = call("20209", "department", "正在加载信息...");
    c.document = [] { return HospitalCatalogue::row("20209", "RecordRequests").document(); };
    c.reader = HospitalCall::items(hospital::appointmentItems());
    c.refused = HospitalCall::errorDesc();
    failedLoad(c);
    return c;
}

bool RecordRequests::namesRegistration(const Value& record) {
    // The type counts as well as the content: a registerId held as a number is not accepted, nor
    // is an empty text.
    return record["registerId"].isString() && !record["registerId"].str().empty();
}

Value RecordRequests::recordKey(const Value& record) {
    // The first id present wins, so a record with both HISTradeNo and appId is known by its trade
    // number. Pairing the id with its key name keeps kinds apart: ["appId", "7"] differs from
    // ["registerId", "7"].
    for (const char* id : {"HISTradeNo", "appId", "registerId"})
        if (record[id].isString() && !record[id].str().empty()) return Value::array({Value(id), record[id]});
    return {};
}

std::optional<Fen> RecordRequests::recordFee(const Value& record) {
    // The choice depends on the key being there, not on its value: a record whose feeSum is
    // present but unreadable does not fall back to `Fee`.
    return payableFen(record.containsKey("feeSum") ? record["feeSum"] : record["Fee"]);
}

bool RecordRequests::datesRead(const Value& record) {
    // A missing date passes and one unreadable date is enough to fail. A record with a good
    // admitDate and no other date reads; add an unreadable registerDate and it does not.
    for (const char* key : {"admitDate", "registerDate", "admDate"})
        if (!dateAbsentOrReads(record[key])) return false;
    return true;
}

bool RecordRequests::withdrawable(const Value& registration) {
    return namesRegistration(registration) && datesRead(registration);
}

bool RecordRequests::refundable(const Value& registration) {
    // Records read with olderRegistrationItems have no stateCode, so they fail the first test.
    return registration["stateCode"] == "A" && withdrawable(registration) && moneyButtonLive(recordFee(registration));
}

std::optional<HospitalCall> RecordRequests::withdraw(Screen screen, const Value& registration) {
    // Only the id and the dates are checked here. The state "A" and the fee belong to
    // `refundable`, which a screen has to ask separately.
    if (!withdrawable(registration)) return std::nullopt;
    Value registerId = registration["registerId"];
    HospitalCall c = act("20207", "cancelRegister", "正在退号...", "退号失败");
    c.document = [registerId] {
        return HospitalCatalogue::row("20207", "RecordRequests").document(Value::dict({{"registerId", registerId}}));
    };
    // Replaces the overlay error that `act` has just set, so it has to come after that call.
    if (screen == Screen::Records) c.refused = HospitalCall::alertDesc();
    return c;
}

HospitalCall RecordRequests::queryList(const Value& startDate, const Value& endDate) {
    HospitalCall c = listLoad("20206");
    c.document = [startDate, endDate] {
        // The same code as registrationList, but the catalogue row is asked for as "RegisterQuery"
        // and the document carries the two dates.
        return HospitalCatalogue::row("20206", "RegisterQuery")
            .document(Value::dict({{"startDate", startDate}, {"endDate", endDate}}));
    };
    c.reader = HospitalCall::items(olderRegistrationItems());
    return c;
}

// Matches `withdraw` for the older screen except for the "RegisterQuery" name given to the
// catalogue. The precondition is the same, so a change to one probably belongs in both.
std::optional<HospitalCall> RecordRequests::queryWithdraw(const Value& registration) {
    if (!withdrawable(registration)) return std::nullopt;
    Value registerId = registration["registerId"];
    HospitalCall c = act("20207", "cancelRegister", "正在退号...", "退号失败");
    c.document = [registerId] {
        return HospitalCatalogue::row("20207", "RegisterQuery").document(Value::dict({{"registerId", registerId}}));
    };
    return c;
}

HospitalCall RecordRequests::cancelAppointment(const Value& appId) {
    return appointmentAct("20210", "cancelAppointment", "正在取消预约", "取消失败", appId);
}

void RecordRequests::sendChange(const OneTap& tap, HospitalCall call, const std::string& said,
                                std::function<void()> then, std::shared_ptr<void> holder) {
    // Overwrites any `succeeded` the caller has set. `then` is copied here because it is needed
    // twice; the move into rereadWhenLost has to stay after this copy.
    call.succeeded = [said, then](const HospitalAnswer&, const Value&) {
        AllMethod::showAltMsg(Value(said));
        if (then) then();
    };
    rereadWhenLost(call, std::move(then));
    // The lambda refers to this function's own `call` and `holder`, so `run` has to use it before
    // sendChange returns.
    tap.run([&] { call.start(std::move(holder)); });
}

void RecordRequests::rereadWhenLost(HospitalCall& call, std::function<void()> reread) {
    // The handler already set is moved into the new one and still runs first; the standard alert
    // appears only if there was none. Calling this twice therefore chains: with A and then B, a
    // lost answer gives one alert, then A, then B. Assigning `lost` afterwards would drop them
    // all.
    call.lost = [told = std::move(call.lost), reread = std::move(reread)] {
        if (told) told();
        else showOutcomeUnknown();
        if (reread) reread();
    };
}

void RecordRequests::openRecordsWhenLost(HospitalCall& call, std::weak_ptr<pf::UIViewController> screen) {
    // The weak pointer lets the screen go while the answer is pending. If it has gone, no list is
    // opened, though the alert has still been shown.
    rereadWhenLost(call, [screen = std::move(screen)] {
        if (auto s = screen.lock()) pushScreenNamed(s->navigationController(), "QVKSearchAppReg", {});
    });
}

HospitalCall RecordRequests::takeNumber(const Value& appId) {
    HospitalCall c = appointmentAct("20211", "cancelAppoint", "正在取号...", "取号失败", appId);
    c.reader = HospitalCall::items(hospital::takenNumberItems());
    return c;
}

HospitalCall RecordRequests::payModes(Screen screen, const Value& fee, std::function<void(const Value&)> pay) {
    HospitalCall c;
    c.code = "20224";
    c.label = "appointment";
    c.status = screen == Screen::Records ? "Loading..." : "Laoding...";
    c.document = [fee] {
        return HospitalCatalogue::row("20224", "RecordRequests").document(Value::dict({{"payFee", fee}}));
    };
    c.reader = HospitalCall::items(hospital::payModeItems());
    c.succeeded = [pay = std::move(pay)](const HospitalAnswer&, const Value& modes) {
        if (modes.count() == 0) {
            AllMethod::showAltMsg(Value("未获取到支付方式"));
            return;
        }
        Value mode = RegistrationPayment::firstAlipayMode(modes);
        // A mode is a dictionary, so any other value here means that no Alipay mode was found and
        // `pay` is not called.
        if (mode.isDict()) pay(mode);
    };
    c.refused = HospitalCall::alertDesc();
    return c;
}

bool RecordRequests::payLockedNumber(const Value& mode, const Value& locked, pf::AlipaySDK::CompletionBlock done) {
    std::string body = pf::format("挂号日期:%@ \n 金额:%@", locked["admDate"], locked["Fee"]);
    // The bill comes from tradeBill, as in confirmLockedTrade, so the payment and its confirmation
    // name the same trade.
    return RegistrationPayment::pay(mode, locked["HISTradeNo"], body, locked["Fee"], tradeBill(locked["HISTradeNo"]),
                                    std::move(done));
}

// Trade number "T1" gives "hospital-trade:T1".
std::string RecordRequests::tradeBill(const Value& tradeNo) { return "hospital-trade:" + textOrEmpty(tradeNo); }

void RecordRequests::confirmLockedTrade(const Value& tradeNo, std::function<void()> confirmed,
                                        std::function<void()> unconfirmed) {
    PaymentConfirmation::Road road;
    road.bill = tradeBill(tradeNo);
    road.ask = [tradeNo](PaymentConfirmation::Heard heard) {
        HospitalCall c = lockList();
        // Quiet: the confirmation's own overlay stays, a failed ask is "not known".
        c.status.reset();
        c.refused = nullptr;
        c.unreadable = nullptr;
        // Starts as false, so an ask that fails before `succeeded` runs reports "not known". It is
        // shared because two callbacks use it after this function has returned.
        auto known = std::make_shared<bool>(false);
        c.succeeded = [known, tradeNo](const HospitalAnswer&, const Value& locks) {
            *known = true;
            // With T1 paid, a list of T1 and T2 sets `known` back to false, while a list of T2
            // alone, or an empty one, leaves it true.
            for (const Value& l : locks.arrayValue())
                if (l["HISTradeNo"] == tradeNo) *known = false;
        };
        // Reports for every outcome, and relies on `succeeded` having run before `ended`.
        c.ended = [known, heard] { heard(*known); };
        // The ask needs no screen: it ends even when the payer has gone.
        c.start(std::make_shared<int>(0));
    };
    road.confirmed = std::move(confirmed);
    road.whereToLook = "“挂号记录”";
    road.unconfirmed = std::move(unconfirmed);
    PaymentConfirmation::start(std::move(road));
}

}  // namespace qv
