// The application's main loop with the simulator beside it: starts the
// simulator's server (unless the setting `sim.enabled` is false or the
// command line says --headless), prints the address to open, runs the
// application (UIApplicationMain with the named delegate class) until
// SIGINT or SIGTERM, then stops both.
#pragma once

#include <string>

namespace pf {

class SimApplication {
public:
    static int main(int argc, char** argv, const std::string& delegateClassName);
};

}  // namespace pf
