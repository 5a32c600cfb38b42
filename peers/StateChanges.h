// What a request did to a stand-in's state, known wherever it happens. The
// state of each demo lives in a Tracked holder, reached only through
// read() (const: nothing can change through it) or edit() (a change,
// counted for the request being handled on this thread). A route of the
// demos' kit (routeDemo) whose handler takes the data const reads it;
// one that takes it to change it edits it, and so does a hospital code
// its tables state a change; everything else reads. A server counts the
// changes made on the thread that runs a request's handler (StateChanges),
// so a request that its route or request code states a read
// (RouteEffect::Reads, CodeEffect::Reads, or a code no table states) and
// that took the state to change it fails loudly: it is answered 500,
// recorded so (readChangedState) and named on the error output, whatever
// the tables say. No handler has to say that it changed something: what
// it cannot reach without edit() it cannot change uncounted. (Comparing a
// digest of the state before and after a read would miss nothing either,
// but it would race with a change running beside the read on another
// thread and cost a whole copy of the data per request.)
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace peers {

// The state of a demo changed (counted for the request being handled on
// this thread, if any).
void stateChanged();

// Counts the state changes made on this thread while it lives (a change
// counts for every count running there).
class StateChanges {
public:
    StateChanges();
    ~StateChanges();
    StateChanges(const StateChanges&) = delete;
    StateChanges& operator=(const StateChanges&) = delete;

    std::uint64_t count() const { return count_; }

private:
    friend void stateChanged();
    StateChanges* outer_;
    std::uint64_t count_ = 0;
};

// A demo's state: read() gives it const, edit() gives it to change and
// counts a change (stateChanged) whether or not the caller then changes
// anything, so a request stated a read must reach it through read() alone.
// The state keeps no `mutable` member but its mutex, and reaches another
// demo's state only through that demo (whose own holder counts).
template <class T>
class Tracked {
public:
    template <class... Args>
    explicit Tracked(Args&&... args) : value_(std::forward<Args>(args)...) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    const T& read() const { return value_; }
    T& edit() {
        stateChanged();
        return value_;
    }

private:
    T value_;
};

// Says on the error output that a request stated a read changed the state
// ("METHOD path" or the hospital code); the servers' one wording of it.
void sayReadChangedState(const std::string& request);

// The refusal a read that changed the state is answered with.
inline constexpr const char* kReadChangedState = "读取请求改变了服务器的数据";

}  // namespace peers
