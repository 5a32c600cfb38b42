/*
 * Writes request parameters as a JSON body, keeping a Content-Type that is already set and leaving
 * the request untouched for nil parameters.
 */
#include "platform/net/JSONRequestSerializer.h"

#include "platform/foundation/JSON.h"

namespace pf {

void JSONRequestSerializer::encodeBody(NSURLRequest& request, const Value& parameters) const {
    if (parameters.isNil()) return;
    if (!request.hasHTTPHeaderField("Content-Type")) request.setValue("application/json", "Content-Type");
    request.setHTTPBody(toJSONString(parameters));
}

}  // namespace pf
