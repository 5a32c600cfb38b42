/*
 * Escapes the characters that have a meaning in a query and copies every other byte unchanged.
 */
#include "core/SearchKeyword.h"

#include <cstdio>

namespace qv {

std::string searchKeyword(const std::string& typed) {
    std::string out;
    for (char c : typed) {
        if (c == '&' || c == '=' || c == '#' || c == '?' || c == '%' || c == '+') {
            char buf[4];
            // Since "%" is escaped too, a typed "%26" becomes "%2526" and decodes back to what was
            // typed.
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace qv
