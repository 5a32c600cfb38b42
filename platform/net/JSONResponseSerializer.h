// A response serializer that accepts JSON answers ("application/json",
// "text/json", "text/javascript") and parses them; a body that is not JSON
// is an error.
#pragma once

#include "platform/net/HTTPResponseSerializer.h"

namespace pf {

class JSONResponseSerializer : public HTTPResponseSerializer {
public:
    JSONResponseSerializer();
    static std::shared_ptr<JSONResponseSerializer> serializer() { return std::make_shared<JSONResponseSerializer>(); }

    Value responseObjectForResponse(const NSHTTPURLResponse& response, const std::string& data,
                                    std::optional<NSError>* error) const override;
};

}  // namespace pf
