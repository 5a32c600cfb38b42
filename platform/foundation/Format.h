// The one formatting function: the system's own format strings with %@, %d,
// %ld, %lu, %.2f, %02d, %X, %% and their kin, copied as they stand.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace pf {

std::string formatValues(std::string_view format, const std::vector<Value>& args);

// pf::format("%@/register/sendsms/%@?uType=%@", base, phone, 1)
template <class... Args>
std::string format(std::string_view fmt, const Args&... args) {
    return formatValues(fmt, std::vector<Value>{Value(args)...});
}

}  // namespace pf
