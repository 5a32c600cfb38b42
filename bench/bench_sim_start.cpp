// From the command to a first drawn page: the time from starting `qelvora`
// until its simulator has served the page (the launched window drawn in
// it), with the demo servers already up. The reference, measured in the
// same run, is the least any such start costs: starting a program that
// does nothing, plus one HTTP fetch from the running demo server. Both run
// alternately; the medians are compared.
#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

pid_t spawnProgram(const char* path) {
    const char* argv[] = {path, nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, path, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        std::perror(path);
        std::exit(1);
    }
    return pid;
}

double ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A free loopback port, found by binding to port 0.
int freePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
        std::perror("bench_sim_start: no free port");
        std::exit(1);
    }
    close(s);
    return ntohs(a.sin_port);
}

bool fetchOK(int port, const char* path) {
    httplib::Client c("127.0.0.1", port);
    c.set_connection_timeout(0, 200000);
    auto res = c.Get(path);
    return res && res->status == 200;
}

bool answers(int port) {
    httplib::Client c("127.0.0.1", port);
    c.set_connection_timeout(0, 200000);
    return static_cast<bool>(c.Get("/"));
}
}  // namespace

int main() {
    char homeTemplate[] = "/tmp/qv-bench-sim.XXXXXX";
    const char* home = mkdtemp(homeTemplate);
    if (!home) return 1;
    int product = freePort(), hospital = freePort(), sim = freePort();
    setenv("QELVORA_HOME", home, 1);
    setenv("QELVORA_SERVER_PRODUCT", ("http://127.0.0.1:" + std::to_string(product)).c_str(), 1);
    setenv("QELVORA_SERVER_HOSPITALCENTRAL", ("http://127.0.0.1:" + std::to_string(hospital)).c_str(), 1);
    setenv("QELVORA_SIM_PORT", std::to_string(sim).c_str(), 1);

    // The demo servers, up before anything is timed.
    int devnull = open("/dev/null", O_WRONLY);
    int savedOut = dup(1), savedErr = dup(2);
    dup2(devnull, 1);
    pid_t peers = spawnProgram(QV_PEERS_BINARY);
    dup2(savedOut, 1);
    for (int i = 0; i < 500 && !answers(product); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));

    const int runs = 15;
    std::vector<double> app, reference;
    for (int i = 0; i < runs + 1; ++i) {
        auto start = Clock::now();
        pid_t p = spawnProgram(QV_EMPTY_BINARY);
        int status = 0;
        waitpid(p, &status, 0);
        answers(product);
        double r = ms(start);

        dup2(devnull, 1);
        if (i > 0) dup2(devnull, 2);  // the application's log once, from its first start
        start = Clock::now();
        pid_t a = spawnProgram(QV_APP_BINARY);
        bool served = false;
        while (!(served = fetchOK(sim, "/")) && ms(start) < 10000)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        double t = ms(start);
        kill(a, SIGTERM);
        waitpid(a, &status, 0);
        dup2(savedOut, 1);
        dup2(savedErr, 2);
        if (!served) {
            std::fprintf(stderr, "bench_sim_start: the application served no page on port %d\n", sim);
            kill(peers, SIGTERM);
            return 1;
        }
        if (i == 0) continue;  // the first start makes the home folder
        app.push_back(t);
        reference.push_back(r);
    }
    kill(peers, SIGTERM);
    waitpid(peers, nullptr, 0);

    double a = median(app), r = median(reference);
    std::printf(
        "start to first page served: median %.1f ms; empty program + one fetch %.2f ms; ratio %.1f (target within "
        "4x)\n",
        a, r, a / r);
    std::string cleanup = std::string("rm -rf '") + home + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
