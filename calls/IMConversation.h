// A conversation of the call service's instant messaging.
#pragma once

#include <cstdint>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/Value.h"

namespace qv {

class IMConversation : public pf::NSObject {
    PF_CLASS(IMConversation, pf::NSObject)
public:
    pf::Value conversationId;
    pf::Value contact;
    pf::Value woId;
    pf::Value alias;
    pf::Value date;
    pf::Value content;
    std::int32_t type = 0;
};

}  // namespace qv
