// A row of the me tab with an icon and a title ("购物车", "收藏", "设置"),
// and the placement every icon row of the tab shares.
#pragma once

#include <string>

#include "platform/ui/UITableViewCell.h"

namespace qv {

class QVKPersonalVIPTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QVKPersonalVIPTableViewCell, pf::UITableViewCell)
public:
    QVKPersonalVIPTableViewCell(const std::string& name, const std::string& imageName);

    // The icon at (10, 13.5), 20 x 18, and the title 17.5 to its right,
    // 100 x 18, font 17, colour (65, 65, 65).
    static void addIconAndTitle(pf::UIView& content, const std::string& imageName, const std::string& title);
};

}  // namespace qv
