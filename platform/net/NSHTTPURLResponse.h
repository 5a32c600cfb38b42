// The head of an HTTP answer: status, header fields, MIME type.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

namespace pf {

using HeaderLines = std::vector<std::pair<std::string, std::string>>;

class NSHTTPURLResponse {
public:
    NSHTTPURLResponse() = default;
    // From the status and the header lines as they came on the wire.
    NSHTTPURLResponse(std::string url, int statusCode, HeaderLines headerLines);

    const std::string& URL() const { return url_; }
    int statusCode() const { return status_; }
    // Every field once, in order of first appearance; a field sent several
    // times has its values joined with ", ".
    const Dict& allHeaderFields() const { return fields_; }
    // The header lines as they came, repeated fields included.
    const HeaderLines& headerLines() const { return lines_; }
    // Case-insensitive; "" when absent.
    std::string valueForHTTPHeaderField(std::string_view field) const;

    // The media type of Content-Type in lower case without parameters
    // ("text/xml"); "" when the answer has none.
    const std::string& MIMEType() const { return mime_; }
    // The charset parameter of Content-Type, "" when absent.
    const std::string& textEncodingName() const { return charset_; }
    // Content-Length, or -1 when unknown.
    std::int64_t expectedContentLength() const { return length_; }

    // The platform's standard text for a status code, lower case ("not
    // found", "internal server error").
    static std::string localizedStringForStatusCode(int statusCode);

private:
    std::string url_;
    int status_ = 0;
    HeaderLines lines_;
    Dict fields_;
    std::string mime_, charset_;
    std::int64_t length_ = -1;
};

}  // namespace pf
