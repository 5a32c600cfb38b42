// The step every pay road takes after the wallet said yes (Alipay's "9000",
// WeChat Pay's code 0). The wallet's word is not the payment: its notice to
// the merchant's or hospital's server can come later, or not at all. So the
// road asks its server (with a request that server already answers: the
// order, the visits paid, the locked numbers) whether it knows the payment:
//
//   - while it does not, the progress overlay says "支付结果确认中" and the
//     bill is pending: every screen that could pay it asks isPending() and
//     offers no payment of it;
//   - asked `tries` times (setting pay.confirmTries, 4) at `interval`
//     seconds (pay.confirmInterval, 2) on the main run loop, never blocking;
//   - the server knows it: the bill is no longer pending and the road's
//     `confirmed` says paid;
//   - still unknown after the last ask: the standard alert says
//     "支付结果确认中" and where to look ("请稍后在…中查看"), never a failure,
//     and `unconfirmed` runs. The bill stays pending for the order's own
//     time limit (pay.pendingSeconds, 1800 s, the orders' "30m"), unless a
//     later load shows it paid (settled()).
//
// A bill handed to a wallet is pending in this process while the wallet
// holds it, and on the disk from the moment the wallet's payment may have
// left for its server (pf::WalletSend: Leaving, just before it is sent):
// a process killed while the wallet pays, or while its notice is on the
// way, still offers no payment of it. Until then nothing can have been paid:
// a wallet's page dismissed, or a process ended with it up, leaves nothing
// pending, and the bill can be paid again at once. The wallet's server's
// certain no (a wrong password, not reached, the attempt closed unpaid)
// takes it off the disk again, though the page may take another try; the
// wallet's certain no (the person cancelled, the wallet could not pay)
// frees it (refused); its yes starts the asks; a word the wallet does not
// have (its answer lost, and its server not telling either) is no failure
// and is asked about too.
//
// The pending bills and the end of each one's wait are kept in the user
// defaults ("paymentsBeingConfirmed"), so a restart, clean or not, still
// offers no payment of a bill being confirmed; the asks themselves end with
// the process, and a screen that finds its bill pending from before asks
// again (resume). No end lies further ahead than the order's own time
// limit: one kept further (a clock set back, an edited file) is brought in
// when read.
//
// A bill names what is paid, not the attempt: every screen that could pay
// the same order names it alike (consultBill, medicineBill, the hospital's
// trade), so a new bill number per attempt hides nothing.
//
// A bill is the person's who handed it over: it is kept under their user
// id, and only while they are signed in is it pending, asked about (its
// road, its wallet) or shown so. After a sign-out the next person's screens
// see nothing of it and ask nothing of it; a road still asking ends without
// a word. The person signed in again within its wait finds it pending as
// they left it, and asked about again: their payment may have left, and
// their order is not offered for payment twice meanwhile. Its wait over, it
// goes from the disk, whoever's it is.
//
// A road whose screen has gone still ends: its ask answers "not known" and
// the last word is the alert.
//
// A wallet's server that could not be reached leaves its word untold: the
// bill stays pending though the payment may never have reached it. So what
// that server can be asked about the payment (the wallet's query, handed
// over with WalletSend's Leaving) is kept beside the bill (in the user
// defaults, "paymentsWalletQueries"). Once no road and no wallet's page
// holds the bill, its road's end and every screen that shows it pending
// (isPending) have the wallet asked: at once, then, while it cannot be
// reached, again after a wait that doubles (pay.walletAskFirst, 2 s, up to
// pay.walletAskLongest, 16 s) for as long as a screen of orders shows
// (watch). Its word ends the wait: closed unpaid, the bill is free and the
// order payable again; paid, its server hears it from the wallet, and the
// bill stays pending, not asked about again, until a load shows it paid.
// Either way the screens that watch update themselves.
#pragma once

#include <functional>
#include <string>

#include "platform/foundation/Value.h"

namespace pf {
class UIViewController;
}

namespace qv {

class PaymentConfirmation {
public:
    PaymentConfirmation() = delete;

    static constexpr const char* kPending = "支付结果确认中";

    // Asks the server once and calls back with whether it knows the payment
    // (false also when the ask failed).
    using Heard = std::function<void(bool known)>;
    using Ask = std::function<void(Heard heard)>;

    struct Road {
        std::string bill;  // what is paid, unique per road ("visit:ADM1001")
        Ask ask;           // the road's own request
        std::function<void()> confirmed;
        std::string whereToLook;            // "订单列表": the alert's "请稍后在%@中查看"
        std::function<void()> unconfirmed;  // optional
    };

    // Marks the bill pending in this process (on the disk once its payment
    // leaves, pf::WalletSend) and runs `hand`, which hands it to a wallet
    // and answers whether the wallet took it; when not, the bill is free
    // again. The bill is also the one lastHandedOver() names.
    static bool handOver(const std::string& bill, const std::function<bool()>& hand);
    // The wallet said no for certain: the bill is free again, unless a road
    // is confirming it.
    static void refused(const std::string& bill);
    // The wallet answered (paid, or without a word) and no screen is there
    // to confirm the bill: it no longer holds it. The bill stays pending
    // until its own end, as after a road that did not hear, and its wallet
    // is asked while a screen of orders shows it.
    static void walletLetGo(const std::string& bill);
    // The bill of this process's last hand-over: a wallet's answer that
    // names no bill (WeChat Pay's) is about this one.
    static std::string lastHandedOver();

    // Marks the bill pending and starts asking. A road already confirming
    // the same bill is not started twice.
    static void start(Road road);
    // A bill pending from before this process (a hand-over or confirmation
    // that a restart cut off) is asked about again, once, its end unchanged;
    // a bill this process handed over or asked about starts nothing.
    // Answers whether it started.
    static bool resume(Road road);
    // Whether the bill is pending. A screen asks it as it shows the bill,
    // which has the bill's wallet asked when it is due (above).
    static bool isPending(const std::string& bill);
    // A screen that shows orders and their payments: while it shows, the
    // wallets of the bills it shows pending are asked again, and `update`
    // runs (to read its orders again) when a wallet's word changes a bill.
    // Held weakly; a screen watching again replaces its update.
    static void watch(pf::UIViewController& screen, std::function<void()> update);
    // A load showed the bill paid: it is no longer pending.
    static void settled(const std::string& bill);
    // An ask of the product server: the request of the main call (postData
    // with its encryption flag set, the road's own URL and kind); `knows`
    // reads a successful answer ("success" "true"), anything else is "not
    // known" and shows nothing.
    static void askProduct(const std::string& url, long method, std::function<bool(const pf::Value& answer)> knows,
                           Heard heard);
    // The alert of a road that ended unconfirmed.
    static std::string unconfirmedText(const std::string& whereToLook);
};

// The bills of orders, as every screen that could pay them names them.
std::string consultBill(const pf::Value& orderId);
std::string medicineBill(const std::string& orderSn);

}  // namespace qv
