// Class methods the hospital screens share: an alert closed with "关闭",
// the hospital id of the card-account screens, and a date moved by whole
// hours. A view by kind; no screen makes one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/UIView.h"

namespace qv {

class ShareMethods : public pf::UIView {
    PF_CLASS(ShareMethods, pf::UIView)
public:
    using pf::UIView::UIView;

    // "提示", the message and the one button "关闭", with no delegate.
    static void showAltMsg(const std::string& message);
    // The hospital id the card-account screens send.
    static std::string getHOSID() { return "1"; }
    // The date moved forward by that many hours in the Gregorian calendar
    // (back for a negative number); no date gives none.
    static std::optional<pf::Date> getPriousDateFromDate(std::optional<pf::Date> date, std::int64_t hour);
};

}  // namespace qv
