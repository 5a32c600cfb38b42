#include "platform/net/HTTPResponseSerializer.h"

#include "platform/foundation/Format.h"

namespace pf {

std::optional<NSError> HTTPResponseSerializer::validateResponse(const NSHTTPURLResponse& response,
                                                                const std::string& data) const {
    Dict info;
    info.set("NSErrorFailingURLKey", Value(response.URL()));
    if (contentTypes_ && !contentTypes_->count(response.MIMEType()) && !(response.MIMEType().empty() && data.empty()))
        return NSError(HTTPResponseSerializationErrorDomain, -1016,
                       format("Request failed: unacceptable content-type: %@", response.MIMEType()), info);
    int status = response.statusCode();
    if (status < 200 || status > 299)
        return NSError(
            HTTPResponseSerializationErrorDomain, -1011,
            format("Request failed: %@ (%ld)", NSHTTPURLResponse::localizedStringForStatusCode(status), status), info);
    return std::nullopt;
}

Value HTTPResponseSerializer::responseObjectForResponse(const NSHTTPURLResponse& response, const std::string& data,
                                                        std::optional<NSError>* error) const {
    *error = validateResponse(response, data);
    return Value(Bytes(data.begin(), data.end()));
}

}  // namespace pf
