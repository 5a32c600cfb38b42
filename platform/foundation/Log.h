// Diagnostic output: one line to the system log (standard error here).
// Never pass a secret, a password or a URL that carries one.
#pragma once

#include <string_view>

namespace pf {

void logLine(std::string_view line);

}  // namespace pf
