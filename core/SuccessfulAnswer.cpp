#include "core/SuccessfulAnswer.h"

#include "core/AllMethod.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"

namespace qv {

std::optional<pf::Value> successfulAnswer(const std::string& text) {
    pf::Value answer = pf::parseJSON(text);
    if (pf::lowercase(answer["success"].stringValue()) != "true") {
        AllMethod::showAltMsg(answer["msg"]);
        return std::nullopt;
    }
    return answer;
}

}  // namespace qv
