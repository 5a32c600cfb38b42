#include "core/PaymentConfirmation.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "core/AllMethod.h"
#include "core/AllMethodDelegate.h"
#include "core/MoneyText.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedState.h"
#include "platform/foundation/Text.h"
#include "platform/sdk/WalletAnswer.h"
#include "platform/sdk/WalletSend.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

namespace {

struct Run {
    PaymentConfirmation::Road road;
    std::int64_t asked = 0, tries = 4;
    double interval = 2;
};

// The bills being confirmed live in the user defaults (bill → end of its
// wait, seconds since 1970 on the wall clock), so that a restart keeps them;
// the asks that run, and the bills this process's wallets hold, live here.
// Once this process has set or read a bill's end, the wait runs on the
// steady clock, so that the wall clock set back or forward neither holds a
// bill nor frees it. All are read and changed under the book's mutex.
constexpr const char* kPendingKey = "paymentsBeingConfirmed";
// What each pending bill's wallet can be asked about it (WalletSend's
// query: the wallet and the attempt's fields), kept beside it.
constexpr const char* kWalletKey = "paymentsWalletQueries";

double waitSeconds() {
    return static_cast<double>(std::max<std::int64_t>(0, pf::Settings::shared().integer("pay.pendingSeconds", 1800)));
}

// The asks of a bill's wallet: one at a time, the next not before `next`,
// the wait between them doubling while the wallet cannot be reached.
struct WalletAsking {
    bool out = false;
    double next = 0, wait = 0;
};

// A screen that shows orders, and what it does when a wallet's word
// changes one of them.
struct Watcher {
    std::weak_ptr<pf::UIViewController> screen;
    std::function<void()> update;
};

struct Book {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Run>> running;
    std::map<std::string, WalletAsking> walletAsks;
    std::vector<Watcher> watchers;
    std::set<std::string> handed;
    // Every bill handed over or asked about by this process: the others
    // pending are from before it.
    std::set<std::string> seen;
    std::string last;
    // The end of each pending bill's wait on the steady clock, as this
    // process set or first read it.
    std::map<std::string, double> ends;

    // An end further ahead than a whole wait from now was never written by
    // this clock: it is brought in (and kept so), so that it ends.
    static pf::Value pending() {
        pf::Value kept = pf::NSUserDefaults::standardUserDefaults().dictionaryForKey(kPendingKey);
        if (!kept.isDict()) return pf::Value::dict();
        const double latest = pf::wallClockNow() + waitSeconds();
        bool brought = false;
        for (const std::string& bill : kept.dictValue().keys()) {
            if (kept[bill].doubleValue() <= latest) continue;
            kept.setObject(pf::Value(latest), bill);
            brought = true;
        }
        if (brought) pf::NSUserDefaults::standardUserDefaults().setObject(kept, kPendingKey);
        return kept;
    }
    // A kept end (wall clock) on the steady clock, as the wall clock stands.
    static double steadyEnd(const pf::Value& until) {
        return pf::clockNow() + until.doubleValue() - pf::wallClockNow();
    }
    // Whether the bill's wait runs: it is pending and its end has not come.
    bool waiting(const std::string& bill) {
        const pf::Value until = pending()[bill];
        if (until.isNil()) return false;
        auto end = ends.try_emplace(bill, steadyEnd(until)).first;
        return end->second > pf::clockNow();
    }
    // `until` on the wall clock; nil: no longer pending.
    void setPending(const std::string& bill, const pf::Value& until) {
        pf::Value all = pending();
        if (until.isNil()) {
            all.removeObjectForKey(bill);
            ends.erase(bill);
        } else {
            all.setObject(until, bill);
            ends[bill] = steadyEnd(until);
        }
        pf::NSUserDefaults::standardUserDefaults().setObject(all.count() ? all : pf::Value(), kPendingKey);
        // A bill no longer pending has nothing left to ask its wallet.
        if (until.isNil()) setWalletQuery(bill, pf::Value());
    }
    static pf::Value walletQueries() {
        pf::Value kept = pf::NSUserDefaults::standardUserDefaults().dictionaryForKey(kWalletKey);
        return kept.isDict() ? kept : pf::Value::dict();
    }
    static void setWalletQuery(const std::string& bill, const pf::Value& query) {
        pf::Value all = walletQueries();
        if (query.isNil() && all[bill].isNil()) return;
        if (query.isNil()) all.removeObjectForKey(bill);
        else all.setObject(query, bill);
        pf::NSUserDefaults::standardUserDefaults().setObject(all.count() ? all : pf::Value(), kWalletKey);
    }
};

Book& book() {
    static Book* made = [] {
        auto* b = new Book;
        pf::SharedState::registerReset([b] {
            std::lock_guard lock(b->mutex);
            b->running.clear();
            b->walletAsks.clear();
            b->watchers.clear();
            b->handed.clear();
            b->seen.clear();
            b->last.clear();
            b->ends.clear();
        });
        return b;
    }();
    return *made;
}

void askOnce(const std::shared_ptr<Run>& run);
void askWalletIfDue(const std::string& bill);

// Each ask has a delegate of its own, which reads no tag.
constexpr long kProductAskTag = 0;

// Holds an ask of the product server until its answer comes.
class ProductAsk : public pf::NSObject, public AFOperationObjectDelegate {
    PF_CLASS(ProductAsk, pf::NSObject)
public:
    ProductAsk(std::function<bool(const pf::Value&)> knows, PaymentConfirmation::Heard heard)
        : knows_(std::move(knows)), heard_(std::move(heard)) {}
    void afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long, const pf::Value&) override {
        pf::Value answer = pf::parseJSON(data);
        bool ok = successIsTrueInAnyCase(answer);
        heard_(ok && knows_(answer));
    }

private:
    std::function<bool(const pf::Value&)> knows_;
    PaymentConfirmation::Heard heard_;
};

void end(const std::shared_ptr<Run>& run, bool known) {
    {
        std::lock_guard lock(book().mutex);
        auto it = book().running.find(run->road.bill);
        // A reset (tests) dropped the run: it has nobody to tell.
        if (it == book().running.end() || it->second != run) return;
        if (!known && run->asked < run->tries) {
            // Asked again later, on the main loop.
        } else {
            book().running.erase(it);
            if (known) book().setPending(run->road.bill, pf::Value());
        }
    }
    if (!known && run->asked < run->tries) {
        pf::ProgressHUD::showWithStatus(PaymentConfirmation::kPending);
        pf::dispatchAfterMain(run->interval, [run] { askOnce(run); });
        return;
    }
    pf::ProgressHUD::dismiss();
    if (known) {
        if (run->road.confirmed) run->road.confirmed();
        return;
    }
    AllMethod::showAltMsg(pf::Value(PaymentConfirmation::unconfirmedText(run->road.whereToLook)));
    if (run->road.unconfirmed) run->road.unconfirmed();
    // Its server does not know it: its wallet, if it can be asked, is asked
    // while the order shows.
    askWalletIfDue(run->road.bill);
}

void askOnce(const std::shared_ptr<Run>& run) {
    {
        std::lock_guard lock(book().mutex);
        auto it = book().running.find(run->road.bill);
        if (it == book().running.end() || it->second != run) return;
    }
    ++run->asked;
    pf::ProgressHUD::showWithStatus(PaymentConfirmation::kPending);
    // Each ask is answered once, whatever its request does.
    auto answered = std::make_shared<bool>(false);
    run->road.ask([run, answered](bool known) {
        if (*answered) return;
        *answered = true;
        // Told on the loop's next turn: the request's own handling (an
        // overlay dismissed, a list reloaded) is over by then.
        pf::dispatchAsyncMain([run, known] { end(run, known); });
    });
}

double walletWaitFirst() {
    return static_cast<double>(std::max<std::int64_t>(1, pf::Settings::shared().integer("pay.walletAskFirst", 2)));
}

double walletWaitLongest() {
    return std::max(walletWaitFirst(), static_cast<double>(pf::Settings::shared().integer("pay.walletAskLongest", 16)));
}

// Whether a screen that watches orders shows now; those gone are forgotten.
// Under the book's mutex.
bool someWatcherShows() {
    std::erase_if(book().watchers, [](const Watcher& w) { return w.screen.expired(); });
    return std::any_of(book().watchers.begin(), book().watchers.end(), [](const Watcher& w) {
        auto screen = w.screen.lock();
        return screen && screen->isVisible();
    });
}

// Whether the bill's wallet may be asked now: it is pending, no road asks
// about it and no wallet holds it, its wallet can be asked, and no ask is
// out or waiting its turn. Under the book's mutex.
bool walletAskDue(const std::string& bill) {
    if (book().running.count(bill) || book().handed.count(bill)) return false;
    if (Book::walletQueries()[bill].isNil()) return false;
    if (!book().waiting(bill)) return false;
    auto it = book().walletAsks.find(bill);
    // (A wait's timer fires at its end, on the same clock.)
    return it == book().walletAsks.end() || (!it->second.out && pf::clockNow() + 1e-6 >= it->second.next);
}


void walletAnswered(const std::string& bill, const pf::WalletAnswer& answer) {
    std::vector<std::function<void()>> updates;
    double wait = 0;
    {
        std::lock_guard lock(book().mutex);
        auto it = book().walletAsks.find(bill);
        // A reset (tests) dropped the ask: it has nobody to tell.
        if (it == book().walletAsks.end() || !it->second.out) return;
        if (answer.kind == pf::WalletAnswer::NotKnown) {
            WalletAsking& asking = it->second;
            asking.out = false;
            asking.wait = asking.wait > 0 ? std::min(asking.wait * 2, walletWaitLongest()) : walletWaitFirst();
            asking.next = pf::clockNow() + asking.wait;
            wait = asking.wait;
        } else {
            book().walletAsks.erase(it);
            // A road that started meanwhile (the person paid again) keeps
            // its own course.
            if (book().running.count(bill)) return;
            // Paid: its server hears it from the wallet, and until a load
            // shows it paid there the bill stays pending, with nothing more
            // to ask the wallet. Closed unpaid: nothing was taken, and the
            // order is payable again.
            if (answer.kind == pf::WalletAnswer::Paid) Book::setWalletQuery(bill, pf::Value());
            else book().setPending(bill, pf::Value());
            someWatcherShows();
            for (const Watcher& w : book().watchers)
                if (w.update) updates.push_back(w.update);
        }
    }
    if (answer.kind == pf::WalletAnswer::NotKnown) {
        // Asked again once the wait is over, if a screen of orders shows
        // then; otherwise when one shows the bill again.
        pf::dispatchAfterMain(wait, [bill] { askWalletIfDue(bill); });
        return;
    }
    for (const auto& update : updates) update();
}

void askWalletIfDue(const std::string& bill) {
    pf::Value query;
    {
        std::lock_guard lock(book().mutex);
        if (!walletAskDue(bill) || !someWatcherShows()) return;
        query = Book::walletQueries()[bill];
        book().walletAsks[bill].out = true;
    }
    pf::WalletAnswer::ask(query, [bill](const pf::WalletAnswer& answer) { walletAnswered(bill, answer); });
}

}  // namespace

namespace {

std::shared_ptr<Run> makeRun(PaymentConfirmation::Road road) {
    auto run = std::make_shared<Run>();
    const auto& settings = pf::Settings::shared();
    run->tries = std::max<std::int64_t>(1, settings.integer("pay.confirmTries", 4));
    run->interval = static_cast<double>(std::max<std::int64_t>(0, settings.integer("pay.confirmInterval", 2)));
    run->road = std::move(road);
    return run;
}

}  // namespace

bool PaymentConfirmation::handOver(const std::string& bill, const std::function<bool()>& hand) {
    {
        std::lock_guard lock(book().mutex);
        book().handed.insert(bill);
        book().seen.insert(bill);
        book().last = bill;
    }
    // Kept on the disk only once the wallet's payment may have left for
    // its server, and forgotten there at its server's certain no.
    // What its server can be asked about it is kept beside it.
    pf::WalletSend::watch([bill](pf::WalletSend::Step step, const pf::Value& query) {
        std::lock_guard lock(book().mutex);
        if (!book().handed.count(bill) || book().running.count(bill)) return;
        const bool leaving = step == pf::WalletSend::Step::Leaving;
        book().setPending(bill, leaving ? pf::Value(pf::wallClockNow() + waitSeconds()) : pf::Value());
        if (leaving) Book::setWalletQuery(bill, query);
        book().walletAsks.erase(bill);
    });
    const bool took = hand();
    if (!took) refused(bill);
    return took;
}

void PaymentConfirmation::refused(const std::string& bill) {
    if (bill.empty()) return;
    std::lock_guard lock(book().mutex);
    book().handed.erase(bill);
    if (!book().running.count(bill)) book().setPending(bill, pf::Value());
}

void PaymentConfirmation::walletLetGo(const std::string& bill) {
    if (bill.empty()) return;
    {
        std::lock_guard lock(book().mutex);
        if (!book().handed.erase(bill) || book().running.count(bill)) return;
        if (Book::pending()[bill].isNil()) book().setPending(bill, pf::Value(pf::wallClockNow() + waitSeconds()));
    }
    askWalletIfDue(bill);
}

std::string PaymentConfirmation::lastHandedOver() {
    std::lock_guard lock(book().mutex);
    return book().last;
}

void PaymentConfirmation::start(Road road) {
    auto run = makeRun(std::move(road));
    {
        std::lock_guard lock(book().mutex);
        book().setPending(run->road.bill, pf::Value(pf::wallClockNow() + waitSeconds()));
        book().handed.erase(run->road.bill);
        book().seen.insert(run->road.bill);
        if (book().running.count(run->road.bill)) return;
        book().running[run->road.bill] = run;
    }
    askOnce(run);
}

bool PaymentConfirmation::resume(Road road) {
    auto run = makeRun(std::move(road));
    {
        std::lock_guard lock(book().mutex);
        const std::string& bill = run->road.bill;
        if (book().seen.count(bill)) return false;
        if (!book().waiting(bill)) return false;
        book().seen.insert(bill);
        book().running[bill] = run;
    }
    askOnce(run);
    return true;
}

bool PaymentConfirmation::isPending(const std::string& bill) {
    std::lock_guard lock(book().mutex);
    if (book().running.count(bill) || book().handed.count(bill)) return true;
    if (Book::pending()[bill].isNil()) return false;
    if (book().waiting(bill)) {
        // Shown pending: its wallet is asked, once the screen has drawn.
        if (walletAskDue(bill)) pf::dispatchAsyncMain([bill] { askWalletIfDue(bill); });
        return true;
    }
    book().setPending(bill, pf::Value());
    return false;
}

void PaymentConfirmation::watch(pf::UIViewController& screen, std::function<void()> update) {
    auto self = screen.self<pf::UIViewController>();
    std::lock_guard lock(book().mutex);
    std::erase_if(book().watchers, [&](const Watcher& w) { return w.screen.expired() || w.screen.lock() == self; });
    book().watchers.push_back({self, std::move(update)});
}

void PaymentConfirmation::settled(const std::string& bill) {
    std::lock_guard lock(book().mutex);
    book().handed.erase(bill);
    if (!Book::pending()[bill].isNil()) book().setPending(bill, pf::Value());
}

void PaymentConfirmation::askProduct(const std::string& url, long method,
                                     std::function<bool(const pf::Value& answer)> knows, Heard heard) {
    AllMethod::postData(pf::Value(), std::make_shared<ProductAsk>(std::move(knows), std::move(heard)), url, method,
                        kProductAskTag, pf::Value(), true);
}

std::string PaymentConfirmation::unconfirmedText(const std::string& whereToLook) {
    return pf::format("%@，请稍后在%@中查看", kPending, whereToLook);
}

std::string consultBill(const pf::Value& orderId) { return "consult:" + orderText(orderId); }

std::string medicineBill(const std::string& orderSn) { return "medicine:" + orderSn; }

}  // namespace qv
