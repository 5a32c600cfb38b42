// A screen that reaches for the exchange's own header and makes one: only
// the HTTP client can.
#include <memory>

#include "platform/net/HTTPRequestOperation.h"

void send() {
    auto made = std::make_shared<pf::HTTPRequestOperation>(pf::HTTPRequestOperation::Made(),
                                                           pf::NSURLRequest("http://127.0.0.1/vudadedUza/rest/x"));
    made->start();
}
