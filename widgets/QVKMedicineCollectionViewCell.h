// The medicine grid's cell: the first picture, the name on one line and the
// price in orange after "￥".
#pragma once

#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKMedicineCollectionViewCell : public pf::UICollectionViewCell {
    PF_CLASS(QVKMedicineCollectionViewCell, pf::UICollectionViewCell)
public:
    using pf::UICollectionViewCell::UICollectionViewCell;
    // Adds a fresh set of views; the grid removes the old ones first.
    void setDataDict(const pf::Value& medicine);
    static pf::CGSize sizeWithString(const std::string& text, double fontSize, pf::CGFloat maxX, pf::CGFloat maxY);
};

}  // namespace qv
