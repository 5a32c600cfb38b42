#include "peers/DemoSupport.h"

#include <cmath>

#include "platform/foundation/Text.h"

namespace peers {

using pf::Value;

Answer demoOk(Value data, const std::string& msg) {
    Value a = Value::dict({{"success", "true"}, {"msg", msg}});
    if (!data.isNil()) a.setObject(std::move(data), "data");
    return Answer::json(a);
}

Answer demoRefused(const std::string& msg) { return Answer::json(Value::dict({{"success", "false"}, {"msg", msg}})); }

std::int64_t fen(const Value& yuan) { return std::llround(yuan.doubleValue() * 100); }

std::string yuan(std::int64_t fen) {
    std::string cents = std::to_string(fen % 100);
    return std::to_string(fen / 100) + "." + (cents.size() < 2 ? "0" : "") + cents;
}

std::string queryItem(const std::string& query, const std::string& name) {
    for (const auto& item : pf::componentsSeparatedByString(query, "&")) {
        auto eq = item.find('=');
        if (eq != std::string::npos && item.substr(0, eq) == name)
            return pf::replacingPercentEscapes(item.substr(eq + 1));
    }
    return {};
}

}  // namespace peers
