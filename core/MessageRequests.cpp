/*
 * Builds the texts and addresses of the message and order requests. The JSON from
 * messageListParams goes unescaped into messageListURL, because each address is escaped once, as a
 * whole, after it is put together.
 */
#include "core/MessageRequests.h"

#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"

namespace qv {

using pf::Value;

std::string messageListParams(const Value& extra) {
    Value params = Value::dict();
    Value userId = SignedInUserRecord::userId();
    if (!userId.isNilOrNull()) params.setObject(userId, "user_id");
    params.setObject("0", "enable");
    // Set last, so an extra entry named "enable" or "user_id" replaces the value put in above.
    for (const auto& [k, v] : extra.dictValue()) params.setObject(v, k);
    return pf::toJSONString(params, true);
}

std::string messageListURL(int pageSize, long page, const std::string& params) {
    return pf::addingPercentEscapes(
        pf::format("%@/message/messageList/%d/%ld?params=%@", messageBase(), pageSize, page, params));
}

std::string messageReadURL(const std::string& messageId) {
    return pf::addingPercentEscapes(pf::format("%@/message/updateStatus/%@/%@", messageBase(), "1", messageId));
}

std::string orderDetailURL(const Value& orderNo) {
    return pf::addingPercentEscapes(pf::format("%@/order/orderDetail/%@", restBase(), orderNo));
}

}  // namespace qv
