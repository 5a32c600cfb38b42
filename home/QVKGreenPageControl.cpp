/*
 * Keeps one small view per page in dots_ and redraws the picture inside each when the page count
 * or the current page is set. Both setters call the base class first, because the drawing reads
 * the count and the current page back from it.
 */
#include "home/QVKGreenPageControl.h"

namespace qv {

void QVKGreenPageControl::setNumberOfPages(std::int64_t n) {
    pf::UIPageControl::setNumberOfPages(n);
    for (auto& d : dots_) d->removeFromSuperview();
    dots_.clear();
    // Counts by the base class's value, not by n, so dots_ agrees with what the base kept. Dots
    // are 8 wide and start 14 apart: dot 2 starts at 31.
    for (std::int64_t i = 0; i < numberOfPages(); ++i) {
        auto dot = std::make_shared<pf::UIView>(pf::CGRectMake(static_cast<pf::CGFloat>(i) * 14 + 3, 3, 8, 8));
        dot->setUserInteractionEnabled(false);
        addSubview(dot);
        dots_.push_back(dot);
    }
    updateDots();
}

void QVKGreenPageControl::setCurrentPage(std::int64_t page) {
    pf::UIPageControl::setCurrentPage(page);
    updateDots();
}

void QVKGreenPageControl::updateDots() {
    for (std::size_t i = 0; i < dots_.size(); ++i) {
        // Goes through a copy, as each removal changes the list of subviews.
        for (auto v : std::vector(dots_[i]->subviews())) v->removeFromSuperview();
        auto picture = std::make_shared<pf::UIImageView>(dots_[i]->bounds());
        picture->setImage(pf::UIImage::imageNamed(
            static_cast<std::int64_t>(i) == currentPage() ? "Icon_pageControl_show" : "Icon_pageControl_bg"));
        dots_[i]->addSubview(picture);
    }
}

std::string QVKGreenPageControl::dotImageName(std::size_t i) const {
    if (i >= dots_.size() || dots_[i]->subviews().empty()) return {};
    auto picture = std::dynamic_pointer_cast<pf::UIImageView>(dots_[i]->subviews().front());
    return picture && picture->image() ? picture->image()->name() : std::string();
}

}  // namespace qv
