// A lab report row laid out by the interface file: outlets only; the list builds its rows in code.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class LisReportCell : public pf::UITableViewCell {
    PF_CLASS(LisReportCell, pf::UITableViewCell)
public:
    explicit LisReportCell(const std::string& reuseIdentifier);

    std::shared_ptr<pf::UILabel> lisLable, lisDepLable, lisStatusLabel, lisDateLable;
    std::shared_ptr<pf::UIImageView> bgImageVIew;
};

}  // namespace qv
