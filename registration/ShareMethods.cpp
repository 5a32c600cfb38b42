/*
 * Shows a one-button alert and shifts a date by hours through calendar components.
 */
#include "registration/ShareMethods.h"

#include "platform/foundation/NSCalendar.h"
#include "platform/ui/UIAlertView.h"

namespace qv {

void ShareMethods::showAltMsg(const std::string& message) {
    std::make_shared<pf::UIAlertView>("提示", message, std::weak_ptr<pf::UIAlertViewDelegate>{}, "关闭")->show();
}

std::optional<pf::Date> ShareMethods::getPriousDateFromDate(std::optional<pf::Date> date, std::int64_t hour) {
    if (!date) return std::nullopt;
    pf::NSDateComponents c;
    // Only the hour component is set: 10:00 with hour -3 gives 07:00, barring a clock change.
    c.hour = hour;
    return pf::NSCalendar::currentCalendar().dateByAddingComponents(c, *date);
}

}  // namespace qv
