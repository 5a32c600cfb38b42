// A label that puts its text at the top (1), the bottom (2) or the middle
// (anything else) of its bounds, and can build a vertical title as a
// column of sub-labels.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class VerticallyAlignedLabel : public pf::UILabel {
    PF_CLASS(VerticallyAlignedLabel, pf::UILabel)
public:
    explicit VerticallyAlignedLabel(const pf::CGRect& frame = pf::CGRectZero);

    std::int64_t verticalAlignment() const { return verticalAlignment_; }
    void setVerticalAlignment(std::int64_t a) { verticalAlignment_ = a; }
    // Where the text is drawn, in the label's coordinates.
    pf::CGRect textRect() const;
    // The title as a column from 30 points down: Chinese runs upright,
    // other runs turned a quarter clockwise.
    void generateLabelwithTitle(const std::string& title);

protected:
    // Adds "textRect" for the simulator.
    void inspect(pf::Dict& node) const override;

private:
    std::int64_t verticalAlignment_ = 0;
};

}  // namespace qv
