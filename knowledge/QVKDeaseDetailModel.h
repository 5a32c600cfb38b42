// One content section of a disease in the disease lookup: its id (kept),
// heading and HTML body; and the hand-over of the chosen disease's id from
// the lookup to the disease detail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"

namespace qv {

struct QVKDeaseDetailModel {
    std::int64_t id = 0;
    std::string scienceTheme;
    std::string scienceContent;

    // The entry's values of the same names; a numeric or numeric-text id
    // becomes the integer. Other keys are ignored.
    static QVKDeaseDetailModel fromEntry(const pf::Value& entry);
};

// Posted by the lookup after it pushed a detail screen; user info
// {"deaseId": the disease's id}.
inline constexpr const char* kDeaseIDNotification = "deaseIDNotification";

// The disease detail, as the lookup hands it its sections.
class QVKDeaseDetailViewControllerDelegate {
public:
    virtual ~QVKDeaseDetailViewControllerDelegate() = default;
    virtual void deaseDetailWithArray(const std::vector<QVKDeaseDetailModel>& sections) = 0;
};

}  // namespace qv
