// A diagnosis row laid out by the interface file: outlets only; the diagnosis screens build their rows otherwise.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class QWZDiagnosisTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QWZDiagnosisTableViewCell, pf::UITableViewCell)
public:
    explicit QWZDiagnosisTableViewCell(const std::string& reuseIdentifier);

    std::shared_ptr<pf::UILabel> descLabel, doctorLabel, timeLabel, noteLabel;
};

}  // namespace qv
