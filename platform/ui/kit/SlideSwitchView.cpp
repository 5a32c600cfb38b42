/*
 * Joins a tab row and a paged view so that moving either one brings the other along and the
 * delegate hears of the new page. A tab tap runs the tabs' callback, which asks the content to
 * scroll and then reports the index; a finished swipe takes the opposite path through
 * swipeViewDidEndDecelerating. Both index into pages_, which buildUI fills.
 */
#include "platform/ui/kit/SlideSwitchView.h"

namespace pf {

SlideSwitchView::SlideSwitchView(const CGRect& frame) : UIView(frame) {
    tabs_ = std::make_shared<ScrollSegmentControl>(CGRectMake(0, 0, frame.size.width, kTabHeight));
    tabs_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    addSubview(tabs_);
    content_ = std::make_shared<SwipeView>(
        CGRectMake(0, kTabHeight, frame.size.width, std::max<CGFloat>(0, frame.size.height - kTabHeight)));
    content_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(content_);
}

void SlideSwitchView::buildUI() {
    auto keep = self<SlideSwitchView>();
    pages_.clear();
    auto source = delegate_.lock();
    const std::size_t count = source ? source->numberOfTab(*this) : 0;
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < count; ++i) {
        auto page = source->slideSwitchViewViewOfTab(*this, i);
        // A missing page is skipped and later ones move up, so with page 1 of three missing, the
        // last is reported as index 1.
        if (!page) continue;
        page->view();  // the page sets itself up now, in page order
        pages_.push_back(page);
    }
    // Titles are read after the views have loaded, because a page may set its title while loading.
    for (const auto& page : pages_) titles.push_back(page->title());
    if (normalColor_) tabs_->setTitleColor(*normalColor_, UIControlStateNormal);
    if (selectedColor_) tabs_->setTitleColor(*selectedColor_, UIControlStateSelected);
    // New titles select the first tab through the callback: that is the
    // one report of the built view.
    tabs_->setSelectionCallback([this](std::size_t index) {
        content_->scrollToItemAtIndex(index, 0);
        select(index);
    });
    content_->setDataSource(self<SlideSwitchView>());
    content_->setDelegate(self<SlideSwitchView>());
    // Must precede setTitles, whose callback scrolls the content: a scroll is ignored while the
    // content's item count is 0.
    content_->reloadData();
    tabs_->setTitles(std::move(titles));
}

void SlideSwitchView::select(std::size_t index) {
    if (auto d = delegate_.lock()) d->slideSwitchViewDidSelectTab(*this, index);
}

std::size_t SlideSwitchView::numberOfItemsInSwipeView(SwipeView&) { return pages_.size(); }

std::shared_ptr<UIView> SlideSwitchView::swipeViewViewForItemAtIndex(SwipeView&, std::size_t index,
                                                                     std::shared_ptr<UIView>) {
    return index < pages_.size() ? pages_[index]->view() : nullptr;
}

// A person's swipe that ends on another page selects its tab.
void SlideSwitchView::swipeViewDidEndDecelerating(SwipeView& swipeView) {
    const std::size_t index = swipeView.currentItemIndex();
    if (index == tabs_->selectedIndex()) return;
    // The silent setter is used because selectIndex would run the callback, starting another
    // scroll and reporting the page twice.
    tabs_->setSelectedIndex(index);
    select(index);
}

}  // namespace pf
