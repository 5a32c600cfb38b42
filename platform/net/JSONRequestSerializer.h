// A request serializer that writes body parameters as JSON
// ("application/json").
#pragma once

#include "platform/net/HTTPRequestSerializer.h"

namespace pf {

class JSONRequestSerializer : public HTTPRequestSerializer {
public:
    static std::shared_ptr<JSONRequestSerializer> serializer() { return std::make_shared<JSONRequestSerializer>(); }

protected:
    void encodeBody(NSURLRequest& request, const Value& parameters) const override;
};

}  // namespace pf
