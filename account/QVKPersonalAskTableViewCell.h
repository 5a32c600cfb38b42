// The me tab's "咨询" row with its hint "图文、电话、视频、加号".
#pragma once

#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/UITableViewCell.h"

namespace qv {

class QVKPersonalAskTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QVKPersonalAskTableViewCell, pf::UITableViewCell)
public:
    QVKPersonalAskTableViewCell();
    // The bounding size of the text in the system font of the size within
    // the box, measured from the line-fragment origin.
    static pf::CGSize sizeWithString(const std::string& text, std::int64_t fontSize, double maxSizeX, double maxSizeY);
};

}  // namespace qv
