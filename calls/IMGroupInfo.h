// A group of the call service's instant messaging; its declaration starts as
// an empty text, not nil.
#pragma once

#include <cstdint>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/Value.h"

namespace qv {

class IMGroupInfo : public pf::NSObject {
    PF_CLASS(IMGroupInfo, pf::NSObject)
public:
    pf::Value groupId;
    pf::Value name;
    pf::Value owner;
    std::int64_t type = 0;
    pf::Value declared = pf::Value("");
    pf::Value created;
    std::int64_t count = 0;
    std::int64_t permission = 0;
};

}  // namespace qv
