// The home grid's page dots: each dot is a small view holding the picture
// "Icon_pageControl_show" for the current page and "Icon_pageControl_bg"
// for the others, drawn again whenever the current page is set.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKGreenPageControl : public pf::UIPageControl {
    PF_CLASS(QVKGreenPageControl, pf::UIPageControl)
public:
    using pf::UIPageControl::UIPageControl;
    void setNumberOfPages(std::int64_t n);
    void setCurrentPage(std::int64_t page);
    // The picture of a dot ("" when none).
    std::string dotImageName(std::size_t i) const;

private:
    void updateDots();
    std::vector<std::shared_ptr<pf::UIView>> dots_;
};

}  // namespace qv
