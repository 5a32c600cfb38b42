// A group notice of the call service's instant messaging; its message id is
// -1 until one is given.
#pragma once

#include <cstdint>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/Value.h"

namespace qv {

class IMGroupNotice : public pf::NSObject {
    PF_CLASS(IMGroupNotice, pf::NSObject)
public:
    std::int64_t messageId = -1;
    std::int32_t msgType = 0;
    pf::Value verifyMsg;
    std::int32_t state = 0;
    pf::Value groupId;
    pf::Value who;
    pf::Value curDate;
    std::int32_t isRead = 0;
    pf::Value woId;
    pf::Value alias;
};

}  // namespace qv
