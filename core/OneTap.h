// One tap, one change. A control whose action asks a server to change
// something (pay, settle, sign in, submit, save, delete, bind, cancel, book)
// takes one tap until what that tap asked has answered or failed; another
// tap meanwhile does nothing (no request, no alert, no overlay).
//
// A screen routes such an action through a tap where it adds it:
//
//   button->addTarget(oneTap(pf::action(*this, "login", &Screen::login)), pf::UIControlEventTouchUpInside);
//
// A control made anew while its request is out (a table row's button), or a
// change with several ways in (a button and the keyboard's return key),
// keeps one OneTap member and routes every way through it:
// `deleteTap_.action(...)`, or `saveTap_.run([this] { save(); })`.
//
// What holds the tap: while the action runs, every request that the kit's
// senders start (AllMethod::postData and its kin, the hospital system's
// calls, the payment calls) joins the tap, and the tap stays held until each
// has been answered (its callback has run), has failed, or was dropped. An
// answer is handed to the screen inside the tap, so a request that the
// answer sends (the next step of the same change: a split and then its
// confirmation, a save and then the reload it brings) joins it too. An
// action that sends nothing (a form refused before sending) holds nothing.
//
// Main thread only, as every action and every answer is.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/ui/TargetAction.h"

namespace qv {

class OneTap {
public:
    // A fresh tap, not held; copies share it.
    OneTap();

    // Runs the change unless the tap is held; false when it was held and
    // nothing ran.
    bool run(const std::function<void()>& change) const;
    // A change of this tap is still out (or running).
    bool held() const;

    // The action routed through this tap: a target-action (its target and
    // selector kept) or any handler, taking what the handler takes.
    pf::TargetAction action(pf::TargetAction action) const;
    template <class F>
    auto action(F handler) const {
        return [tap = *this, handler = std::move(handler)](auto&&... args) -> void {
            tap.run([&] { handler(std::forward<decltype(args)>(args)...); });
        };
    }

    // For the request senders. A request's part of the tap that runs now
    // (none outside a tap's action or answer); the part is given back when
    // the request is answered, or when the last copy of it goes.
    class Part;
    static std::shared_ptr<Part> join();
    // Runs the answer inside the part's tap (a request it sends joins the
    // tap), then gives the part back. Without a part it just runs.
    static void answer(const std::shared_ptr<Part>& part, const std::function<void()>& deliver);

    struct State;

private:
    std::shared_ptr<State> state_;
};

// The action routed through a tap of its own.
pf::TargetAction oneTap(pf::TargetAction action);
template <class F>
auto oneTap(F handler) {
    return OneTap().action(std::move(handler));
}

}  // namespace qv
