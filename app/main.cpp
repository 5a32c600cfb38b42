// The application's entry. The screen layer is not built yet: for now the
// binary only reports what it has and exits.
#include <cstdio>

#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"

int main() {
    std::printf("Qelvora: the application window is not built yet (foundation, HTTP and REST layer only).\n");
    std::printf("home folder: %s\n", pf::Home::root().c_str());
    std::printf("product server: %s\n", pf::Settings::shared().string("server.product").c_str());
    return 0;
}
