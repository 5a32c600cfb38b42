/*
 * Expands a printf-like format against a list of Values and returns the text. One loop copies
 * plain text in runs, then reads a conversion's flags, width, precision and length letters, and
 * hands its value to the branch for the conversion letter. Values are consumed strictly left to
 * right through one shared index, which a * in width or precision also advances. Numbers go
 * through snprintf with a rebuilt conversion, while texts are padded by hand so that their width
 * counts characters and not bytes.
 */
#include "platform/foundation/Format.h"

#include <cstdio>

namespace pf {

namespace {
// A width of 0 or -1 (none given) leaves the text alone. UTF-8 continuation bytes have the top
// bits 10 and are not counted, so "é" (two bytes) at width 4 gets three blanks, where printf would
// add two.
std::string pad(std::string s, int width, bool left) {
    if (width <= 0) return s;
    // Width counts characters, which is what a padded %@ shows.
    std::size_t len = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++len;
    if (len >= static_cast<std::size_t>(width)) return s;
    std::string fill(static_cast<std::size_t>(width) - len, ' ');
    return left ? s + fill : fill + s;
}
}  // namespace

std::string formatValues(std::string_view f, const std::vector<Value>& args) {
    // Static because take() hands out a reference to it, which must outlive the call that asked
    // for it. It stands in for a value once the list runs out, so too few arguments give the
    // output of an empty Value, not a read past the end.
    static const Value missing;
    std::string out;
    out.reserve(f.size() + 16 * args.size());
    std::size_t next = 0;
    auto take = [&]() -> const Value& { return next < args.size() ? args[next++] : missing; };

    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') {
            // The text up to the next conversion, as it stands.
            std::size_t percent = f.find('%', i);
            if (percent == std::string_view::npos) percent = f.size();
            out.append(f.substr(i, percent - i));
            // The loop's ++i then lands on the % itself. For "ab%d" the run ends at 2, i becomes
            // 1, and the next round starts at 2.
            i = percent - 1;
            continue;
        }
        std::size_t start = i++;
        // A lone % at the very end adds nothing to the output.
        if (i >= f.size()) break;
        if (f[i] == '%') {
            out += '%';
            continue;
        }
        // A leading 0 is taken here as a flag, so "%02d" gives flags "0" and width 2, not width
        // 02.
        std::string flags;
        while (i < f.size() && std::string_view("-+ #0'").find(f[i]) != std::string_view::npos) flags += f[i++];
        int width = -1;
        if (i < f.size() && f[i] == '*') {
            width = static_cast<int>(take().integerValue());
            ++i;
        } else if (i < f.size() && f[i] >= '0' && f[i] <= '9') {
            width = 0;
            while (i < f.size() && f[i] >= '0' && f[i] <= '9') width = width * 10 + (f[i++] - '0');
        }
        int precision = -1;
        if (i < f.size() && f[i] == '.') {
            ++i;
            precision = 0;
            if (i < f.size() && f[i] == '*') {
                precision = static_cast<int>(take().integerValue());
                ++i;
            } else {
                while (i < f.size() && f[i] >= '0' && f[i] <= '9') precision = precision * 10 + (f[i++] - '0');
            }
        }
        bool isUnsignedLong = false;
        while (i < f.size() && std::string_view("hlqLzjt").find(f[i]) != std::string_view::npos) ++i;
        // The format ended inside a conversion, as in "%5": its text is copied from the % on.
        if (i >= f.size()) {
            out += f.substr(start);
            break;
        }
        char conv = f[i];
        // The conversion is rebuilt without the length letters that were read, because integers
        // are passed as 64-bit values and need "ll" whatever the format said. "%02d" and "%02ld"
        // both become "%02lld", so 7 prints as "07".
        std::string conversion = "%" + flags;
        if (width >= 0) conversion += std::to_string(width);
        if (precision >= 0) conversion += "." + std::to_string(precision);
        // Holds 511 characters and the closing zero. snprintf cuts a longer result to fit instead
        // of writing past the end.
        char buf[512];
        switch (conv) {
            case '@': {
                std::string s = take().description();
                bool left = flags.find('-') != std::string::npos;
                out += pad(std::move(s), width, left);
                break;
            }
            case 's': {
                std::string s = take().str();
                // The precision of a text counts bytes, while the width applied by pad counts
                // characters.
                if (precision >= 0 && s.size() > static_cast<std::size_t>(precision)) s.resize(precision);
                out += pad(std::move(s), width, flags.find('-') != std::string::npos);
                break;
            }
            case 'd':
            case 'i': {
                std::snprintf(buf, sizeof buf, (conversion + "lld").c_str(),
                              static_cast<long long>(take().integerValue()));
                out += buf;
                break;
            }
            case 'u':
            case 'x':
            case 'X':
            case 'o': {
                (void)isUnsignedLong;
                // Negative values are reinterpreted in 64 bits: -1 under %X prints sixteen F.
                auto v = static_cast<unsigned long long>(take().integerValue());
                std::snprintf(buf, sizeof buf, (conversion + "ll" + conv).c_str(), v);
                out += buf;
                break;
            }
            case 'c': {
                auto v = take().integerValue();
                // Keeps the low byte of the number. It is appended as a char and not through buf,
                // so a 0 is added to the text too instead of ending it.
                out += static_cast<char>(v);
                break;
            }
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A': {
                std::snprintf(buf, sizeof buf, (conversion + conv).c_str(), take().doubleValue());
                out += buf;
                break;
            }
            case 'p': {
                const Value& v = take();
                std::snprintf(buf, sizeof buf, "%p", static_cast<const void*>(v.object().get()));
                out += buf;
                break;
            }
            default:
                // Unknown conversion: copied as it stands.
                out += f.substr(start, i - start + 1);
                // No value is taken for the unknown letter itself, so the conversions after it
                // still meet their own arguments.
                break;
        }
    }
    return out;
}

}  // namespace pf
