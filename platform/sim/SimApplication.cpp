#include "platform/sim/SimApplication.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/sim/SimServer.h"
#include "platform/ui/UIApplication.h"

namespace pf {

namespace {
// The process ends here, whether the application ran or could not start.
// What it keeps is on disk already (the user defaults, the database and the
// secret store write as they change). Threads of its own still run: the
// network's, the loaders', the work queued at start (the cipher's
// preparation among it). The libraries' clean-up at exit (the TLS library's
// among them) would free what they are using under them: a crash as the
// application stops.
[[noreturn]] void end(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}
}  // namespace

void SimApplication::blockStopSignals() {
    sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

int SimApplication::main(int argc, char** argv, const std::string& delegateClassName) {
    bool headless = !Settings::shared().boolean("sim.enabled", true);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;

    // Ctrl-C and SIGTERM end the main loop; blocked before any thread starts
    // so that only the waiting thread takes them.
    blockStopSignals();
    RunLoop::main();
    std::thread([signals = stopSignals()] {
        int sig = 0;
        sigwait(&signals, &sig);
        RunLoop::main().post([] { RunLoop::main().stop(); });
    }).detach();

    std::unique_ptr<SimServer> sim;
    if (!headless) {
        sim = std::make_unique<SimServer>();
        if (sim->start() < 0) {
            std::fprintf(stderr, "qelvora: the simulator cannot listen on 127.0.0.1:%lld (setting sim.port)\n",
                         static_cast<long long>(Settings::shared().integer("sim.port", 8700)));
            end(1);
        }
        std::printf("Qelvora is running: open %s in a browser (Ctrl-C stops it)\n", sim->address().c_str());
        std::fflush(stdout);
    }
    int status = UIApplicationMain(argc, argv, delegateClassName);
    if (sim) sim->stop();
    end(status);
}

}  // namespace pf
