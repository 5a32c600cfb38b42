// One ordered medicine of the order detail: picture, name, package,
// unit price and quantity; a separator under every row when the order has
// two lines or more.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/UITableViewCell.h"

namespace qv {

class QVKdetailCell : public pf::UITableViewCell {
    PF_CLASS(QVKdetailCell, pf::UITableViewCell)
public:
    QVKdetailCell& init(const pf::Value& line, const pf::Value& lines);
    void createUI(const pf::Value& line, const pf::Value& lines);
};

}  // namespace qv
