/*
 * Links the StateChanges alive on each thread into a stack, innermost first, so that
 * stateChanged() can add one to every count running there.
 */
#include "peers/StateChanges.h"

#include <cstdio>

namespace peers {

namespace {
thread_local StateChanges* innermost = nullptr;
}  // namespace

StateChanges::StateChanges() : outer_(innermost) { innermost = this; }

// Counts must end in the reverse order of their start.
StateChanges::~StateChanges() { innermost = outer_; }

void stateChanged() {
    for (StateChanges* c = innermost; c; c = c->outer_) ++c->count_;
}

void sayReadChangedState(const std::string& request) {
    std::fprintf(stderr, "peers: %s is stated a read and changed the demo's state\n", request.c_str());
}

}  // namespace peers
