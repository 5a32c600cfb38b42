/*
 * Stores an item's bar buttons and, after each set, tells the bar showing the item, if there is
 * one.
 */
#include "platform/ui/UINavigationItem.h"

#include "platform/ui/UINavigationBar.h"

namespace pf {

void UINavigationItem::changed() {
    if (bar_) bar_->itemDidChange(*this);
}

void UINavigationItem::setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool) {
    left_.clear();
    // A null item leaves the side empty rather than holding a null entry, so the single and list
    // getters agree that there is no button.
    if (item) left_.push_back(std::move(item));
    changed();
}

void UINavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool) {
    left_ = std::move(items);
    changed();
}

void UINavigationItem::setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool) {
    right_.clear();
    if (item) right_.push_back(std::move(item));
    changed();
}

void UINavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool) {
    right_ = std::move(items);
    changed();
}

}  // namespace pf
