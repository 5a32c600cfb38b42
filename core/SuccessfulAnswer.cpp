/*
 * Sorts parsed answers by their "success" member: the two tests look at its value, outcomeNotKnown
 * only at its presence.
 */
#include "core/SuccessfulAnswer.h"

#include "core/AllMethod.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"

namespace qv {

bool successIsTrue(const pf::Value& answer) { return answer["success"] == "true"; }

bool successIsTrueInAnyCase(const pf::Value& answer) {
    const pf::Value& success = answer["success"];
    // isString comes first, so a JSON true fails here and str() is reached only for text.
    return success.isString() && pf::lowercase(success.str()) == "true";
}

std::optional<pf::Value> successfulAnswer(const std::string& text) {
    pf::Value answer = pf::parseJSON(text);
    if (!successIsTrueInAnyCase(answer)) {
        AllMethod::showAltMsg(answer["msg"]);
        return std::nullopt;
    }
    return answer;
}

// {"success":"false"} is a known outcome; {"msg":"x"} alone is not.
bool outcomeNotKnown(const pf::Value& answer) { return !answer.containsKey("success"); }

void showOutcomeUnknown() { AllMethod::showAltMsg(pf::Value(kOutcomeUnknown)); }

}  // namespace qv
