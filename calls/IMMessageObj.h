// A message of the call service's instant messaging; not a chunk at first.
#pragma once

#include <cstdint>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/Value.h"

namespace qv {

class IMMessageObj : public pf::NSObject {
    PF_CLASS(IMMessageObj, pf::NSObject)
public:
    pf::Value msgid;
    pf::Value sessionId;
    std::int32_t msgtype = 0;
    pf::Value sender;
    std::int32_t isRead = 0;
    std::int32_t imState = 0;
    pf::Value dateCreated;
    pf::Value curDate;
    pf::Value userData;
    pf::Value content;
    pf::Value fileUrl;
    pf::Value filePath;
    pf::Value fileExt;
    double duration = 0;
    bool isChunk = false;
    pf::Value woId;
    pf::Value alias;
};

}  // namespace qv
