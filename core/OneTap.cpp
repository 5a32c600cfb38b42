/*
 * Lets an action run only while nothing from its previous run is pending. run makes the tap's
 * State current on this thread, and a sender calling join meanwhile gets a Part counted in
 * State::out. When the response comes, answer makes that State current again around the delivery,
 * then gives the part back. The tap is free once `running` is false and the count is zero.
 */
#include "core/OneTap.h"

#include <atomic>

#include "platform/foundation/Value.h"

namespace qv {

struct OneTap::State {
    bool running = false;
    // Parts out; a part may go on another thread (a dropped call's last copy).
    std::atomic<int> out{0};
};

class OneTap::Part {
public:
    explicit Part(std::shared_ptr<State> state) : state_(std::move(state)) { ++state_->out; }
    ~Part() { giveBack(); }
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;
    void giveBack() {
        // The exchange lets the count fall once per part, though both answer and the destructor
        // come here.
        if (!given_.exchange(true)) --state_->out;
    }
    const std::shared_ptr<State>& state() const { return state_; }

private:
    std::shared_ptr<State> state_;
    std::atomic<bool> given_{false};
};

namespace {

// The tap whose action or answer runs now on this thread.
thread_local std::shared_ptr<OneTap::State> current;

class Within {
public:
    // The earlier tap is kept and put back at the end, so a tap run inside another tap's action
    // does not cut the outer one off from its later requests.
    explicit Within(std::shared_ptr<OneTap::State> state) : before_(std::exchange(current, std::move(state))) {}
    ~Within() { current = std::move(before_); }
    Within(const Within&) = delete;
    Within& operator=(const Within&) = delete;

private:
    std::shared_ptr<OneTap::State> before_;
};

}  // namespace

OneTap::OneTap() : state_(std::make_shared<State>()) {}

bool OneTap::held() const { return state_->running || state_->out.load() > 0; }

bool OneTap::run(const std::function<void()>& change) const {
    if (held()) return false;
    // This also holds a reference to the State, so `done` can still clear the flag if the change
    // destroys the OneTap it was called on.
    Within within(state_);
    // Set before the change runs, so a call of run from inside it on the same tap is refused.
    state_->running = true;
    struct Done {
        State& s;
        ~Done() { s.running = false; }
    } done{*state_};
    change();
    return true;
}

pf::TargetAction OneTap::action(pf::TargetAction ta) const {
    pf::UIAction inner = std::move(ta.action);
    if (!inner) {
        // A bare selector: sent to the target, held weakly as the entry holds it.
        inner = [target = std::weak_ptr<pf::NSObject>(ta.target),
                 selector = ta.selector](const std::shared_ptr<pf::NSObject>& sender) {
            if (auto t = target.lock()) t->performSelector(selector, {pf::Value(sender)});
        };
    }
    ta.action = action(std::move(inner));
    return ta;
}

std::shared_ptr<OneTap::Part> OneTap::join() { return current ? std::make_shared<Part>(current) : nullptr; }

void OneTap::answer(const std::shared_ptr<Part>& part, const std::function<void()>& deliver) {
    if (!part) return deliver();
    // Gives the part back after the delivery, even if that throws. A request sent by the answer is
    // counted first, so the count goes 1, 2, 1 and the tap is never free in between.
    struct GiveBack {
        Part& p;
        ~GiveBack() { p.giveBack(); }
    } giveBack{*part};
    Within within(part->state());
    deliver();
}

// The temporary OneTap may go at once: the handler keeps a copy that shares its State.
pf::TargetAction oneTap(pf::TargetAction action) { return OneTap().action(std::move(action)); }

}  // namespace qv
