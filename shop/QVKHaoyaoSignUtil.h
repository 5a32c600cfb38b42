// The signer of the pharmacy partner's pay requests: the parameters joined
// as "key=value" pairs in the sorted order of their keys, and the MD5 of
// the plain join followed by the secure key. Class methods only.
//
// It writes nothing to the log: the join carries the access token, and the
// digest with the join would let the key be guessed.
#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace qv {

class QVKHaoyaoSignUtil {
public:
    // md5 of (the plain join of the parameters, then the secure key).
    static std::string generateSignWithSecureKey(const std::string& secureKey, const pf::Value& parameters);
    // "k1=v1&k2=v2..." in the sorted order, each value percent-encoded from
    // its UTF-8 bytes (letters, digits and "-._~*" kept, upper-case %XX);
    // "" for an empty dictionary.
    static std::string createLinkString(const pf::Value& parameters);
    // The same join with the values as they are.
    static std::string createLinkStringNoEndecode(const pf::Value& parameters);
    // The keys sorted ascending by character codes (case-sensitive).
    static std::vector<std::string> orderArray(std::vector<std::string> keys);
    // 32 lower-case hexadecimal digits of the MD5 of the text's UTF-8 bytes.
    static std::string md5(const std::string& text);
    // The values of the listed keys ("%@" each) run together in list order.
    static std::string getParamArr(const std::vector<std::string>& keys, const pf::Value& parameters);
    // A copy without "sign" where each list value becomes its elements run
    // together; an empty dictionary for a missing or empty one.
    static pf::Value convertRequestParamDic(const pf::Value& parameters);
    // One value as the query carries it.
    static std::string escapeValue(const std::string& value);
};

}  // namespace qv
