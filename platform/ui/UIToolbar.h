// A toolbar: a bar of bar button items laid out from left to right, 10
// points from each edge and 10 apart. An item given a new title shows it at
// the bar's next layout (a title item between two flexible spaces stays
// centred); `setItemTitle` sets and lays out at once. Flexible spaces share the width the
// other items leave; a fixed space takes its width. The bar's colour is
// its bar tint.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIView.h"

namespace pf {

// The view a bar shows for the item: its custom view, else a button with its
// image or title in the tint that sends the item's action, at least 30
// points wide and 30 high. The navigation bar shows its items so too.
std::shared_ptr<UIView> barButtonItemView(const std::shared_ptr<UIBarButtonItem>& item, const UIColor& tint);

class UIToolbar : public UIView {
    PF_CLASS(UIToolbar, UIView)
public:
    explicit UIToolbar(const CGRect& frame = CGRectZero);

    const std::vector<std::shared_ptr<UIBarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);
    const std::optional<UIColor>& barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<UIColor> c);
    // Sets the item's title and shows it.
    void setItemTitle(UIBarButtonItem& item, std::string title);
    // The view showing the item (none for a space).
    std::shared_ptr<UIView> viewForItem(const UIBarButtonItem& item) const;

    void layoutSubviews() override;

private:
    // An item's button takes the item's present title.
    void syncTitles();
    std::vector<std::shared_ptr<UIBarButtonItem>> items_;
    std::vector<std::shared_ptr<UIView>> views_;  // parallel to items_, none for spaces
    std::optional<UIColor> barTint_;
};

}  // namespace pf
