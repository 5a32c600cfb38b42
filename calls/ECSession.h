// A conversation summary of the call service's instant messaging. Texts are
// values (nil until set), so a text set from a mutable one keeps its value.
#pragma once

#include <cstdint>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/Value.h"

namespace qv {

class ECSession : public pf::NSObject {
    PF_CLASS(ECSession, pf::NSObject)
public:
    pf::Value sessionId;
    std::int64_t dateTime = 0;
    std::int32_t type = 0;
    pf::Value text;
    std::int64_t unreadCount = 0;
    std::int32_t sumCount = 0;
};

}  // namespace qv
