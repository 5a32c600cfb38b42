// An imaging report row laid out by the interface file: outlets only; the list builds its rows in code.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class QWZRisReportTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QWZRisReportTableViewCell, pf::UITableViewCell)
public:
    explicit QWZRisReportTableViewCell(const std::string& reuseIdentifier);

    std::shared_ptr<pf::UILabel> statusLabel, dateLabel, titleLabel, doctorAdv;
    std::shared_ptr<pf::UIImageView> bgImageView;
};

}  // namespace qv
