// The informal callback of the REST request layer. A delegate implements the
// forms it wants by deriving from them; the layer asks for each form and
// calls every one the delegate has, in the order each call documents.
//
// The exchange an answer came by is only named here: a screen reads the
// answer's text, and its head through answerHead, and neither makes nor
// sends a request of its own (only the HTTP client makes an exchange).
#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace pf {
class HTTPRequestOperation;
class NSHTTPURLResponse;
}  // namespace pf

namespace qv {

// The head of the answer the exchange had; null when no answer came.
const pf::NSHTTPURLResponse* answerHead(const pf::HTTPRequestOperation& operation);

// afOperation:didFinishRequestData:withTag:
class AFOperationDelegate {
public:
    virtual ~AFOperationDelegate() = default;
    virtual void afOperation(pf::HTTPRequestOperation& operation, const std::string& data, long tag) = 0;
};

// afOperation:didFinishRequestData:withTag:andObject:
class AFOperationObjectDelegate {
public:
    virtual ~AFOperationObjectDelegate() = default;
    virtual void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                                      const pf::Value& object) = 0;
};

// afOperation:didFinishRequestData:withTag:andIndex:
class AFOperationIndexDelegate {
public:
    virtual ~AFOperationIndexDelegate() = default;
    virtual void afOperationAndIndex(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                                     long index) = 0;
};

}  // namespace qv
