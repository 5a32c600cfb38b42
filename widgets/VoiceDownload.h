// The blocking read of a voice recording from its address, for a
// background queue: only http and https addresses are fetched, with a
// time-out; nothing for any other address, a failure or a status other
// than 2xx.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace qv {

std::optional<pf::Bytes> downloadVoice(const std::string& url, double timeoutSeconds = 60.0);

}  // namespace qv
