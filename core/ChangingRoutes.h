// Which requests change something on the application's own servers, stated
// here once: the product server (its REST base, the care-plan base and the
// older API), and the hospitals' request codes.
//
// A request to the product server changes something unless it is a GET,
// and a GET does not unless its route is listed: the table lists the routes
// whose method does not tell (the GETs that delete, follow, cancel, refund,
// mark read or send the texts of a code, and a POST that only reads). The
// request layer (AllMethod+Request.cpp) marks each change itself, by its
// route, so no caller names it; the hospital-call frame knows a hospital's
// change by its code (HospitalCall::changes). The demo's servers declare,
// where they register each route and request code, whether it changes
// something; `qelvora-peers --check-road` compares those declarations with
// this table both ways, so a list gone stale fails the tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// A route of the product server whose method does not say what it does.
struct RouteAgainstItsMethod {
    std::string method;  // "GET" or "POST"
    // The path without query, as the product server's stand-in writes it:
    // "{name}" stands for one segment.
    std::string route;
    bool changes;  // a GET that changes, or (false) a POST that only reads
};
const std::vector<RouteAgainstItsMethod>& routesAgainstTheirMethod();

// The GET routes that change something (those of the table above).
std::vector<std::string> changingGetRoutes();

// The path of an address: after the scheme and host (where it names them),
// up to the query.
std::string_view pathOfAddress(std::string_view url);

// Whether a request of this method to this address (in plain text, before
// its path is encrypted; its query aside) changes something on the server.
bool requestChangesServer(std::string_view method, std::string_view url);

// The hospitals' request codes that change something there: a card bound
// (20102) or unbound (20112), a registration (20205), a withdrawal (20207),
// an appointment (20208), a cancellation (20210), a number taken (20211), a
// favourite doctor added (20212), a number locked (20226), a card-account
// charge (20604), a rating given (20902).
const std::vector<std::string>& changingHospitalCodes();

// A change the road sends (the request layer's, the hospital-call frame's),
// counted as it goes and again as its answer comes (`answered`, or as it
// ends unanswered): a read sent before the count moved may not have seen
// it, so a read asked after that never takes its answer (the request
// layer's reads joined while out). Main thread, as every send and answer.
class ChangeOnTheRoad {
public:
    ChangeOnTheRoad();
    ~ChangeOnTheRoad() { answered(); }
    ChangeOnTheRoad(const ChangeOnTheRoad&) = delete;
    ChangeOnTheRoad& operator=(const ChangeOnTheRoad&) = delete;
    void answered();
    // How often the count has moved.
    static std::uint64_t count();

private:
    bool answered_ = false;
};

}  // namespace qv
