// The request operations of the two records screens ("挂号记录" and the
// older "记录查询"): the three list loads (20709 locked numbers, 20206
// registrations, 20209 appointments), the refund (20207), the cancellation
// (20210), the pay modes of a locked number (20224) and its payment, and the
// queue number of an appointment (20211). Each returns a call with its code,
// queue label, overlay text, document, reader and failure presentations; the
// screen adds what it does with the records (`succeeded`, `ended`).
//
// The two screens differ only where a parameter says so: the older one reads
// registrations without `stateCode`, shows a refused refund as the overlay's
// error and shows "Laoding..." while it asks for the pay modes.
//
// The registration query and its detail use the same loads and withdrawal
// with their own identity values (below).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/MoneyText.h"
#include "core/OneTap.h"
#include "platform/foundation/Value.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/ui/UIViewController.h"
#include "registration/HospitalCall.h"

namespace qv {

class RecordRequests {
public:
    RecordRequests() = delete;

    enum class Screen { Records, Older };

    // The lists; a failed load leaves the records untouched, so a screen
    // installs "nothing" in `ended` when `succeeded` did not run.
    static HospitalCall lockList();
    static HospitalCall registrationList(Screen screen);
    static HospitalCall appointmentList();

    // Withdraw the registration with refund: none for a registration that is
    // not `withdrawable`, so that no 20207 leaves without the registration it
    // withdraws or for one not read. Cancel `appId`; take the number of `appId`.
    static std::optional<HospitalCall> withdraw(Screen screen, const pf::Value& registration);
    // A registration whose refund is offered (申请退款): the hospital marks it
    // refundable ("A"), it is withdrawable, and its fee reads as a payable
    // figure (core/MoneyText.h).
    static bool refundable(const pf::Value& registration);
    // The record names its registerId: a text not empty.
    static bool namesRegistration(const pf::Value& record);
    // The key a record is known by in a list
    // (pf::UITableViewDataSource::tableViewRecordKeyForRowAtIndexPath): a
    // locked number's HISTradeNo, an appointment's appId, a registration's
    // registerId, each with its kind; nil for a record that names none.
    static pf::Value recordKey(const pf::Value& record);
    // Every date the record carries (its visit, its registration, the day a
    // number was locked for) reads (core/DateText.h): a record dated so that
    // it does not is offered no change.
    static bool datesRead(const pf::Value& record);
    // A registration that may be withdrawn: it names its registerId and its
    // dates read.
    static bool withdrawable(const pf::Value& registration);
    // The fee a record shows and a money button acts on: `Fee` of a locked
    // number, `feeSum` of any other record.
    static std::optional<Fen> recordFee(const pf::Value& record);
    static HospitalCall cancelAppointment(const pf::Value& appId);
    static HospitalCall takeNumber(const pf::Value& appId);
    // A change to a record (one of the three above), started on the tap
    // that asked for it: once the hospital has taken it, `said` shows in an
    // alert and `then` runs (the list loads again). When its answer was
    // lost, the change may have been made: the standard alert says that it
    // is not known (core/SuccessfulAnswer.h) and `then` runs all the same,
    // so the list shows what the hospital holds.
    static void sendChange(const OneTap& tap, HospitalCall call, const std::string& said, std::function<void()> then,
                           std::shared_ptr<void> holder);
    // What sendChange does after a lost answer, for a screen that tells the
    // change's success its own way: `reread` runs after the alert.
    static void rereadWhenLost(HospitalCall& call, std::function<void()> reread);
    // A booking (a registration, an appointment) whose answer was lost: after
    // the alert the screen's navigation opens the list of registrations and
    // appointments, read afresh, where a booking made shows; a second press
    // could make a second one.
    static void openRecordsWhenLost(HospitalCall& call, std::weak_ptr<pf::UIViewController> screen);

    // The pay modes for a fee: none → "未获取到支付方式"; the first Alipay
    // mode goes to `pay`; no Alipay mode ends silently.
    static HospitalCall payModes(Screen screen, const pf::Value& fee, std::function<void(const pf::Value&)> pay);
    // Pays a locked number (a 20709 record) with an Alipay mode; false when
    // the mode's keys are not usable (the alert is shown then).
    static bool payLockedNumber(const pf::Value& mode, const pf::Value& locked, pf::AlipaySDK::CompletionBlock done);
    // After Alipay's "9000" for a locked number (its HISTradeNo, the lock
    // order's tradeNo): the payment counts once the hospital's locked
    // numbers (20709) no longer list the trade, as its notice turns the lock
    // into a registration (PaymentConfirmation; pointed to "挂号记录").
    static std::string tradeBill(const pf::Value& tradeNo);
    static void confirmLockedTrade(const pf::Value& tradeNo, std::function<void()> confirmed,
                                   std::function<void()> unconfirmed);

    // The registration query and its detail ("挂号查询", "挂号明细") send as
    // the signed-in user (`user_name`) with the context's loose keys: the
    // registrations between two dates (both empty: all), and the withdrawal.
    static HospitalCall queryList(const pf::Value& startDate, const pf::Value& endDate);
    static std::optional<HospitalCall> queryWithdraw(const pf::Value& registration);

    // The registration records of the older screen: those of 20206 without `stateCode`.
    static const HospitalItems& olderRegistrationItems();
};

}  // namespace qv
