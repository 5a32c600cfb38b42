// Target-action, the one way a control, a gesture recogniser, a bar button
// item or a refresh control reports to its owner.
//
// An entry names a target (held weakly, as on the phone), a selector name
// and optionally a function. When the entry fires, the function runs if
// given, else the target is sent performSelector(selector, {sender}). An
// entry whose target has gone fires no more. A function with no target
// fires always.
//
//   button->addTarget(self(), "loginAction", [this](auto&) { loginAction(); },
//                     pf::UIControlEventTouchUpInside);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/NSObject.h"

namespace pf {

using UIAction = std::function<void(const std::shared_ptr<NSObject>& sender)>;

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
