/*
 * Keeps the list of who is told about which events, as a bit mask per entry, and fires the
 * matching entries in order. Targets are held weakly, so hasTarget is what tells an entry whose
 * target has gone from one that never had any.
 */
#include "platform/ui/TargetAction.h"

namespace pf {

void TargetActionList::add(const std::shared_ptr<NSObject>& target, std::string selector, UIAction action,
                           std::uint64_t events) {
    // The phone keeps one entry per target, selector and event set.
    for (auto& e : entries_) {
        // Functions cannot be compared, so an entry with one is never merged: adding it twice
        // fires it twice.
        if (e.hasTarget == static_cast<bool>(target) && e.target.lock() == target && e.selector == selector &&
            !action && !e.action) {
            e.events |= events;
            return;
        }
    }
    entries_.push_back({target, static_cast<bool>(target), std::move(selector), std::move(action), events});
}

void TargetActionList::remove(const NSObject* target, std::string_view selector, std::uint64_t events) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto t = it->target.lock();
        bool match = (!target || t.get() == target) && (selector.empty() || it->selector == selector);
        // Clears only the given bits: events 3 less 1 leaves 2, and the entry stays until no bit
        // is left. Entries whose target has gone are dropped too, whatever was asked for.
        if (match) it->events &= ~events;
        if (it->events == 0 || (it->hasTarget && !t)) it = entries_.erase(it);
        else ++it;
    }
}

int TargetActionList::send(const std::shared_ptr<NSObject>& sender, std::uint64_t events) const {
    // A copy: an action may add or remove entries of this very list.
    auto snapshot = entries_;
    int fired = 0;
    for (const auto& e : snapshot) {
        if (!(e.events & events)) continue;
        auto target = e.target.lock();
        if (e.hasTarget && !target) continue;
        if (e.action) e.action(sender);
        else if (target) target->performSelector(e.selector, {Value(sender)});
        else continue;
        ++fired;
    }
    return fired;
}

std::vector<std::string> TargetActionList::selectors(std::uint64_t events) const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if ((e.events & events) && (!e.hasTarget || !e.target.expired())) out.push_back(e.selector);
    return out;
}

}  // namespace pf
