#include "peers/VendorPeer.h"

#include <httplib.h>

#include <utility>

namespace peers {

NoticeAnswer postNotice(const std::string& url, const std::string& body, const std::string& contentType) {
    auto scheme = url.find("://");
    auto slash = scheme == std::string::npos ? std::string::npos : url.find('/', scheme + 3);
    if (slash == std::string::npos) return {-1, {}};
    httplib::Client client(url.substr(0, slash));
    client.set_connection_timeout(5);
    auto res = client.Post(url.substr(slash), body, contentType);
    if (!res) return {};
    return {res->status, res->body};
}

VendorPeer::VendorPeer(std::vector<std::string> mounts, std::string failMethod, std::string failPattern)
    : server_(std::move(mounts)), failMethod_(std::move(failMethod)), failPattern_(std::move(failPattern)) {}

VendorPeer::~VendorPeer() { server_.stop(); }

int VendorPeer::start(int port) { return server_.start(port); }
void VendorPeer::stop() { server_.stop(); }
int VendorPeer::port() const { return server_.port(); }
std::string VendorPeer::baseURL() const { return server_.baseURL(); }
void VendorPeer::fail(Fault fault) { server_.fail(failMethod_, failPattern_, std::move(fault)); }
void VendorPeer::clearFaults() { server_.clearFaults(); }
std::vector<RecordedRequest> VendorPeer::requests() const { return server_.requests(); }
bool VendorPeer::waitForRequests(std::size_t n, double seconds) const { return server_.waitForRequests(n, seconds); }

}  // namespace peers
