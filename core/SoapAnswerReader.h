// Reads a hospital-system answer into its body parts: the operation's answer
// message (RequestSubmitResponse / TestResponse, in any namespace) and
// soap:Fault records, in document order.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/foundation/NSObject.h"

namespace qv {

enum class SoapOperationKind { RequestSubmit, Test };

struct SoapAnswer {
    // False when the bytes are not a well-formed XML document.
    bool wellFormed = false;
    // The parts of the last Body element; absent when the document has no
    // Body, empty when its Body holds nothing recognised.
    std::optional<std::vector<pf::ObjectRef>> bodyParts;
};

SoapAnswer readSoapAnswer(std::string_view bytes, SoapOperationKind kind);

}  // namespace qv
