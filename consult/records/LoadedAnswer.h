// The answer check of the records and the rating: the progress overlay is
// dismissed, the text parsed; an answer that is no success shows
// "加载数据失败" in the overlay and gives nothing.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace qv {

std::optional<pf::Value> loadedAnswer(const std::string& data);

}  // namespace qv
