// The parts of a URL through which another application returns to this one:
// "scheme://host/path?name=value&name=value". Values are taken as they stand
// (the stand-ins write nothing that needs decoding); nothing for a text that
// is not a URL.
#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace pf {

struct ReturnURL {
    std::string scheme;
    std::string host;
    Dict query;

    static ReturnURL parse(std::string_view url);
};

}  // namespace pf
