// A tab's item: title, image and selected image, badge, title text
// attributes per state, title position adjustment, and (for the tab bar
// with custom item images) background images per state.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/ui/TextAttributes.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIImage.h"

namespace pf {

class UITabBar;

class UITabBarItem : public NSObject {
    PF_CLASS(UITabBarItem, NSObject)
public:
    UITabBarItem() = default;
    UITabBarItem(std::string title, std::shared_ptr<UIImage> image, std::shared_ptr<UIImage> selectedImage);

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t), changed(); }
    const std::shared_ptr<UIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> i) { image_ = std::move(i), changed(); }
    // Falls back to the image.
    std::shared_ptr<UIImage> selectedImage() const { return selectedImage_ ? selectedImage_ : image_; }
    void setSelectedImage(std::shared_ptr<UIImage> i) { selectedImage_ = std::move(i), changed(); }
    // Both images at once: the selected and the unselected one.
    void setFinishedSelectedImage(std::shared_ptr<UIImage> selected, std::shared_ptr<UIImage> unselected);
    const std::string& badgeValue() const { return badge_; }
    void setBadgeValue(std::string b) { badge_ = std::move(b), changed(); }
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t t) { tag_ = t; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on, changed(); }

    // Normal and Selected; Selected falls back to Normal.
    void setTitleTextAttributes(TextAttributes attributes, UIControlState state);
    TextAttributes titleTextAttributesForState(UIControlState state) const;
    UIOffset titlePositionAdjustment() const { return titleAdjustment_; }
    void setTitlePositionAdjustment(UIOffset o) { titleAdjustment_ = o, changed(); }
    UIEdgeInsets imageInsets() const { return imageInsets_; }
    void setImageInsets(UIEdgeInsets i) { imageInsets_ = i, changed(); }
    // Item backgrounds (tab bar with custom item images).
    void setBackgroundSelectedImage(std::shared_ptr<UIImage> selected, std::shared_ptr<UIImage> unselected);
    std::shared_ptr<UIImage> backgroundImage(bool selected) const {
        return selected ? backgroundSelected_ : background_;
    }

    void setBar(UITabBar* bar) { bar_ = bar; }
    UITabBar* bar() const { return bar_; }

private:
    void changed();
    std::string title_, badge_;
    std::shared_ptr<UIImage> image_, selectedImage_, background_, backgroundSelected_;
    std::int64_t tag_ = 0;
    bool enabled_ = true;
    std::map<UIControlState, TextAttributes> titleAttributes_;
    UIOffset titleAdjustment_;
    UIEdgeInsets imageInsets_;
    UITabBar* bar_ = nullptr;
};

}  // namespace pf
