#include "core/PaymentConfirmation.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>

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
#include "platform/sdk/WalletSend.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

namespace {

struct Run {
    PaymentConfirmation::Road road;
    std::int64_t asked = 0, tries = 4;
    double interval = 2;
};

// The bills being confirmed live in the user defaults (bill → end of its
// wait, seconds since 1970), so that a restart keeps them; the asks that
// run, and the bills this process's wallets hold, live here. All are read
// and changed under the book's mutex.
constexpr const char* kPendingKey = "paymentsBeingConfirmed";

double waitSeconds() {
    return static_cast<double>(std::max<std::int64_t>(0, pf::Settings::shared().integer("pay.pendingSeconds", 1800)));
}

struct Book {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Run>> running;
    std::set<std::string> handed;
    // Every bill handed over or asked about by this process: the others
    // pending are from before it.
    std::set<std::string> seen;
    std::string last;

    // An end further ahead than a whole wait from now was never written by
    // this clock: it is brought in (and kept so), so that it ends.
    static pf::Value pending() {
        pf::Value kept = pf::NSUserDefaults::standardUserDefaults().dictionaryForKey(kPendingKey);
        if (!kept.isDict()) return pf::Value::dict();
        const double latest = pf::clockNow() + waitSeconds();
        bool brought = false;
        for (const std::string& bill : kept.dictValue().keys()) {
            if (kept[bill].doubleValue() <= latest) continue;
            kept.setObject(pf::Value(latest), bill);
            brought = true;
        }
        if (brought) pf::NSUserDefaults::standardUserDefaults().setObject(kept, kPendingKey);
        return kept;
    }
    static void setPending(const std::string& bill, const pf::Value& until) {
        pf::Value all = pending();
        if (until.isNil()) all.removeObjectForKey(bill);
        else all.setObject(until, bill);
        pf::NSUserDefaults::standardUserDefaults().setObject(all.count() ? all : pf::Value(), kPendingKey);
    }
};

Book& book() {
    static Book* made = [] {
        auto* b = new Book;
        pf::SharedState::registerReset([b] {
            std::lock_guard lock(b->mutex);
            b->running.clear();
            b->handed.clear();
            b->seen.clear();
            b->last.clear();
        });
        return b;
    }();
    return *made;
}

void askOnce(const std::shared_ptr<Run>& run);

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
            if (known) Book::setPending(run->road.bill, pf::Value());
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
    pf::WalletSend::watch([bill](pf::WalletSend::Step step) {
        std::lock_guard lock(book().mutex);
        if (!book().handed.count(bill) || book().running.count(bill)) return;
        Book::setPending(
            bill, step == pf::WalletSend::Step::Leaving ? pf::Value(pf::clockNow() + waitSeconds()) : pf::Value());
    });
    const bool took = hand();
    if (!took) refused(bill);
    return took;
}

void PaymentConfirmation::refused(const std::string& bill) {
    if (bill.empty()) return;
    std::lock_guard lock(book().mutex);
    book().handed.erase(bill);
    if (!book().running.count(bill)) Book::setPending(bill, pf::Value());
}

std::string PaymentConfirmation::lastHandedOver() {
    std::lock_guard lock(book().mutex);
    return book().last;
}

void PaymentConfirmation::start(Road road) {
    auto run = makeRun(std::move(road));
    {
        std::lock_guard lock(book().mutex);
        Book::setPending(run->road.bill, pf::Value(pf::clockNow() + waitSeconds()));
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
        const pf::Value until = Book::pending()[bill];
        if (until.isNil() || until.doubleValue() <= pf::clockNow()) return false;
        book().seen.insert(bill);
        book().running[bill] = run;
    }
    askOnce(run);
    return true;
}

bool PaymentConfirmation::isPending(const std::string& bill) {
    std::lock_guard lock(book().mutex);
    if (book().running.count(bill) || book().handed.count(bill)) return true;
    const pf::Value until = Book::pending()[bill];
    if (until.isNil()) return false;
    if (until.doubleValue() > pf::clockNow()) return true;
    Book::setPending(bill, pf::Value());
    return false;
}

void PaymentConfirmation::settled(const std::string& bill) {
    std::lock_guard lock(book().mutex);
    book().handed.erase(bill);
    if (!Book::pending()[bill].isNil()) Book::setPending(bill, pf::Value());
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
