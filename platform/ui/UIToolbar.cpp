/*
 * Shows bar button items as a row of views. setItems builds a view for each item that is not a
 * space and keeps views_ index for index with items_, with null for a space; the lookup, the title
 * update and the layout all rely on that pairing. Each layout first brings the titles up to date,
 * then adds up the widths, then places the views, so a new title has its width before anything is
 * measured.
 */
#include "platform/ui/UIToolbar.h"

#include <algorithm>

#include "platform/ui/UIButton.h"

namespace pf {

namespace {

bool isSpaceItem(const UIBarButtonItem& item) {
    auto kind = item.systemItem();
    return kind == UIBarButtonSystemItem::FlexibleSpace || kind == UIBarButtonSystemItem::FixedSpace;
}

}  // namespace

std::shared_ptr<UIView> barButtonItemView(const std::shared_ptr<UIBarButtonItem>& item, const UIColor& tint) {
    if (item->customView()) return item->customView();
    auto button = UIButton::buttonWithType(UIButtonType::System);
    if (item->image()) button->setImage(item->image(), UIControlStateNormal);
    else button->setTitle(item->title(), UIControlStateNormal);
    button->setTitleColor(item->tintColor().value_or(tint), UIControlStateNormal);
    button->setEnabled(item->isEnabled());
    // Held weakly, so the button does not keep its item alive; once the item is gone, a tap does
    // nothing.
    std::weak_ptr<UIBarButtonItem> weak = item;
    button->addTarget(
        nullptr, "barButtonItemTapped",
        [weak](const auto&) {
            if (auto i = weak.lock()) i->performAction();
        },
        UIControlEventTouchUpInside);
    button->sizeToFit();
    CGRect f = button->frame();
    // A width set on the item wins over the fitted one, and neither goes below 30: a width of 20
    // gives 30.
    button->setFrame(CGRectMake(0, 0, std::max<CGFloat>(item->width() > 0 ? item->width() : f.size.width, 30), 30));
    return button;
}

UIToolbar::UIToolbar(const CGRect& frame) : UIView(frame) { setBackgroundColor(UIColor::rgb255(247, 247, 247)); }

void UIToolbar::setBarTintColor(std::optional<UIColor> c) {
    barTint_ = std::move(c);
    if (barTint_) setBackgroundColor(*barTint_);
}

void UIToolbar::setItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool) {
    // The old views go before the new ones are added, so a custom view found in both lists ends up
    // in the bar and not removed from it.
    for (auto& v : views_)
        if (v) v->removeFromSuperview();
    views_.clear();
    items_ = std::move(items);
    for (auto& item : items_) {
        std::shared_ptr<UIView> v;
        if (!isSpaceItem(*item)) {
            v = barButtonItemView(item, UIColor::rgb255(0, 122, 255));
            addSubview(v);
        }
        views_.push_back(v);
    }
    setNeedsLayout();
    layoutSubviews();
}

void UIToolbar::setItemTitle(UIBarButtonItem& item, std::string title) {
    item.setTitle(std::move(title));
    layoutSubviews();
}

std::shared_ptr<UIView> UIToolbar::viewForItem(const UIBarButtonItem& item) const {
    // Matched by identity, so items with equal titles stay apart.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == &item) return views_[i];
    return nullptr;
}

void UIToolbar::syncTitles() {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto button = std::dynamic_pointer_cast<UIButton>(views_[i]);
        const auto& item = *items_[i];
        // A custom view may itself be a UIButton, hence its own test: its title is not the bar's
        // to change.
        if (!button || item.customView() || item.image() || button->currentTitle() == item.title()) continue;
        button->setTitle(item.title(), UIControlStateNormal);
        button->sizeToFit();
        CGRect f = button->frame();
        button->setFrame(CGRectMake(0, 0, std::max<CGFloat>(item.width() > 0 ? item.width() : f.size.width, 30), 30));
    }
}

void UIToolbar::layoutSubviews() {
    UIView::layoutSubviews();
    syncTitles();
    const CGFloat margin = 10, gap = 10;
    // In a bar 320 wide, two 50-point buttons round a flexible space use 20 + 100 + 20 = 140 and
    // leave it 180.
    CGFloat used = 2 * margin;
    int flexible = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i > 0) used += gap;
        if (items_[i]->systemItem() == UIBarButtonSystemItem::FlexibleSpace) ++flexible;
        else if (views_[i]) used += views_[i]->frame().size.width;
        else used += items_[i]->width();
    }
    CGFloat H = bounds().size.height;
    // Items too wide for the bar give a share of 0, not a negative one, and run past the right
    // edge.
    CGFloat share = flexible > 0 ? std::max<CGFloat>(0, bounds().size.width - used) / flexible : 0;
    CGFloat x = margin;
    // Has to advance by the same gaps and widths as the loop above, or the last item would miss
    // the right margin.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i > 0) x += gap;
        if (items_[i]->systemItem() == UIBarButtonSystemItem::FlexibleSpace) {
            x += share;
        } else if (views_[i]) {
            CGRect f = views_[i]->frame();
            views_[i]->setFrame(CGRectMake(x, (H - f.size.height) / 2, f.size.width, f.size.height));
            x += f.size.width;
        } else {
            x += items_[i]->width();
        }
    }
}

}  // namespace pf
