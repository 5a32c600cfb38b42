// The row of "历次诊断": doctor, date, diagnosis and, below the row's first
// 95 points, the note; the open button on the right and a line under it.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"
#include "widgets/FIXUIButton.h"

namespace qv {

class QWZhistoryDiagnosisTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QWZhistoryDiagnosisTableViewCell, pf::UITableViewCell)
public:
    explicit QWZhistoryDiagnosisTableViewCell(const std::string& reuseIdentifier);

    std::shared_ptr<pf::UILabel> doctorName, timeDate, department, detailLabel;
    std::shared_ptr<FIXUIButton> extendBtn;
    std::shared_ptr<pf::UIView> realLine;

    // Fills the labels from a diagnosis record.
    void setCell(const pf::Value& record);
    // Flips the button's selected state against the cell's own flag.
    void btn();

private:
    bool flag_ = false;
};

}  // namespace qv
