/*
 * Holds the changes to a tab's item that take more than a plain assignment, and reports them to
 * the bar showing the item. The bar pointer is null until the item is put into a bar, so an item
 * can be set up beforehand.
 */
#include "platform/ui/UITabBarItem.h"

#include "platform/ui/UITabBar.h"

namespace pf {

UITabBarItem::UITabBarItem(std::string title, std::shared_ptr<UIImage> image, std::shared_ptr<UIImage> selectedImage)
    : title_(std::move(title)), image_(std::move(image)), selectedImage_(std::move(selectedImage)) {}

void UITabBarItem::changed() {
    if (bar_) bar_->itemDidChange();
}

// Both images are in place before the single notification, so the bar doesn't redraw with one new
// and one old image.
void UITabBarItem::setFinishedSelectedImage(std::shared_ptr<UIImage> selected, std::shared_ptr<UIImage> unselected) {
    selectedImage_ = std::move(selected);
    image_ = std::move(unselected);
    changed();
}

void UITabBarItem::setTitleTextAttributes(TextAttributes attributes, UIControlState state) {
    titleAttributes_[state] = std::move(attributes);
    changed();
}

// Attributes for another state are laid over the normal ones: with a font set for Normal and a
// colour for Selected, the selected title gets both. A state without an entry gets the normal
// ones.
TextAttributes UITabBarItem::titleTextAttributesForState(UIControlState state) const {
    TextAttributes normal;
    if (auto it = titleAttributes_.find(UIControlStateNormal); it != titleAttributes_.end()) normal = it->second;
    if (state == UIControlStateNormal) return normal;
    auto it = titleAttributes_.find(state);
    return it == titleAttributes_.end() ? normal : normal.merged(it->second);
}

void UITabBarItem::setBackgroundSelectedImage(std::shared_ptr<UIImage> selected, std::shared_ptr<UIImage> unselected) {
    backgroundSelected_ = std::move(selected);
    background_ = std::move(unselected);
    changed();
}

}  // namespace pf
