// The demo's local servers: starts the product server's stand-in with its
// demo data on the port of the setting "server.product" and the call
// service's on the port of "callService.base", and serves until Ctrl-C.
#include <csignal>
#include <cstdio>
#include <string>

#include "peers/AccountDemo.h"
#include "peers/CallServicePeer.h"
#include "peers/ProductServer.h"
#include "platform/foundation/Settings.h"
#include "platform/net/NSURL.h"

int main() {
    std::string address = pf::Settings::shared().string("server.product");
    auto url = pf::NSURL::URLWithString(address);
    if (!url || url->port() <= 0 || (url->host() != "127.0.0.1" && url->host() != "localhost")) {
        std::fprintf(stderr, "qelvora-peers: server.product must be http://127.0.0.1:<port>, not \"%s\"\n",
                     address.c_str());
        return 2;
    }

    peers::ProductServer server;
    std::string error;
    std::string data = peers::demoDataDirectory();
    if (!server.loadRoutesFromDirectory(data, &error)) {
        std::fprintf(stderr, "qelvora-peers: demo data: %s\n", error.c_str());
        return 1;
    }
    // The accounts behind sign-in, registration and the me tab.
    peers::AccountDemo accounts;
    if (!accounts.load(peers::accountDemoDataFile(), &error)) {
        std::fprintf(stderr, "qelvora-peers: demo accounts: %s\n", error.c_str());
        return 1;
    }
    accounts.install(server);

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // before the server's threads start

    if (server.start(url->port()) < 0) {
        std::fprintf(stderr, "qelvora-peers: cannot listen on 127.0.0.1:%d\n", url->port());
        return 1;
    }
    std::printf("Product server stand-in on %s (demo data from %s)\n", server.baseURL().c_str(), data.c_str());

    // The call service, over HTTPS with the loopback test CA's certificate.
    peers::CallServicePeer callService;
    auto callBase = pf::NSURL::URLWithString(pf::Settings::shared().string("callService.base"));
    if (callBase && callBase->port() > 0 && callService.start(callBase->port()))
        std::printf("Call service stand-in on %s\n", callService.baseURL().c_str());
    else
        std::fprintf(stderr, "qelvora-peers: the call service stand-in did not start (callService.base)\n");
    std::printf("Serves:");
    for (const auto& m : peers::ProductServer::mounts()) std::printf(" %s...", m.c_str());
    std::printf("\nDemo routes:\n");
    for (const auto& r : server.routeList()) std::printf("  %s\n", r.c_str());
    std::printf("Press Ctrl-C to stop.\n");
    std::fflush(stdout);

    int sig = 0;
    sigwait(&signals, &sig);
    callService.stop();
    server.stop();
    std::printf("\nstopped\n");
    return 0;
}
