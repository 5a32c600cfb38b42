// Checks an answer and turns its body into the response object. The plain
// serializer accepts a status of 200 to 299 and, when a set of acceptable
// content types is given, only those; its object is the body bytes as they
// came. JSONResponseSerializer parses JSON on top.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/foundation/NSError.h"
#include "platform/foundation/Value.h"
#include "platform/net/NSHTTPURLResponse.h"

namespace pf {

inline constexpr const char* HTTPResponseSerializationErrorDomain = "pf.HTTPResponseSerialization";

class HTTPResponseSerializer {
public:
    virtual ~HTTPResponseSerializer() = default;
    static std::shared_ptr<HTTPResponseSerializer> serializer() { return std::make_shared<HTTPResponseSerializer>(); }

    // nullopt accepts every content type.
    const std::optional<std::set<std::string>>& acceptableContentTypes() const { return contentTypes_; }
    void setAcceptableContentTypes(std::optional<std::set<std::string>> types) { contentTypes_ = std::move(types); }

    // The error when the answer is not acceptable (status, content type).
    std::optional<NSError> validateResponse(const NSHTTPURLResponse& response, const std::string& data) const;
    // The response object for an answer, or the error. The plain form gives
    // the body as bytes.
    virtual Value responseObjectForResponse(const NSHTTPURLResponse& response, const std::string& data,
                                            std::optional<NSError>* error) const;

protected:
    std::optional<std::set<std::string>> contentTypes_;
};

}  // namespace pf
