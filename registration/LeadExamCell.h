// A guide entry's row: the kind of step on its coloured background, the
// department and where it is.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class LeadExamCell : public pf::UITableViewCell {
    PF_CLASS(LeadExamCell, pf::UITableViewCell)
public:
    explicit LeadExamCell(const std::string& reuseIdentifier);

    std::shared_ptr<pf::UILabel> guidCatLabel, departmentLabel, depLocationLabel;
    std::shared_ptr<pf::UIImageView> bgImageView;
};

}  // namespace qv
