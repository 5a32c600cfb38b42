#include "shop/OrderLookup.h"

#include <algorithm>
#include <optional>

#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSDateFormatter.h"

namespace qv {

using pf::Value;

namespace {

// How far before the order went a row may have been made and still be it
// (the list writes minutes), and how far back a row with its lines leaves
// the outcome open (a server's clock a few minutes behind).
constexpr double kMadeSlack = 120, kDoubtWindow = 600;

std::string lookupText(const Value& v) {
    return v.isString() ? v.str() : v.isNilOrNull() ? std::string() : v.description();
}

// When the row was made: its createTime read to the minute, in the
// phone's zone.
std::optional<double> madeAt(const Value& row) {
    std::string t = lookupText(row["createTime"]);
    if (t.size() < 16) return std::nullopt;
    auto date = pf::NSDateFormatter("yyyy-MM-dd HH:mm").dateFromString(std::string_view(t).substr(0, 16));
    if (!date) return std::nullopt;
    return date->seconds;
}

// The row's lines are the sent ones: by name where the form knew it.
bool sameLines(const Value& rowLines, const std::vector<std::pair<std::string, std::int64_t>>& sent) {
    if (!rowLines.isArray() || rowLines.count() != sent.size()) return false;
    std::vector<std::pair<std::string, std::int64_t>> left;
    for (const Value& line : rowLines.arrayValue())
        left.emplace_back(lookupText(line["goodsName"]), line["buyAmount"].integerValue());
    // Named lines first, so that a line of unknown name takes what is left.
    auto ordered = sent;
    std::stable_partition(ordered.begin(), ordered.end(), [](const auto& l) { return !l.first.empty(); });
    for (const auto& [name, amount] : ordered) {
        auto it = std::find_if(left.begin(), left.end(),
                               [&](const auto& l) { return l.second == amount && (name.empty() || l.first == name); });
        if (it == left.end()) return false;
        left.erase(it);
    }
    return true;
}

}  // namespace

std::string SentOrder::listURL(const std::string& restBase, const std::string& userId) {
    return pf::format("%@/medicineOrder/orderList/%@/%@/%@?status=%@", restBase, userId, "1", "200", "");
}

UnsureChange::Found SentOrder::lookIn(const Value& answer, Value* found) const {
    using Found = UnsureChange::Found;
    const Value& rows = answer["data"]["pageData"];
    if (!successIsTrue(answer) || !rows.isArray()) return Found::Unread;
    bool named = std::none_of(lines.begin(), lines.end(), [](const auto& l) { return l.first.empty(); });
    std::size_t doubtful = 0;
    std::optional<Value> made;
    for (const Value& row : rows.arrayValue()) {
        if (lookupText(row["status"]) != "0" || row["disabled"].integerValue() != 0) continue;
        if (!sameLines(row["orderDetail"], lines)) continue;
        std::optional<double> at = madeAt(row);
        if (at && *at < sentAt - kDoubtWindow) continue;
        ++doubtful;
        auto fen = fenFromYuan(row["shareAmount"]);
        if (named && at && *at >= sentAt - kMadeSlack && fen && *fen == amount)
            made = Value::dict({{"orderNo", row["orderNo"]}, {"orderId", row["id"]}});
    }
    if (doubtful == 0) return Found::Missing;
    if (doubtful > 1 || !made) return Found::Unclear;
    if (found) *found = *made;
    return Found::Made;
}

}  // namespace qv
