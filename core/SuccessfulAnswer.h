// The one test of the product server's answers: its "success". Two
// comparisons are in use and they differ only in case: most screens accept
// the text "true" as it is, the rest (the finders, the records, the message
// and knowledge lists, payments) any case of it ("TRUE"). Neither counts a
// JSON boolean, a number, a missing answer ("fail") or text that is not JSON.
//
// successfulAnswer is how a screen reads an answer that must succeed: the
// text parsed as JSON; when its "success" is not "true" in any case the
// standard alert shows "msg" ("网络异常" without one) and there is nothing to
// read.
//
// A change whose answer never came (the request layer's "fail": no server,
// a time-out, a connection lost after the request went), or whose answer is
// not the server's word, may have been made or not (outcomeNotKnown). The
// person is told that it is not known (showOutcomeUnknown), never that it
// failed, and the screen then reads again what the server holds.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace qv {

// "success" is the text "true", exactly.
bool successIsTrue(const pf::Value& answer);
// "success" is the text "true" in any case.
bool successIsTrueInAnyCase(const pf::Value& answer);

std::optional<pf::Value> successfulAnswer(const std::string& text);

inline constexpr const char* kOutcomeUnknown = "网络异常，请稍后查看";
// The parsed answer to a change says nothing of it: none came whole
// ("fail") or what came is not the server's word (no JSON with a
// "success": a proxy's error page, garbage). The request is never sent
// again on its own (core/ChangingRoutes.h).
bool outcomeNotKnown(const pf::Value& answer);
// The standard alert with kOutcomeUnknown.
void showOutcomeUnknown();

}  // namespace qv
