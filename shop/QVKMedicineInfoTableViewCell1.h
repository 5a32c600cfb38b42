// The medicine detail's picture pager: the pictures of the detail's
// `images` side by side, one screen wide and 250 high, with the page
// counter "%d/%d" at the bottom right.
#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKMedicineInfoTableViewCell1 : public pf::UITableViewCell, public pf::UIScrollViewDelegate {
    PF_CLASS(QVKMedicineInfoTableViewCell1, pf::UITableViewCell)
public:
    // A new cell built from the detail record.
    static std::shared_ptr<QVKMedicineInfoTableViewCell1> cellWithDict(const pf::Value& dict);
    void initWithDict(const pf::Value& dict);

    const std::shared_ptr<pf::UIScrollView>& scrollView() const { return scrollView_; }
    const pf::Value& dataArray() const { return dataArray_; }

    void scrollViewDidScroll(pf::UIScrollView& scrollView) override;

private:
    std::string pageText() const;

    std::shared_ptr<pf::UIScrollView> scrollView_;
    std::shared_ptr<pf::UILabel> pageNum_;
    pf::Value dataArray_;
};

}  // namespace qv
