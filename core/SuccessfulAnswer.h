// How a screen reads an answer of the product server that must succeed: the
// text parsed as JSON; when its "success", lower-cased, is not "true" the
// standard alert shows "msg" ("网络异常" without one) and there is nothing to
// read. A missing answer ("fail") or one that is not JSON is such a failure
// without message.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace qv {

std::optional<pf::Value> successfulAnswer(const std::string& text);

}  // namespace qv
