/*
 * Builds a button per title, sizes each to its text in a single row, and keeps track of the
 * selected one. A tap goes through selectIndex, which moves the selection with setSelectedIndex
 * and then runs the callback, so calling setSelectedIndex directly stays silent. Colours, images
 * and font are stored and then pushed to the existing buttons, so they can be set before or after
 * the titles.
 */
#include "platform/ui/kit/ScrollSegmentControl.h"

#include <algorithm>

#include "platform/ui/TextMetrics.h"
#include "platform/ui/UILabel.h"

namespace pf {

ScrollSegmentControl::ScrollSegmentControl(const CGRect& frame) : UIScrollView(frame) {
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
}

void ScrollSegmentControl::setTitles(std::vector<std::string> titles) {
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    titles_ = std::move(titles);
    // The control owns its buttons, so their tap handlers hold it weakly; a shared pointer here
    // would tie the two in a cycle.
    std::weak_ptr<ScrollSegmentControl> weak = weakSelf<ScrollSegmentControl>();
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        auto button = UIButton::buttonWithType(UIButtonType::Custom);
        button->setTitle(titles_[i], UIControlStateNormal);
        button->setTag(static_cast<long>(i));
        styleButton(*button);
        button->addTarget(
            nullptr, "segmentTapped:",
            [weak, i](const auto&) {
                if (auto s = weak.lock()) s->selectIndex(i);
            },
            UIControlEventTouchUpInside);
        addSubview(button);
        buttons_.push_back(button);
    }
    layOutSegments();
    setContentOffset({0, 0});
    // Comes last because selecting scrolls to the button's frame and runs the callback, which may
    // read the new segments. An empty list runs no callback.
    if (!titles_.empty()) selectIndex(0);
}

void ScrollSegmentControl::styleButton(UIButton& button) const {
    button.titleLabel()->setFont(font_);
    button.setTitleColor(normalColor_, UIControlStateNormal);
    button.setTitleColor(selectedColor_, UIControlStateSelected);
    button.setBackgroundImage(normalImage_, UIControlStateNormal);
    button.setBackgroundImage(selectedImage_, UIControlStateSelected);
}

void ScrollSegmentControl::layOutSegments() {
    CGFloat x = 0;
    const CGFloat h = bounds().size.height;
    for (auto& b : buttons_) {
        // Padding counts on both sides: a title 40 points wide gives a button of 70, and the next
        // one starts at x 70.
        const CGFloat w = TextMetrics::widthOfText(b->currentTitle(), font_) + 2 * kSegmentPadding;
        b->setFrame(CGRectMake(x, 0, w, h));
        x += w;
    }
    setContentSize({x, h});
}

// Any state other than selected sets the normal colour.
void ScrollSegmentControl::setTitleColor(UIColor color, UIControlState state) {
    (state == UIControlStateSelected ? selectedColor_ : normalColor_) = color;
    for (auto& b : buttons_) styleButton(*b);
}

void ScrollSegmentControl::setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state) {
    (state == UIControlStateSelected ? selectedImage_ : normalImage_) = std::move(image);
    for (auto& b : buttons_) styleButton(*b);
}

void ScrollSegmentControl::setFont(UIFont font) {
    font_ = std::move(font);
    for (auto& b : buttons_) styleButton(*b);
    // Button widths come from the font, so the row is measured again; colours and images need no
    // such step.
    layOutSegments();
}

void ScrollSegmentControl::setSelectedIndex(std::size_t index) {
    if (index >= buttons_.size()) return;
    selected_ = index;
    for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setSelected(i == index);
    // The selected segment is scrolled into view.
    scrollRectToVisible(buttons_[index]->frame(), true);
}

void ScrollSegmentControl::selectIndex(std::size_t index) {
    if (index >= buttons_.size()) return;
    // Holds the control until the callback returns, since the callback may drop the last outside
    // reference to it.
    auto keep = self<ScrollSegmentControl>();
    setSelectedIndex(index);
    if (callback_) callback_(index);
}

void ScrollSegmentControl::inspect(Dict& node) const {
    UIScrollView::inspect(node);
    node.set("selectedSegment", static_cast<long long>(selected_));
    if (gradient_) node.set("edgeGradientColor", gradient_->description());
}

}  // namespace pf
