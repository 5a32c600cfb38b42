// The avatar row of the personal-information page: a round 40-point image
// near the right edge (the placeholder picture when none is given).
#pragma once

#include <memory>

#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITableViewCell.h"

namespace qv {

class QVKIconCell : public pf::UITableViewCell {
    PF_CLASS(QVKIconCell, pf::UITableViewCell)
public:
    explicit QVKIconCell(const std::shared_ptr<pf::UIImage>& image);

private:
    std::shared_ptr<pf::UIImageView> icon_;
};

}  // namespace qv
