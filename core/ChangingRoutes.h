// The product server's requests that change something though they are asked
// with a GET (its deletes, follows, cancels, refunds, read marks and the
// texts of a code), declared here once. The request layer marks each such
// GET itself, by its route (AllMethod+Request.cpp), so no caller names it;
// the demo's servers are handed the same list (peers::ProductServer::
// declareChanging) and refuse a GET of one of these routes that arrives
// without the mark, so a change sent any other way fails in the tests and
// in the demo.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The routes as the product server's stand-in writes them: the path without
// query, "{name}" standing for one segment.
const std::vector<std::string>& changingGetRoutes();

// Whether a GET of this address (in plain text, before its path is
// encrypted; its query aside) changes something on the server.
bool getChangesServer(std::string_view url);

// The header field (value "1") by which the request layer marks a request
// that changes something; nothing else writes it.
inline constexpr const char* kChangeMarkField = "X-Change";

}  // namespace qv
