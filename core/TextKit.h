// Labels and text sizing the screens of every subsystem share: texts of
// answer values, the star pictures, fitted labels and the platform's grey
// the rows use (the application's colours and measures are core/Look.h).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/Look.h"
#include "platform/ui/UIKit.h"

namespace qv::textkit {

// "%@" of the value, but nothing for a missing or null one.
std::string textOf(const pf::Value& v);
// A person's age in years as an answer gives it: a whole number from 0 to
// 999, as a number or a text of digits, written as it reads; nothing for a
// value that does not read as an age (missing, null, a fraction, not a
// number, a text of anything else).
std::string ageText(const pf::Value& v);
// A telephone number as an answer gives it: a text of digits, blanks, "-"
// and a leading "+" (at most 20 characters), or a whole number of at most
// 15 digits, written as it reads; nothing for anything else (missing, null,
// a fraction, a number out of sense such as 1e308, other text).
std::string phoneText(const pf::Value& v);
// "star0" to "star5" by the integer value; none for any other value. A
// missing or null value is none, or "star0" when it counts as 0.
std::optional<std::string> starImageName(const pf::Value& v, bool missingCountsAsZero = false);
// A label with a text, a font of the size and a colour.
std::shared_ptr<pf::UILabel> label(const pf::CGRect& frame, const std::string& text, double fontSize,
                                   const pf::UIColor& color);
// The size of a text in the system font of the size, without limits.
pf::CGSize fittedSize(const std::string& text, double fontSize);
// A one-line label at the point, sized to its text.
std::shared_ptr<pf::UILabel> fittedLabel(pf::CGPoint origin, const std::string& text, double fontSize,
                                         const pf::UIColor& color);
// The platform's standard grey (UIColor grayColor).
inline pf::UIColor standardGrey() { return pf::UIColor::grayColor(); }
// The height of "%@\n " in the system font of the size in the width.
pf::CGFloat heightForString(const pf::Value& text, double fontSize, pf::CGFloat width);

}  // namespace qv::textkit
