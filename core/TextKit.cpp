/*
 * Turns loosely typed answer values into display text and builds and measures labels. The age and
 * phone readers check the value's kind, then its range or characters, and give an empty string for
 * what they refuse; fittedLabel measures through fittedSize and builds through label.
 */
#include "core/TextKit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/foundation/Format.h"
#include "platform/ui/TextMetrics.h"

namespace qv::textkit {

std::string textOf(const pf::Value& v) { return v.isNil() || v.isNull() ? std::string() : v.description(); }

std::string ageText(const pf::Value& v) {
    constexpr double kOldest = 999;
    if (v.isInt()) return v.integerValue() >= 0 && v.integerValue() <= kOldest ? v.description() : std::string();
    if (v.isDouble()) {
        const double years = v.doubleValue();
        // The negated range test also refuses NaN, for which both comparisons are false, and it
        // runs before the cast to int, which needs a value in range: 45.0 gives "45", 45.5 gives
        // nothing.
        if (!(years >= 0 && years <= kOldest) || std::floor(years) != years) return {};
        return std::to_string(static_cast<int>(years));
    }
    if (!v.isString()) return {};
    const std::string& text = v.str();
    // Three digits at most keep the text within 999 without parsing it; leading zeros stay, so
    // "007" comes back as "007".
    if (text.empty() || text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    return text;
}

std::string phoneText(const pf::Value& v) {
    constexpr std::int64_t kLongest = 999'999'999'999'999;  // 15 digits
    if (v.isInt()) return v.integerValue() >= 0 && v.integerValue() <= kLongest ? v.description() : std::string();
    if (v.isDouble()) {
        const double n = v.doubleValue();
        // Fifteen digits lie below 2^53, so a double holds each such whole number exactly; 1e308
        // is refused before the cast, which it would overflow.
        if (!(n >= 0 && n <= static_cast<double>(kLongest)) || std::floor(n) != n) return {};
        return std::to_string(static_cast<std::int64_t>(n));
    }
    if (!v.isString()) return {};
    const std::string& text = v.str();
    // At least one digit is required, which also refuses the empty text and a lone "+" or "-".
    if (text.size() > 20 || std::none_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // "+12 34-5" passes; "12+34" fails because the plus is allowed only at index 0.
        if (!((c >= '0' && c <= '9') || c == ' ' || c == '-' || (c == '+' && i == 0))) return {};
    }
    return text;
}

std::optional<std::string> starImageName(const pf::Value& v, bool missingCountsAsZero) {
    if (v.isNil() || v.isNull()) {
        if (!missingCountsAsZero) return std::nullopt;
        return std::string("star0");
    }
    auto n = v.integerValue();
    if (n < 0 || n > 5) return std::nullopt;
    return "star" + std::to_string(n);
}

std::shared_ptr<pf::UILabel> label(const pf::CGRect& frame, const std::string& text, double fontSize,
                                   const pf::UIColor& color) {
    auto l = std::make_shared<pf::UILabel>(frame);
    l->setText(text);
    l->setFont(pf::UIFont::systemFontOfSize(fontSize));
    l->setTextColor(color);
    return l;
}

pf::CGSize fittedSize(const std::string& text, double fontSize) {
    return pf::TextMetrics::boundingSize(text, pf::UIFont::systemFontOfSize(fontSize),
                                         {pf::TextMetrics::kUnlimited, pf::TextMetrics::kUnlimited});
}

std::shared_ptr<pf::UILabel> fittedLabel(pf::CGPoint origin, const std::string& text, double fontSize,
                                         const pf::UIColor& color) {
    pf::CGSize s = fittedSize(text, fontSize);
    return label(pf::CGRectMake(origin.x, origin.y, s.width, s.height), text, fontSize, color);
}

pf::CGFloat heightForString(const pf::Value& text, double fontSize, pf::CGFloat width) {
    // The added line break and blank make room for one more line, so "abc" is measured as two
    // lines.
    return pf::TextMetrics::boundingSize(pf::format("%@\n ", text), pf::UIFont::systemFontOfSize(fontSize),
                                         {width, pf::TextMetrics::kUnlimited})
        .height;
}

}  // namespace qv::textkit
