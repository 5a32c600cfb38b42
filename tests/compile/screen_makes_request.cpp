// A screen that makes an exchange of its own and starts it: the type is only
// named where screens see it.
#include <memory>

#include "core/AllMethodDelegate.h"

void send(pf::HTTPRequestOperation& answered) {
    auto made = std::make_shared<pf::HTTPRequestOperation>(answered);
    made->start();
}
