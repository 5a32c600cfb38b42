/*
 * Lays out the title and buttons held by AlertPopup as a sheet at the screen's bottom, and passes
 * presentation events on to a weakly held delegate. Views are stacked from the top down first,
 * since the sheet's own frame depends on the height they reach.
 */
#include "platform/ui/UIActionSheet.h"

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

namespace pf {

UIActionSheet::UIActionSheet(std::string title, std::weak_ptr<UIActionSheetDelegate> delegate,
                             std::string cancelButtonTitle, std::string destructiveButtonTitle,
                             std::vector<std::string> otherButtonTitles)
    : AlertPopup(std::move(title), {}), delegate_(std::move(delegate)) {
    // An empty title adds no button and leaves its index unset here.
    if (!destructiveButtonTitle.empty())
        setDestructiveButtonIndex(addButtonWithTitle(std::move(destructiveButtonTitle)));
    for (auto& t : otherButtonTitles) addButtonWithTitle(std::move(t));
    if (!cancelButtonTitle.empty()) setCancelButtonIndex(addButtonWithTitle(std::move(cancelButtonTitle)));
}

// On a 320 by 480 screen, without a title and with two buttons plus cancel, rows start at 0, 44
// and 96, y ends at 140 and the frame is (8, 332, 304, 140).
void UIActionSheet::arrange(CGRect screen) {
    const CGFloat W = screen.size.width - 16;
    CGFloat y = 0;
    if (titleLabel_) {
        titleLabel_->setFont(UIFont::systemFontOfSize(13));
        titleLabel_->setTextColor(UIColor::grayColor());
        CGSize s = titleLabel_->sizeThatFits({W - 32, 0});
        titleLabel_->setFrame(CGRectMake(16, 14, W - 32, s.height));
        y = s.height + 28;
    }
    for (std::size_t i = 0; i < buttonViews_.size(); ++i) {
        // Cancel is placed after the loop, so it stays lowest whatever its index.
        if (static_cast<std::int64_t>(i) == cancelButtonIndex()) continue;
        buttonViews_[i]->setFrame(CGRectMake(0, y, W, 44));
        y += 44;
    }
    if (cancelButtonIndex() >= 0 && static_cast<std::size_t>(cancelButtonIndex()) < buttonViews_.size()) {
        y += 8;
        buttonViews_[cancelButtonIndex()]->setFrame(CGRectMake(0, y, W, 44));
        y += 44;
    }
    setFrame(CGRectMake(8, screen.size.height - 8 - y, W, y));
}

void UIActionSheet::willPresent() {
    // The locked pointer keeps the delegate alive during the call; an expired one is skipped.
    if (auto d = delegate_.lock()) d->willPresentActionSheet(*this);
}
void UIActionSheet::didPresent() {
    if (auto d = delegate_.lock()) d->didPresentActionSheet(*this);
}
void UIActionSheet::clicked(std::int64_t index) {
    if (auto d = delegate_.lock()) d->actionSheetClickedButtonAtIndex(*this, index);
}
void UIActionSheet::willDismiss(std::int64_t index) {
    if (auto d = delegate_.lock()) d->actionSheetWillDismissWithButtonIndex(*this, index);
}
void UIActionSheet::didDismiss(std::int64_t index) {
    if (auto d = delegate_.lock()) d->actionSheetDidDismissWithButtonIndex(*this, index);
}

}  // namespace pf
