/*
 * Shows an image view in place of the title while the footer is refreshing and has pictures.
 * stateDidChange alone decides whether that view is hidden, and shownTitle reads the answer from
 * it.
 */
#include "platform/ui/kit/AnimatedRefreshFooter.h"

#include "platform/foundation/Format.h"

namespace pf {

AnimatedRefreshFooter::AnimatedRefreshFooter() {
    loadingView_ = std::make_shared<UIImageView>(CGRectMake(0, 0, 30, 30));
    loadingView_->setHidden(true);
    addSubview(loadingView_);
}

void AnimatedRefreshFooter::setLoadingImagesNamed(const std::string& format, long first, long last) {
    std::vector<std::shared_ptr<UIImage>> images;
    for (long i = first; i <= last; ++i) images.push_back(UIImage::imageNamed(pf::format(format, i)));
    setImages(images, RefreshState::Refreshing);
    loadingView_->setAnimationImages(images);
    // Runs after the pictures are set because it checks for them: a footer already refreshing
    // starts to animate at once. With first greater than last the list is empty and the title
    // stays.
    stateDidChange();
    showTitle();
}

void AnimatedRefreshFooter::stateDidChange() {
    if (!loadingView_) return;
    bool loading = state() == RefreshState::Refreshing && !loadingView_->animationImages().empty();
    loadingView_->setHidden(!loading);
    if (loading) {
        // The first picture is also set as the still image.
        loadingView_->setImage(loadingView_->animationImages().front());
        loadingView_->startAnimating();
    } else {
        loadingView_->stopAnimating();
    }
}

void AnimatedRefreshFooter::layoutSubviews() {
    RefreshFooter::layoutSubviews();
    CGRect b = bounds();
    loadingView_->setCenter(CGPointMake(b.size.width / 2, b.size.height / 2));
}

std::string AnimatedRefreshFooter::shownTitle() const {
    // While the pictures turn no title shows.
    return !loadingView_ || loadingView_->isHidden() ? RefreshFooter::shownTitle() : std::string();
}

}  // namespace pf
