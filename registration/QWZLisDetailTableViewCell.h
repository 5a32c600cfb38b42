// A lab result row laid out by the interface file: outlets only; the report builds its rows in code.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class QWZLisDetailTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QWZLisDetailTableViewCell, pf::UITableViewCell)
public:
    explicit QWZLisDetailTableViewCell(const std::string& reuseIdentifier);

    std::shared_ptr<pf::UILabel> seqNumLabel, nameLabel, resultLabel, unitLabel, flagLabel, rangeLbel, backLabel;
};

}  // namespace qv
