#include "peers/DemoSupport.h"

#include <algorithm>

#include <cmath>
#include <ctime>
#include "platform/foundation/Files.h"
#include "platform/foundation/NSDateFormatter.h"

#include "platform/foundation/Text.h"

namespace peers {

using pf::Value;

Answer demoOk(Value data, const std::string& msg) {
    Value a = Value::dict({{"success", "true"}, {"msg", msg}});
    if (!data.isNil()) a.setObject(std::move(data), "data");
    return Answer::json(a);
}

Answer demoRefused(const std::string& msg) { return Answer::json(Value::dict({{"success", "false"}, {"msg", msg}})); }

Answer demoPicture(const std::string& folder, const std::string& name) {
    bool plain = name.size() >= 5 && name.ends_with(".png") && std::all_of(name.begin(), name.end(), [](char c) {
                     return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
                 });
    auto bytes = plain ? pf::readFile(pf::joinPath(folder, name)) : std::nullopt;
    Answer a = bytes ? Answer::text(*bytes) : Answer::text("not found", 404);
    a.contentType = bytes ? "image/png" : "text/plain";
    a.cipher = Answer::Cipher::Never;
    return a;
}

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

std::string serverNowText(const std::string& pattern) {
    return pf::NSDateFormatter(pattern).stringFromDate(pf::Date{static_cast<double>(std::time(nullptr))});
}

}  // namespace peers
