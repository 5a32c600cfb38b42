// Target-action, the one way a control, a gesture recogniser, a bar button
// item or a refresh control reports to its owner.
//
// An entry names a target (held weakly, as on the phone), a selector name
// and optionally a function. When the entry fires, the function runs if
// given, else the target is sent performSelector(selector, {sender}). An
// entry whose target has gone fires no more. A function with no target
// fires always.
//
// The application's code spells it one way, with pf::action: the owner is
// the target, the selector is recorded, and the function holds the owner
// weakly (it never keeps the owner alive and never runs once it has gone):
//
//   button->addTarget(pf::action(*this, "loginAction", &QWZLoginViewController::loginAction),
//                     pf::UIControlEventTouchUpInside);
//   tap->addTarget(pf::action(*this, "tapAction:", [this] { dismissKeyboard(); }));
//
// A function with no target (nullptr) that captures `this` would outlive its
// owner; scripts/check.sh refuses it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/foundation/NSObject.h"

namespace pf {

using UIAction = std::function<void(const std::shared_ptr<NSObject>& sender)>;

// A target, its selector and the function run when it fires; what
// pf::action makes and every sender of actions takes.
struct TargetAction {
    std::shared_ptr<NSObject> target;
    std::string selector;
    UIAction action;
};

// Target-action on a method of `owner`, an NSObject. `fn` is a method of
// the owner, with or without the sender, or a function with or without the
// sender; it runs only while the owner lives (held for the length of the
// call when a shared pointer owns it). Made in the owner's constructor, the
// entry has no target yet but still dies with the owner.
template <class T, class F>
TargetAction action(T& owner, std::string selector, F fn) {
    static_assert(std::is_base_of_v<NSObject, T>, "the owner of an action is an NSObject");
    T* raw = &owner;
    UIAction run = [alive = owner.lifetime(), raw, fn = std::move(fn)](const std::shared_ptr<NSObject>& sender) {
        if (alive.expired()) return;
        auto keep = raw->weak_from_this().lock();
        if constexpr (std::is_member_function_pointer_v<F>) {
            if constexpr (std::is_invocable_v<F, T&, const std::shared_ptr<NSObject>&>) (raw->*fn)(sender);
            else (raw->*fn)();
        } else if constexpr (std::is_invocable_v<const F&, const std::shared_ptr<NSObject>&>) {
            fn(sender);
        } else {
            fn();
        }
    };
    return {owner.weak_from_this().lock(), std::move(selector), std::move(run)};
}

class TargetActionList {
public:
    struct Entry {
        std::weak_ptr<NSObject> target;
        bool hasTarget = false;
        std::string selector;
        UIAction action;
        std::uint64_t events = 0;
    };

    void add(const std::shared_ptr<NSObject>& target, std::string selector, UIAction action, std::uint64_t events);
    // Removes the entries of target (every target when null) for selector
    // (every selector when empty) and the given events.
    void remove(const NSObject* target, std::string_view selector, std::uint64_t events);
    // Fires every live entry listening to one of `events`, in the order they
    // were added; answers how many fired.
    int send(const std::shared_ptr<NSObject>& sender, std::uint64_t events) const;
    const std::vector<Entry>& entries() const { return entries_; }
    // Selector names of the live entries listening to one of `events`.
    std::vector<std::string> selectors(std::uint64_t events) const;
    bool empty() const { return entries_.empty(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace pf
