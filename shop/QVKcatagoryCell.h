// A row of the catalogue's first-level category list, with a small marker
// bar at its left edge (blue on the chosen row, grey on the others).
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKcatagoryCell : public pf::UITableViewCell {
    PF_CLASS(QVKcatagoryCell, pf::UITableViewCell)
public:
    using pf::UITableViewCell::UITableViewCell;
    // Adds a new 3 × 11 marker of the colour and keeps it.
    void setLeftViewcolor(const pf::UIColor& colour);

private:
    std::shared_ptr<pf::UIView> leftView_;
};

}  // namespace qv
