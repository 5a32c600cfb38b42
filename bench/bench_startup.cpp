// Start-up time of the application: from the start of the process until its
// window is launched (key and visible, the application active), measured by
// running `qelvora` with QELVORA_EXIT_AFTER_LAUNCH=1, which ends the process
// right there. The reference is a program that does nothing, started the
// same way; both run alternately many times and the medians are compared.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Quiet: the program's log goes nowhere (the first start shows it once).
double runOnce(const char* path, char** env, bool quiet = true) {
    const char* argv[] = {path, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    int spawned = posix_spawn(&pid, path, &actions, nullptr, const_cast<char**>(argv), env);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::perror(path);
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", path, status);
        std::exit(1);
    }
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    char homeTemplate[] = "/tmp/qv-bench-home.XXXXXX";
    const char* home = mkdtemp(homeTemplate);
    if (!home) return 1;
    setenv("QELVORA_HOME", home, 1);
    setenv("QELVORA_EXIT_AFTER_LAUNCH", "1", 1);
    setenv("QELVORA_SIM_ENABLED", "false", 1);  // the window only; bench_sim_start times the simulator

    const int runs = 30;
    std::vector<double> app, empty;
    runOnce(QV_APP_BINARY, environ, false);  // first launch: the home folder is made
    for (int i = 0; i < runs; ++i) {
        empty.push_back(runOnce(QV_EMPTY_BINARY, environ));
        app.push_back(runOnce(QV_APP_BINARY, environ));
    }
    double a = median(app), e = median(empty);
    std::printf("start-up to launched window: median %.2f ms; empty program %.2f ms; ratio %.1f (target within 4x)\n",
                a, e, a / e);
    std::string cleanup = std::string("rm -rf '") + home + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
