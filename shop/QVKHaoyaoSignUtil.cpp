/*
 * Turns a parameter dictionary into the text a request is signed over and into the query text it
 * can travel as. Both come from one join, so they agree on key order and differ only in whether
 * the values are percent-encoded. The signature is the MD5 of the unencoded text with the key
 * appended. Nothing is kept between calls.
 */
#include "shop/QVKHaoyaoSignUtil.h"

#include <algorithm>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"

namespace qv {

using pf::Value;

namespace {

// Only values are escaped, keys are written as they are: {b: "x y", a: "1"} gives "a=1&b=x y"
// plain and "a=1&b=x%20y" escaped.
std::string join(const Value& parameters, bool escaped) {
    std::string out;
    for (const std::string& key : QVKHaoyaoSignUtil::orderArray(parameters.dictValue().keys())) {
        std::string value = pf::format("%@", parameters[key]);
        if (!out.empty()) out += "&";
        out += key + "=" + (escaped ? QVKHaoyaoSignUtil::escapeValue(value) : value);
    }
    return out;
}

}  // namespace

std::string QVKHaoyaoSignUtil::generateSignWithSecureKey(const std::string& secureKey, const Value& parameters) {
    return md5(createLinkStringNoEndecode(parameters) + secureKey);
}

std::string QVKHaoyaoSignUtil::createLinkString(const Value& parameters) { return join(parameters, true); }

std::string QVKHaoyaoSignUtil::createLinkStringNoEndecode(const Value& parameters) { return join(parameters, false); }

// UTF-16 order is not byte order: U+1F600 starts with the unit D83D and sorts before U+FF01,
// though its UTF-8 bytes sort after.
std::vector<std::string> QVKHaoyaoSignUtil::orderArray(std::vector<std::string> keys) {
    // Character codes as the phone compares them: UTF-16 units.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const std::string& a, const std::string& b) { return pf::toUtf16(a) < pf::toUtf16(b); });
    return keys;
}

std::string QVKHaoyaoSignUtil::md5(const std::string& text) { return pf::md5Hex(text); }

std::string QVKHaoyaoSignUtil::getParamArr(const std::vector<std::string>& keys, const Value& parameters) {
    std::string out;
    for (const std::string& key : keys) out += pf::format("%@", parameters[key]);
    return out;
}

Value QVKHaoyaoSignUtil::convertRequestParamDic(const Value& parameters) {
    Value out = Value::dict();
    for (const auto& [key, value] : parameters.dictValue()) {
        // Dropped so that an earlier signature does not enter the join when the copy is signed.
        if (key == "sign") continue;
        if (!value.isArray()) {
            out.setObject(value, key);
            continue;
        }
        std::string joined;
        // No separator is put in: ["a", "b"] becomes "ab", an empty list "".
        for (const Value& element : value.arrayValue()) joined += pf::format("%@", element);
        out.setObject(Value(joined), key);
    }
    return out;
}

std::string QVKHaoyaoSignUtil::escapeValue(const std::string& value) { return pf::percentEscapeExcept(value, "-._~*"); }

}  // namespace qv
