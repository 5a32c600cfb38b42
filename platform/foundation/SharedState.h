// The process's shared state (singletons, shared instances, class-wide
// settings and logs) brought back to its first state in one call. Each
// shared object registers its reset where it is first made, so a new
// stand-in needs no entry in a list elsewhere; test fixtures call
// resetAll() between cases. The application itself never resets.
#pragma once

#include <functional>

namespace pf {

class SharedState {
public:
    // Registers how an object returns to its first state. Call it once,
    // where the object is first made.
    static void registerReset(std::function<void()> reset);
    // Runs every registered reset, the latest registered first (an object
    // made later may lean on one made earlier). An object first made by a
    // reset is fresh and is not reset in the same pass.
    static void resetAll();
};

}  // namespace pf
