/*
 * Lays out one page-wide picture per address in a paging scroll view and keeps a row of dots in
 * step with it. The content offset is the only record of the position: currentIndex derives the
 * page from it, and taps, dots and inspection all ask there. New addresses or a new size go
 * through rebuild, which makes the pictures afresh and returns to the first page.
 */
#include "platform/media/ImageCarouselView.h"

#include <cmath>

#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/UITapGestureRecognizer.h"

namespace pf {

// Follows the strip's paging to move the current dot.
class ImageCarouselView::StripWatcher : public UIScrollViewDelegate {
public:
    explicit StripWatcher(ImageCarouselView* c) : carousel_(c) {}
    void scrollViewDidScroll(UIScrollView&) override { carousel_->drawDots(); }
    void scrollViewDidEndDecelerating(UIScrollView&) override { carousel_->drawDots(); }

private:
    ImageCarouselView* carousel_;  // owns this object
};

ImageCarouselView::ImageCarouselView(const CGRect& frame, std::shared_ptr<UIImage> placeholder)
    : UIView(frame), placeholder_(std::move(placeholder)) {
    setClipsToBounds(true);
    strip_ = std::make_shared<UIScrollView>(bounds());
    strip_->setPagingEnabled(true);
    strip_->setShowsHorizontalScrollIndicator(false);
    strip_->setShowsVerticalScrollIndicator(false);
    watcher_ = std::make_shared<StripWatcher>(this);
    strip_->setDelegate(watcher_);
    auto tap = std::make_shared<UITapGestureRecognizer>();
    // The index is read when the tap happens, so it is the page then showing.
    tap->addTarget(nullptr, "carouselTapped:", [this](const auto&) { selectItemAtIndex(currentIndex()); });
    strip_->addGestureRecognizer(tap);
    addSubview(strip_);
    dots_ = std::make_shared<UIView>(CGRectZero);
    dots_->setUserInteractionEnabled(false);
    addSubview(dots_);
    // Comes last because it fills strip_ and, through drawDots, dots_; both must exist by now.
    rebuild();
}

void ImageCarouselView::setCurrentPageDotImage(std::shared_ptr<UIImage> image) {
    currentDot_ = std::move(image);
    // currentIndex is never negative, so -1 matches no page and makes drawDots draw again although
    // the page is unchanged.
    shownDot_ = -1;
    drawDots();
}

void ImageCarouselView::setPageDotImage(std::shared_ptr<UIImage> image) {
    dot_ = std::move(image);
    shownDot_ = -1;
    drawDots();
}

void ImageCarouselView::setImageURLStringsGroup(std::vector<std::string> urls) {
    urls_ = std::move(urls);
    rebuild();
}

void ImageCarouselView::rebuild() {
    for (auto& p : pictures_) p->removeFromSuperview();
    pictures_.clear();
    CGSize s = bounds().size;
    // At least one picture is made, so an empty list still shows the placeholder.
    std::size_t n = std::max<std::size_t>(1, urls_.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto picture =
            std::make_shared<UIImageView>(CGRectMake(s.width * static_cast<CGFloat>(i), 0, s.width, s.height));
        picture->setContentMode(UIViewContentMode::ScaleToFill);
        if (i < urls_.size()) setImageWithURL(picture, urls_[i], placeholder_);
        else picture->setImage(placeholder_);
        strip_->addSubview(picture);
        pictures_.push_back(picture);
    }
    // With a width of 320 and three addresses, the pictures start at 0, 320 and 640 and the
    // content is 960 wide.
    strip_->setContentSize({s.width * static_cast<CGFloat>(n), s.height});
    strip_->setContentOffset({0, 0});
    shownDot_ = -1;
    drawDots();
}

std::int64_t ImageCarouselView::currentIndex() const {
    CGFloat w = bounds().size.width;
    // Avoids dividing by a zero width, and keeps the upper bound of the clamp below from dropping
    // under its lower bound.
    if (w <= 0 || urls_.empty()) return 0;
    // Rounds to the nearest page: at width 320, offset 150 is page 0 and offset 170 is page 1. The
    // clamp covers a strip pulled beyond either end.
    auto i = static_cast<std::int64_t>(std::lround(strip_->contentOffset().x / w));
    return std::clamp<std::int64_t>(i, 0, static_cast<std::int64_t>(urls_.size()) - 1);
}

void ImageCarouselView::scrollToIndex(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(urls_.size())) return;
    strip_->setContentOffset({bounds().size.width * static_cast<CGFloat>(index), 0});
    drawDots();
}

bool ImageCarouselView::selectItemAtIndex(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(urls_.size())) return false;
    // Scrolls before telling the delegate, so the delegate finds the carousel already moved to the
    // item. With no addresses every index is refused above, and a tap on the lone placeholder
    // reports nothing.
    scrollToIndex(index);
    if (auto d = delegate_.lock()) d->cycleScrollViewDidSelectItemAtIndex(*this, index);
    return true;
}

void ImageCarouselView::drawDots() {
    std::int64_t current = currentIndex();
    // Runs on every scroll step, so the dots are left alone while the page and their number still
    // fit.
    if (current == shownDot_ && dots_->subviews().size() == urls_.size()) return;
    shownDot_ = current;
    // Iterates over a copy, because removing a view changes the list of subviews.
    for (auto v : std::vector(dots_->subviews())) v->removeFromSuperview();
    // One picture needs no dots.
    std::size_t n = urls_.size() > 1 ? urls_.size() : 0;
    CGFloat width = static_cast<CGFloat>(n) * (kDotSide + kDotGap);
    CGSize s = bounds().size;
    // Three dots take 3 * (8 + 6) = 42 points; in a width of 320 the row starts at 139, with dots
    // at 3, 17 and 31 inside it.
    dots_->setFrame(CGRectMake((s.width - width) / 2, s.height - kDotSide - 6, width, kDotSide));
    for (std::size_t i = 0; i < n; ++i) {
        auto dot = std::make_shared<UIImageView>(
            CGRectMake(kDotGap / 2 + static_cast<CGFloat>(i) * (kDotSide + kDotGap), 0, kDotSide, kDotSide));
        dot->setImage(static_cast<std::int64_t>(i) == current ? currentDot_ : dot_);
        dots_->addSubview(dot);
    }
}

void ImageCarouselView::layoutSubviews() {
    UIView::layoutSubviews();
    // Rebuilds only when the size has changed, since a rebuild loads the pictures again and loses
    // the current page. The new frame is set first, so the next layout pass finds the sizes equal.
    if (strip_->frame().size != bounds().size) {
        strip_->setFrame(bounds());
        rebuild();
    }
}

void ImageCarouselView::inspect(Dict& node) const {
    UIView::inspect(node);
    node.set("carousel", true);
    node.set("items", static_cast<std::int64_t>(urls_.size()));
    node.set("currentIndex", currentIndex());
}

}  // namespace pf
