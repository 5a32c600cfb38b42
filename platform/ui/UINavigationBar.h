// The navigation bar: the stack of navigation items (one per controller)
// and the views of the top one: back button or left items, title, right
// items. Its look (bar tint, background image, shadow image, title text
// attributes, tint) comes from its own settings, else from the appearance
// proxy shared by all bars, appearance().
//
// Subviews, as the phone lays them out: a background image view holding
// the hairline image view under the bar, then the item views.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/TextAttributes.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationItem.h"

namespace pf {

class UINavigationController;
class UIButton;
class UILabel;

enum class UIBarStyle { Default = 0, Black = 1 };
enum class UIBarMetrics { Default = 0, Compact = 1 };

// The bar's background (an image view, as on the phone); its one subview is
// the hairline under the bar.
class UIBarBackground : public UIImageView {
    PF_CLASS(UIBarBackground, UIImageView)
public:
    using UIImageView::UIImageView;
};

class UINavigationBar : public UIView {
    PF_CLASS(UINavigationBar, UIView)
public:
    explicit UINavigationBar(const CGRect& frame = CGRectZero);
    ~UINavigationBar() override;

    // The settings every bar uses where it has none of its own.
    static std::shared_ptr<UINavigationBar> appearance();

    std::optional<UIColor> barTintColor() const;
    void setBarTintColor(std::optional<UIColor> c);
    UIBarStyle barStyle() const { return barStyle_; }
    void setBarStyle(UIBarStyle s) { barStyle_ = s; }
    // As on the phone: translucent unless told otherwise, or, when never
    // told, opaque behind a background image with no transparent pixel.
    bool isTranslucent() const;
    void setTranslucent(bool on);
    std::shared_ptr<UIImage> backgroundImageForBarMetrics(UIBarMetrics metrics) const;
    void setBackgroundImage(std::shared_ptr<UIImage> image, UIBarMetrics metrics);
    std::shared_ptr<UIImage> shadowImage() const;
    bool hasShadowImage() const;
    void setShadowImage(std::shared_ptr<UIImage> image);
    TextAttributes titleTextAttributes() const;
    void setTitleTextAttributes(TextAttributes attributes);
    // The tint of bar button items: the bar's own, the appearance's, the
    // system's.
    UIColor itemTintColor() const;
    void setItemTintColor(std::optional<UIColor> c);

    const std::vector<std::shared_ptr<UINavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool animated = false);
    std::shared_ptr<UINavigationItem> topItem() const { return items_.empty() ? nullptr : items_.back(); }
    std::shared_ptr<UINavigationItem> backItem() const;

    // The back button's view when shown, for tests and the event layer.
    std::shared_ptr<UIButton> backButton() const { return backButton_; }
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }

    // The views of the top item as shown now (left items or back button,
    // title, right items).
    std::vector<std::shared_ptr<UIView>> itemViews() const;
    void itemDidChange(const UINavigationItem& item);
    void setOwner(UINavigationController* nav) { owner_ = nav; }

    void layoutSubviews() override;

protected:
    void inspect(Dict& node) const override;

private:
    // Forgets what was set on the appearance proxy; its reset (SharedState).
    static void resetAppearance();
    void rebuild();
    void refreshLook();
    std::shared_ptr<UIView> viewForItem(const std::shared_ptr<UIBarButtonItem>& item);

    std::optional<UIColor> barTint_;
    UIBarStyle barStyle_ = UIBarStyle::Default;
    std::optional<bool> translucent_;  // set explicitly
    std::map<UIBarMetrics, std::shared_ptr<UIImage>> backgrounds_;
    std::optional<std::shared_ptr<UIImage>> shadowImage_;
    std::optional<TextAttributes> titleAttributes_;
    std::optional<UIColor> itemTint_;
    std::vector<std::shared_ptr<UINavigationItem>> items_;
    UINavigationController* owner_ = nullptr;

    std::shared_ptr<UIBarBackground> background_;
    std::shared_ptr<UIImageView> hairline_;
    std::shared_ptr<UIButton> backButton_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIView> titleView_;
    std::vector<std::shared_ptr<UIView>> leftViews_, rightViews_;
};

}  // namespace pf
