// A screen that reaches the connection loader through a hospital call's
// operation header and makes a connection of its own: only the platform's
// loaders and the road make one.
#include <memory>

#include "core/PublicServiceSoap_RequestSubmit.h"

void send(const std::shared_ptr<pf::NSURLConnectionDelegate>& screen) {
    pf::NSURLRequest request("http://127.0.0.1/kavelink/web/PXR.PublicService.cls");
    request.setHTTPMethod("POST");
    auto made = std::make_shared<pf::NSURLConnection>(pf::NSURLConnection::Made(), request, screen);
    made->start();
}
