// What the demos of the product server share: their answers ("success",
// "msg", "data"), the query items of a request, and routes whose handlers
// run with the demo's data locked (the data outlives no demo: once the demo
// is gone a route refuses) and read it const or edit it (Tracked,
// peers/StateChanges.h).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>

#include "peers/ProductServer.h"
#include "peers/StateChanges.h"
#include "platform/foundation/Value.h"

namespace peers {

// {"success": "true", "msg", "data"} (no "data" for nil).
Answer demoOk(pf::Value data, const std::string& msg = "");
// {"success": "false", "msg"}.
Answer demoRefused(const std::string& msg);
// A PNG picture of a demo's data folder ("not found" 404 for a missing
// picture or a name that is not a plain file name ending ".png").
Answer demoPicture(const std::string& folder, const std::string& name);
// A query item's value, escapes undone ("" when absent).
std::string queryItem(const std::string& query, const std::string& name);

// The record of `data[list]` whose `field` is `value`, in `data`'s own
// array (it lives as long as `data` is left unchanged), or null.
inline const pf::Value* recordWhere(const pf::Value& data, std::string_view list, std::string_view field,
                                    std::string_view value) {
    const pf::Value* records = data.dictValue().find(list);
    if (!records) return nullptr;
    for (const auto& r : records->arrayValue())
        if (r[field] == value) return &r;
    return nullptr;
}

// Yuan (text or number) as whole fen, as the server books them.
std::int64_t fen(const pf::Value& yuan);
// Fen as yuan with two decimals.
std::string yuan(std::int64_t fen);
// The wall clock's time now as the servers write it, in the phone's zone
// (China), with a date formatter's pattern ("yyyy-MM-dd HH:mm").
std::string serverNowText(const std::string& pattern);

// The setting peers.leanRows "true": the lists the application reads a
// lost change back from (the medicine orders, the cart, a consultation's
// thread) answer each row with only the fields the client is told of, and
// none of the demo's own, so that what the client recognises a change by is
// known to be there on any server; the login answers with the signed-in
// record's members alone (no cards registered, no care details).
bool leanRows();
// Each record of the list with only these fields (those it has).
pf::Value onlyFields(const pf::Value& records, std::initializer_list<const char*> fields);

// Days of the demo world (days of the UTC clock): today moved
// by that many days ("yyyy-MM-dd"); a text starting with a date moved by
// that many days (any other text unchanged).
std::string demoDay(std::int64_t daysFromToday);
std::string dayAfter(const std::string& dated, std::int64_t days);
// Makes a data file's dates follow today: a document with "writtenOn"
// ("yyyy-MM-dd", the day its dates were written as of) has every text that
// starts with a date moved by the days from then to today, so that what
// was past stays past and what was to come (clinic times) is still to
// come. Birth dates (keys naming a birth, "dob") stay as they are.
void followToday(pf::Value& doc);
// The days a file written on `writtenOn` has its dates moved by today, and
// a date of it ("yyyy-MM-dd…") as the demo shows it today.
std::int64_t daysSinceWritten(const std::string& writtenOn);
std::string asShownToday(const std::string& dated, const std::string& writtenOn);

// A route of a demo whose data (with a `mutable` member `mutex`) the
// handler gets locked, and what it does (ProductServer::route). A handler
// that takes the data const reads it; one that takes it to change it
// edits it (Tracked::edit), a change of the request whatever it then does.
template <class Data, class Handler>
void routeDemo(ProductServer& server, const std::weak_ptr<Tracked<Data>>& data, const std::string& method,
               const std::string& path, RouteEffect effect, Handler handler) {
    server.route(method, path, effect, [data, handler](const RecordedRequest& r) -> Answer {
        auto d = data.lock();
        if (!d) return demoRefused("服务暂不可用");
        std::lock_guard lock(d->read().mutex);
        if constexpr (std::is_invocable_v<const Handler&, const Data&, const RecordedRequest&>)
            return handler(d->read(), r);
        else return handler(d->edit(), r);
    });
}

}  // namespace peers
