/*
 * Decides what a date field shows after each key press. typedLength finds how much of the text
 * counts as typed, shouldChangeCharacters works out the next typed part from that length, and the
 * rest of the pattern is put behind it. lastText_ and typed_ are set together and describe one
 * field.
 */
#include "careplan/DateMask.h"

#include <string_view>

namespace qv {

namespace {
const std::string kPatternText = DateMask::kPattern;
}

pf::UIColor DateMask::restColour() { return pf::UIColor::colorWithWhite(0.7843, 1); }

std::size_t DateMask::typedLength(const pf::UITextField& field) const {
    const std::string& text = field.text();
    if (!lastText_.empty() && text == lastText_) return typed_;
    return text.size() == 10 && text != kPatternText ? 10 : 0;
}

bool DateMask::shouldChangeCharacters(pf::UITextField& field, pf::NSRange, const std::string& replacement) {
    const std::size_t L = typedLength(field);
    std::string typed = field.text().substr(0, L);
    std::string next;
    if (replacement.empty()) {
        if (field.text().empty()) return false;
        // A dash goes with the digit before it: "2015-" becomes "201", as the dash was put in by
        // the mask.
        std::size_t cut = !typed.empty() && typed.back() == '-' ? 2 : 1;
        if (typed.size() <= cut) {
            lastText_.clear();
            typed_ = 0;
            field.setText("");
            return false;
        }
        next = typed.substr(0, typed.size() - cut);
    } else {
        if (L == 10) return false;
        for (char c : replacement)
            if (c < '0' || c > '9') return false;
        const std::string& d = replacement;
        const int digit = d.size() == 1 ? d[0] - '0' : 10;
        switch (L) {
            case 0:
                if (d != "1" && d != "2") return false;
                next = d;
                break;
            case 1:
            case 2:
            case 7:
            case 9:
                next = typed + d;
                break;
            case 3:
                next = typed + d + "-";
                break;
            case 4:
                if (digit >= 3) return false;
                next = typed + d + "-";
                break;
            case 5:
                // No month starts with 2 to 9, so such a digit is completed at once: "2015-" and 7
                // give "2015-07-".
                next = digit < 2 ? typed + d : typed + "0" + d + "-";
                break;
            case 6:
                if (typed[5] != '0' && digit >= 3) return false;
                next = typed + d + "-";
                break;
            case 8:
                // Likewise for the day: "2015-07-" and 5 give "2015-07-05", while 3 waits for a
                // second digit.
                next = digit <= 3 ? typed + d : typed + "0" + d;
                break;
            default:
                return false;
        }
        if (next.size() > 10) return false;
    }
    typed_ = next.size();
    // With "2015-0" typed, the field shows "2015-0M-DD" and typed_ is 6.
    lastText_ = next + kPatternText.substr(next.size());
    field.setText(lastText_);
    return false;
}

}  // namespace qv
