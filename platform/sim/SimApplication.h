// The application's main loop with the simulator beside it: starts the
// simulator's server (unless the setting `sim.enabled` is false or the
// command line says --headless), prints the address to open, runs the
// application (UIApplicationMain with the named delegate class) until
// SIGINT or SIGTERM, then stops both and ends the process with the status
// (output flushed, no clean-up at exit: threads still running would meet
// the libraries' torn-down state).
#pragma once

#include <string>

namespace pf {

class SimApplication {
public:
    static int main(int argc, char** argv, const std::string& delegateClassName);
    // Blocks SIGINT and SIGTERM in the calling thread, so that the threads
    // it makes from now on leave them to main()'s waiting thread. main()
    // does it first; a caller that starts threads before main() calls it
    // first.
    static void blockStopSignals();
};

}  // namespace pf
