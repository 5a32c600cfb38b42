// A cpp-httplib server that takes the request's head as it was sent:
// - header fields whose value is empty are kept (value ""); cpp-httplib
//   drops them while it reads the head, so a stand-in could not tell a field
//   sent empty from one not sent at all;
// - a request without Content-Length or Transfer-Encoding has no body, as
//   HTTP/1.1 says (cpp-httplib would read a POST's body until the connection
//   closes). It is read as "Content-Length: 0", marked with the field
//   kNoLengthSent, and stands in the record as it came (hadNoLength()).
// It serves one request per connection.
#pragma once

#include <httplib.h>

namespace peers {

class FaithfulHeadServer : public httplib::Server {
public:
    static constexpr const char* kNoLengthSent = "QV_NO_LENGTH_SENT";
    // True when the request came without a length of its own: its
    // "Content-Length" and the mark are not what was sent.
    static bool hadNoLength(const httplib::Request& req) { return req.has_header(kNoLengthSent); }

private:
    bool process_and_close_socket(socket_t sock) override;
};

}  // namespace peers
