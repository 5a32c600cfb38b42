/*
 * Puts the image in a tagged view among the bar's subviews, so the bar itself needs no field for
 * it; the setter creates that view once and the getter finds it by the same tag.
 */
#include "platform/ui/UISearchBar+Background.h"

#include "platform/ui/UIImageView.h"

namespace pf {

namespace {

// The bar's own background view, found again by its tag.
constexpr std::int64_t kBackgroundTag = -7301;

}  // namespace

void UISearchBar_Background::setBackgroundImage(UISearchBar& bar, std::shared_ptr<UIImage> image) {
    auto view = std::dynamic_pointer_cast<UIImageView>(bar.viewWithTag(kBackgroundTag));
    if (!view) {
        view = std::make_shared<UIImageView>(bar.bounds());
        view->setTag(kBackgroundTag);
        view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        // Touches pass through to the bar.
        view->setUserInteractionEnabled(false);
        bar.insertSubviewAtIndex(view, 0);
    }
    view->setImage(image);
    // A null image keeps the emptied view and restores the bar's initial grey.
    bar.setBackgroundColor(image ? UIColor::clearColor() : UIColor::rgb255(201, 201, 206));
}

std::shared_ptr<UIImage> UISearchBar_Background::backgroundImage(UISearchBar& bar) {
    auto view = std::dynamic_pointer_cast<UIImageView>(bar.viewWithTag(kBackgroundTag));
    return view ? view->image() : nullptr;
}

}  // namespace pf
