// What a request did to a stand-in's state, known where it happens: every
// handler that changes the state of a demo (a record added, removed or
// altered, a payment settled) says so where it does (stateChanged). A
// server counts the changes the handler of a request made on the thread
// that runs it (StateChanges), so a request that its route or request code
// states a read (RouteEffect::Reads, CodeEffect::Reads, or a code no table
// states) and that changed the state fails loudly: it is answered 500,
// recorded so (readChangedState) and named on the error output, whatever
// the tables say.
#pragma once

#include <cstdint>
#include <string>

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

// Says on the error output that a request stated a read changed the state
// ("METHOD path" or the hospital code); the servers' one wording of it.
void sayReadChangedState(const std::string& request);

// The refusal a read that changed the state is answered with.
inline constexpr const char* kReadChangedState = "读取请求改变了服务器的数据";

}  // namespace peers
