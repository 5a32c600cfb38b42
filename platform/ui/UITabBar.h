// The tab bar: one button per item, evenly spread, showing the item's
// image and title for its state (selected or not), its background image
// and badge. A tap on an item's button asks the controller to select it.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/UIControl.h"
#include "platform/ui/UITabBarItem.h"

namespace pf {

// Forward declarations are enough here, since the header holds these types by pointer.
class TabBarControllerBase;
class UIImageView;
class UILabel;

// One item's button in the bar.
class UITabBarButton : public UIControl {
    PF_CLASS(UITabBarButton, UIControl)
public:
    // The index is the item's position in the bar and is what a tap passes to the owner.
    UITabBarButton(std::shared_ptr<UITabBarItem> item, std::size_t index);
    const std::shared_ptr<UITabBarItem>& item() const { return item_; }
    std::size_t index() const { return index_; }
    void refresh(bool selected, const UIColor& tint);
    void layoutSubviews() override;
    bool handleTap(const UITouch& touch) override;

protected:
    void inspect(Dict& node) const override;

private:
    std::shared_ptr<UITabBarItem> item_;
    // Fixed at construction. It stays right because setItems throws the old buttons away and makes
    // new ones instead of moving them.
    std::size_t index_;
    std::shared_ptr<UIImageView> background_, image_;
    std::shared_ptr<UILabel> title_, badge_;
};

// Owns the items and their buttons and tracks the selected position. Setting the selection here
// changes the look alone; a person's tap goes to the owner, which has to set the selection in
// turn.
class UITabBar : public UIView {
    PF_CLASS(UITabBar, UIView)
public:
    explicit UITabBar(const CGRect& frame = CGRectZero);

    const std::vector<std::shared_ptr<UITabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<UITabBarItem>> items, bool animated = false);
    std::shared_ptr<UITabBarItem> selectedItem() const;
    void setSelectedItem(const std::shared_ptr<UITabBarItem>& item);
    const std::vector<std::shared_ptr<UITabBarButton>>& itemButtons() const { return buttons_; }

    const std::shared_ptr<UIImage>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<UIImage> i);
    const std::shared_ptr<UIImage>& selectionIndicatorImage() const { return selectionImage_; }
    void setSelectionIndicatorImage(std::shared_ptr<UIImage> i) { selectionImage_ = std::move(i); }
    const std::optional<UIColor>& barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<UIColor> c);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool on);

    // Called by an item after one of its values changed; refreshes the whole bar, not just that
    // item's button.
    void itemDidChange();
    // The bar doesn't own its controller: the pointer has to be reset to null before the
    // controller goes away, as a tap calls through it.
    void setOwner(TabBarControllerBase* owner) { owner_ = owner; }
    TabBarControllerBase* owner() const { return owner_; }

    void layoutSubviews() override;

protected:
    void inspect(Dict& node) const override;

private:
    void refresh();
    // items_ and buttons_ have the same length and order after setItems, so one index serves both.
    std::vector<std::shared_ptr<UITabBarItem>> items_;
    std::vector<std::shared_ptr<UITabBarButton>> buttons_;
    // Index into items_, or -1 when nothing is selected.
    std::ptrdiff_t selected_ = -1;
    std::shared_ptr<UIImage> backgroundImage_, selectionImage_;
    std::shared_ptr<UIImageView> backgroundView_;
    // Empty means the default light grey background.
    std::optional<UIColor> barTint_;
    bool translucent_ = true;
    TabBarControllerBase* owner_ = nullptr;
};

}  // namespace pf
