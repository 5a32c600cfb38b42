// The typed keyword in a search address: as typed (the request layer
// encrypts the path and query, Chinese included), except the characters
// that would add or change parameters ("&", "=", "#", "?", "%", "+"), which
// are percent-escaped.
#pragma once

#include <string>

namespace qv {

std::string searchKeyword(const std::string& typed);

}  // namespace qv
