// A step of a guide entry: its number on the line and its text.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class QWZLeadTailTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QWZLeadTailTableViewCell, pf::UITableViewCell)
public:
    explicit QWZLeadTailTableViewCell(const std::string& reuseIdentifier);

    std::shared_ptr<pf::UILabel> orderNumberLabel, descLabel;
};

}  // namespace qv
