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
#include "core/SignedInUserRecord.h"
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

// A bill is the signed-in person's: every bill below is kept and asked
// about under the user id that handed it over, and only that person's
// session sees it or has it asked about (`Held`).
struct Held {
    std::string owner, bill;
    auto operator<=>(const Held&) const = default;
};

// Whose bills are the ones handled now: the signed-in person's id ("-" for
// nobody, a key the disk keeps).
std::string ownerNow() {
    std::string id = SignedInUserRecord::userIdText();
    return id.empty() ? "-" : id;
}
Held heldNow(const std::string& bill) { return {ownerNow(), bill}; }
bool ownedNow(const Held& held) { return held.owner == ownerNow(); }

struct Run {
    PaymentConfirmation::Road road;
    std::string owner;
    std::int64_t asked = 0, tries = 4;
    double interval = 2;
    Held held() const { return {owner, road.bill}; }
};

// The bills being confirmed live in the user defaults (user id → bill →
// end of its wait, seconds since 1970 on the wall clock), so that a restart
// keeps them; the asks that run, and the bills this process's wallets hold,
// live here. Once this process has set or read a bill's end, the wait runs
// on the steady clock, so that the wall clock set back or forward neither
// holds a bill nor frees it. All are read and changed under the book's
// mutex.
constexpr const char* kPendingKey = "paymentsBeingConfirmed";
// What each pending bill's wallet can be asked about it (WalletSend's
// query: the wallet and the attempt's fields), kept beside it (user id →
// bill → query).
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

pf::NSUserDefaults& defaults() { return pf::NSUserDefaults::standardUserDefaults(); }

// One person's part of a kept dictionary (user id → bill → value).
pf::Value ownersPart(const pf::Value& all, const std::string& owner) {
    pf::Value part = all[owner];
    return part.isDict() ? part : pf::Value::dict();
}
void setOwnersPart(const char* key, pf::Value all, const std::string& owner, const pf::Value& part) {
    if (part.count()) all.setObject(part, owner);
    else all.removeObjectForKey(owner);
    defaults().setObject(all.count() ? all : pf::Value(), key);
}

struct Book;
Book& book();

struct Book {
    std::mutex mutex;
    std::map<Held, std::shared_ptr<Run>> running;
    std::map<Held, WalletAsking> walletAsks;
    std::vector<Watcher> watchers;
    std::set<Held> handed;
    // Every bill handed over or asked about by this process: the others
    // pending are from before it.
    std::set<Held> seen;
    std::string last;
    // The end of each pending bill's wait on the steady clock, as this
    // process set or first read it.
    std::map<Held, double> ends;

    // A kept end (wall clock) on the steady clock, as the wall clock stands.
    static double steadyEnd(const pf::Value& until) {
        return pf::clockNow() + until.doubleValue() - pf::wallClockNow();
    }
    double endOf(const Held& held, const pf::Value& until) {
        return ends.try_emplace(held, steadyEnd(until)).first->second;
    }

    // Every person's pending bills. A bill whose wait is over is no longer
    // pending, whoever's it is, and goes from the disk with what its wallet
    // could be asked (so nothing of a person who signed out stays longer
    // than the order's own time limit); an end further ahead than a whole
    // wait from now was never written by this clock: it is brought in (and
    // kept so), so that it ends.
    static pf::Value allPending() {
        pf::Value kept = defaults().dictionaryForKey(kPendingKey);
        if (!kept.isDict()) return pf::Value::dict();
        const double now = pf::clockNow(), latest = pf::wallClockNow() + waitSeconds();
        bool changed = false;
        std::vector<Held> gone;
        for (const std::string& owner : kept.dictValue().keys()) {
            pf::Value bills = kept[owner];
            if (!bills.isDict()) {
                kept.removeObjectForKey(owner);
                changed = true;
                continue;
            }
            for (const std::string& bill : bills.dictValue().keys()) {
                const Held held{owner, bill};
                if (bills[bill].doubleValue() > latest) {
                    bills.setObject(pf::Value(latest), bill);
                    changed = true;
                }
                if (book().endOf(held, bills[bill]) <= now) {
                    bills.removeObjectForKey(bill);
                    book().ends.erase(held);
                    gone.push_back(held);
                    changed = true;
                }
            }
            if (bills.count()) kept.setObject(bills, owner);
            else kept.removeObjectForKey(owner);
        }
        if (changed) defaults().setObject(kept.count() ? kept : pf::Value(), kPendingKey);
        for (const Held& held : gone) setWalletQuery(held, pf::Value());
        return kept;
    }
    static pf::Value pending(const Held& held) { return ownersPart(allPending(), held.owner)[held.bill]; }
    static void setPending(const Held& held, const pf::Value& until) {
        pf::Value all = allPending();
        pf::Value bills = ownersPart(all, held.owner);
        if (until.isNil()) {
            bills.removeObjectForKey(held.bill);
            book().ends.erase(held);
        } else {
            bills.setObject(until, held.bill);
            book().ends[held] = steadyEnd(until);
        }
        setOwnersPart(kPendingKey, std::move(all), held.owner, bills);
        // A bill no longer pending has nothing left to ask its wallet.
        if (until.isNil()) setWalletQuery(held, pf::Value());
    }
    static pf::Value walletQuery(const Held& held) {
        return ownersPart(defaults().dictionaryForKey(kWalletKey), held.owner)[held.bill];
    }
    static void setWalletQuery(const Held& held, const pf::Value& query) {
        pf::Value all = defaults().dictionaryForKey(kWalletKey);
        if (!all.isDict()) all = pf::Value::dict();
        pf::Value queries = ownersPart(all, held.owner);
        if (query.isNil() && queries[held.bill].isNil()) return;
        if (query.isNil()) queries.removeObjectForKey(held.bill);
        else queries.setObject(query, held.bill);
        setOwnersPart(kWalletKey, std::move(all), held.owner, queries);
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
void askWalletIfDue(const Held& held);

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

// A road whose person signed out ends without a word: its server is asked
// no more, and nothing of it is said to whoever is signed in now. Its bill
// stays that person's (paid, once the server knew it), and is asked about
// again when a screen of theirs finds it pending. Under the book's mutex.
void dropSignedOutRun(const std::shared_ptr<Run>& run, bool known) {
    book().running.erase(run->held());
    if (known) Book::setPending(run->held(), pf::Value());
    else book().seen.erase(run->held());
}
void dismissPendingOverlay() {
    if (pf::ProgressHUD::state().status == PaymentConfirmation::kPending) pf::ProgressHUD::dismiss();
}

void end(const std::shared_ptr<Run>& run, bool known) {
    const bool signedOut = !ownedNow(run->held());
    {
        std::lock_guard lock(book().mutex);
        auto it = book().running.find(run->held());
        // A reset (tests) dropped the run: it has nobody to tell.
        if (it == book().running.end() || it->second != run) return;
        if (signedOut) {
            dropSignedOutRun(run, known);
        } else if (!known && run->asked < run->tries) {
            // Asked again later, on the main loop.
        } else {
            book().running.erase(it);
            if (known) Book::setPending(run->held(), pf::Value());
        }
    }
    if (signedOut) return dismissPendingOverlay();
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
    askWalletIfDue(run->held());
}

void askOnce(const std::shared_ptr<Run>& run) {
    {
        std::lock_guard lock(book().mutex);
        auto it = book().running.find(run->held());
        if (it == book().running.end() || it->second != run) return;
        if (!ownedNow(run->held())) {
            dropSignedOutRun(run, false);
            dismissPendingOverlay();
            return;
        }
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

// Whether the bill's wallet may be asked now: it is the signed-in person's
// and pending, no road asks about it and no wallet holds it, its wallet can
// be asked, and no ask is out or waiting its turn. Under the book's mutex.
bool walletAskDue(const Held& held) {
    if (!ownedNow(held)) return false;
    if (book().running.count(held) || book().handed.count(held)) return false;
    if (Book::walletQuery(held).isNil()) return false;
    // (A bill whose wait is over is no longer kept.)
    if (Book::pending(held).isNil()) return false;
    auto it = book().walletAsks.find(held);
    // (A wait's timer fires at its end, on the same clock.)
    return it == book().walletAsks.end() || (!it->second.out && pf::clockNow() + 1e-6 >= it->second.next);
}


void walletAnswered(const Held& held, const pf::WalletAnswer& answer) {
    std::vector<std::function<void()>> updates;
    double wait = 0;
    {
        std::lock_guard lock(book().mutex);
        auto it = book().walletAsks.find(held);
        // A reset (tests) dropped the ask: it has nobody to tell.
        if (it == book().walletAsks.end() || !it->second.out) return;
        if (answer.kind == pf::WalletAnswer::NotKnown && ownedNow(held)) {
            WalletAsking& asking = it->second;
            asking.out = false;
            asking.wait = asking.wait > 0 ? std::min(asking.wait * 2, walletWaitLongest()) : walletWaitFirst();
            asking.next = pf::clockNow() + asking.wait;
            wait = asking.wait;
        } else {
            book().walletAsks.erase(it);
            // A road that started meanwhile (the person paid again) keeps
            // its own course.
            if (book().running.count(held)) return;
            // Its person signed out meanwhile: no word goes on being
            // waited for; the bill is asked about when their screen shows
            // it again.
            if (answer.kind == pf::WalletAnswer::NotKnown) return;
            // Paid: its server hears it from the wallet, and until a load
            // shows it paid there the bill stays pending, with nothing more
            // to ask the wallet. Closed unpaid: nothing was taken, and the
            // order is payable again.
            if (answer.kind == pf::WalletAnswer::Paid) Book::setWalletQuery(held, pf::Value());
            else Book::setPending(held, pf::Value());
            // The screens showing now are the person's own only while they
            // are signed in.
            if (!ownedNow(held)) return;
            someWatcherShows();
            for (const Watcher& w : book().watchers)
                if (w.update) updates.push_back(w.update);
        }
    }
    if (answer.kind == pf::WalletAnswer::NotKnown) {
        // Asked again once the wait is over, if a screen of orders shows
        // then; otherwise when one shows the bill again.
        pf::dispatchAfterMain(wait, [held] { askWalletIfDue(held); });
        return;
    }
    for (const auto& update : updates) update();
}

void askWalletIfDue(const Held& held) {
    pf::Value query;
    {
        std::lock_guard lock(book().mutex);
        if (!walletAskDue(held) || !someWatcherShows()) return;
        query = Book::walletQuery(held);
        book().walletAsks[held].out = true;
    }
    pf::WalletAnswer::ask(query, [held](const pf::WalletAnswer& answer) { walletAnswered(held, answer); });
}

}  // namespace

namespace {

std::shared_ptr<Run> makeRun(PaymentConfirmation::Road road) {
    auto run = std::make_shared<Run>();
    const auto& settings = pf::Settings::shared();
    run->tries = std::max<std::int64_t>(1, settings.integer("pay.confirmTries", 4));
    run->interval = static_cast<double>(std::max<std::int64_t>(0, settings.integer("pay.confirmInterval", 2)));
    run->road = std::move(road);
    run->owner = ownerNow();
    return run;
}

}  // namespace

bool PaymentConfirmation::handOver(const std::string& bill, const std::function<bool()>& hand) {
    const Held held = heldNow(bill);
    {
        std::lock_guard lock(book().mutex);
        book().handed.insert(held);
        book().seen.insert(held);
        book().last = bill;
    }
    // Kept on the disk only once the wallet's payment may have left for
    // its server, and forgotten there at its server's certain no.
    // What its server can be asked about it is kept beside it.
    pf::WalletSend::watch([held](pf::WalletSend::Step step, const pf::Value& query) {
        std::lock_guard lock(book().mutex);
        if (!book().handed.count(held) || book().running.count(held)) return;
        const bool leaving = step == pf::WalletSend::Step::Leaving;
        Book::setPending(held, leaving ? pf::Value(pf::wallClockNow() + waitSeconds()) : pf::Value());
        if (leaving) Book::setWalletQuery(held, query);
        book().walletAsks.erase(held);
    });
    const bool took = hand();
    if (!took) refused(bill);
    return took;
}

void PaymentConfirmation::refused(const std::string& bill) {
    if (bill.empty()) return;
    const Held held = heldNow(bill);
    std::lock_guard lock(book().mutex);
    book().handed.erase(held);
    if (!book().running.count(held)) Book::setPending(held, pf::Value());
}

void PaymentConfirmation::walletLetGo(const std::string& bill) {
    if (bill.empty()) return;
    const Held held = heldNow(bill);
    {
        std::lock_guard lock(book().mutex);
        if (!book().handed.erase(held) || book().running.count(held)) return;
        if (Book::pending(held).isNil()) Book::setPending(held, pf::Value(pf::wallClockNow() + waitSeconds()));
    }
    askWalletIfDue(held);
}

std::string PaymentConfirmation::lastHandedOver() {
    std::lock_guard lock(book().mutex);
    return book().last;
}

void PaymentConfirmation::start(Road road) {
    auto run = makeRun(std::move(road));
    {
        std::lock_guard lock(book().mutex);
        const Held held = run->held();
        Book::setPending(held, pf::Value(pf::wallClockNow() + waitSeconds()));
        book().handed.erase(held);
        book().seen.insert(held);
        if (book().running.count(held)) return;
        book().running[held] = run;
    }
    askOnce(run);
}

bool PaymentConfirmation::resume(Road road) {
    auto run = makeRun(std::move(road));
    {
        std::lock_guard lock(book().mutex);
        const Held held = run->held();
        if (book().seen.count(held)) return false;
        if (Book::pending(held).isNil()) return false;
        book().seen.insert(held);
        book().running[held] = run;
    }
    askOnce(run);
    return true;
}

bool PaymentConfirmation::isPending(const std::string& bill) {
    const Held held = heldNow(bill);
    std::lock_guard lock(book().mutex);
    if (book().running.count(held) || book().handed.count(held)) return true;
    // (A bill whose wait is over is no longer kept.)
    if (Book::pending(held).isNil()) return false;
    // Shown pending: its wallet is asked, once the screen has drawn.
    if (walletAskDue(held)) pf::dispatchAsyncMain([held] { askWalletIfDue(held); });
    return true;
}

void PaymentConfirmation::watch(pf::UIViewController& screen, std::function<void()> update) {
    auto self = screen.self<pf::UIViewController>();
    std::lock_guard lock(book().mutex);
    std::erase_if(book().watchers, [&](const Watcher& w) { return w.screen.expired() || w.screen.lock() == self; });
    book().watchers.push_back({self, std::move(update)});
}

void PaymentConfirmation::settled(const std::string& bill) {
    const Held held = heldNow(bill);
    std::lock_guard lock(book().mutex);
    book().handed.erase(held);
    if (!Book::pending(held).isNil()) Book::setPending(held, pf::Value());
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
