// The addresses of the message requests on the older API, shared by the
// message centre and the message lists by kind.
#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace qv {

// The list's "params": {"user_id", "enable": "0"} plus the extra entries, as
// pretty-printed JSON. Without a signed-in user_id the key is left out.
std::string messageListParams(const pf::Value& extra = pf::Value());
// "%@/message/messageList/<pageSize>/<page>?params=<params>", escaped.
std::string messageListURL(int pageSize, long page, const std::string& params);
// "%@/message/updateStatus/1/<id>", escaped.
std::string messageReadURL(const std::string& messageId);
// The REST base's "%@/order/orderDetail/<order number>", escaped.
std::string orderDetailURL(const pf::Value& orderNo);

}  // namespace qv
