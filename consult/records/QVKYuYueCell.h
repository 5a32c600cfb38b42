// One appointment request of the records: name, department, the status in
// its colour, the description and the date; no buttons.
#pragma once

#include "platform/ui/UIKit.h"

namespace qv {

class QVKYuYueCell : public pf::UITableViewCell {
    PF_CLASS(QVKYuYueCell, pf::UITableViewCell)
public:
    // initWithDictionary:
    explicit QVKYuYueCell(const pf::Value& record);
};

}  // namespace qv
