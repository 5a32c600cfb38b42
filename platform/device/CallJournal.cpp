/*
 * Keeps one process-wide sequence of calls behind a mutex. Recording appends to it and then tells
 * the observer; the queries return copies, so a caller can walk a result while other threads go on
 * recording.
 */
#include "platform/device/CallJournal.h"

#include "platform/foundation/SharedState.h"

namespace pf {

CallJournal& CallJournal::shared() {
    // Never deleted, so calls made during static destruction still find it. The reset hook empties
    // the same object, which keeps references to it valid.
    static CallJournal* journal = [] {
        auto* made = new CallJournal;
        SharedState::registerReset([made] { made->clear(); });
        return made;
    }();
    return *journal;
}

void CallJournal::record(std::string component, std::string call, Value args) {
    std::function<void(const CallRecord&)> observer;
    CallRecord entry{std::move(component), std::move(call), std::move(args)};
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(entry);
        // Copied under the lock but called after it is released: the mutex is not recursive, and
        // an observer that reads entries() would otherwise deadlock.
        observer = observer_;
    }
    if (observer) observer(entry);
}

void CallJournal::setObserver(std::function<void(const CallRecord&)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

std::vector<CallRecord> CallJournal::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<CallRecord> CallJournal::entries(std::string_view component) const {
    std::lock_guard lock(mutex_);
    std::vector<CallRecord> out;
    for (const auto& e : entries_)
        if (e.component == component) out.push_back(e);
    return out;
}

std::vector<std::string> CallJournal::calls() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& e : entries_) out.push_back(e.component + "." + e.call);
    return out;
}

// Takes no lock itself, since entries(component) does; locking here as well would deadlock.
std::vector<std::string> CallJournal::calls(std::string_view component) const {
    std::vector<std::string> out;
    for (const auto& e : entries(component)) out.push_back(e.call);
    return out;
}

CallRecord CallJournal::last(std::string_view component, std::string_view call) const {
    std::lock_guard lock(mutex_);
    // Searched from the end, so the newest of several equal calls wins.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->component == component && it->call == call) return *it;
    return {};
}

void CallJournal::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    observer_ = nullptr;
}

}  // namespace pf
