/*
 * Turns a JSON answer into a Value: validateResponse judges the answer first, and a body is parsed
 * only if that reports no error.
 */
#include "platform/net/JSONResponseSerializer.h"

#include "platform/foundation/JSON.h"

namespace pf {

JSONResponseSerializer::JSONResponseSerializer() {
    contentTypes_ = std::set<std::string>{"application/json", "text/json", "text/javascript"};
}

Value JSONResponseSerializer::responseObjectForResponse(const NSHTTPURLResponse& response, const std::string& data,
                                                        std::optional<NSError>* error) const {
    *error = validateResponse(response, data);
    // An empty body that passes validation gives an empty Value and no error.
    if (*error || data.empty()) return {};
    std::string why;
    Value v = parseJSON(data, &why);
    if (v.isNil())
        *error =
            NSError("NSCocoaErrorDomain", 3840, "The data couldn’t be read because it isn’t in the correct format.");
    return v;
}

}  // namespace pf
