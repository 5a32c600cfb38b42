/*
 * Builds the tab bar from its items and keeps the buttons in step with them. setItems makes one
 * button per item and points each item back at the bar; a change to an item then comes in through
 * itemDidChange and redraws the whole bar by way of refresh. Refreshing copies the item's state
 * into the button's views and asks for layout, which places them later. A tap goes the other way,
 * from the button through the bar to the bar's owner, which decides on the selection.
 */
#include "platform/ui/UITabBar.h"

#include <algorithm>

#include "platform/ui/TabBarControllerBase.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace pf {

UITabBarButton::UITabBarButton(std::shared_ptr<UITabBarItem> item, std::size_t index)
    : item_(std::move(item)), index_(index) {
    background_ = std::make_shared<UIImageView>();
    image_ = std::make_shared<UIImageView>();
    image_->setContentMode(UIViewContentMode::Center);
    title_ = std::make_shared<UILabel>();
    title_->setTextAlignment(NSTextAlignment::Center);
    badge_ = std::make_shared<UILabel>();
    badge_->setTextAlignment(NSTextAlignment::Center);
    badge_->setFont(UIFont::systemFontOfSize(13));
    badge_->setTextColor(UIColor::whiteColor());
    badge_->setBackgroundColor(UIColor::redColor());
    // The order sets the stacking: the background goes in first and lies beneath the rest, the
    // badge last and on top.
    for (auto& v : std::initializer_list<std::shared_ptr<UIView>>{background_, image_, title_, badge_}) addSubview(v);
}

// Copies the item's present state into the views. The button doesn't watch its item, so the bar
// has to call this after each change of item, selection or tint.
void UITabBarButton::refresh(bool selected, const UIColor& tint) {
    setSelected(selected);
    setEnabled(item_->isEnabled());
    background_->setImage(item_->backgroundImage(selected));
    background_->setHidden(!item_->backgroundImage(selected));
    // selectedImage() falls back to the normal image, so the view is hidden in the selected state
    // just when the item has neither.
    auto img = selected ? item_->selectedImage() : item_->image();
    image_->setImage(img);
    image_->setHidden(!img);
    TextAttributes a = item_->titleTextAttributesForState(selected ? UIControlStateSelected : UIControlStateNormal);
    title_->setText(item_->title());
    title_->setFont(a.font.value_or(UIFont::systemFontOfSize(10)));
    // The item's own colour comes first; without one, a selected title takes the tint and an
    // unselected one a grey.
    title_->setTextColor(a.foregroundColor.value_or(selected ? tint : UIColor::rgb255(146, 146, 146)));
    title_->setHidden(item_->title().empty());
    badge_->setText(item_->badgeValue());
    badge_->setHidden(item_->badgeValue().empty());
    setNeedsLayout();
}

void UITabBarButton::layoutSubviews() {
    CGRect b = bounds();
    background_->setFrame(b);
    CGSize is = image_->image() ? image_->image()->size() : CGSizeZero;
    // A hidden title takes no height, so the image alone is centred.
    CGSize ts = title_->isHidden() ? CGSizeZero : title_->sizeThatFits(CGSizeZero);
    // The picture and the title stand one above the other, centred as a
    // group in the button; the title's adjustment moves it from there, and
    // it never leaves the button (the bar lies on the screen's edge).
    CGFloat top = std::max<CGFloat>(0, (b.size.height - is.height - ts.height) / 2);
    // The insets shift the image without resizing it: top 6 and bottom 0 move it down by 6, while
    // 6 and 6 cancel out.
    UIEdgeInsets in = item_->imageInsets();
    image_->setFrame(
        CGRectMake((b.size.width - is.width) / 2 + in.left - in.right, top + in.top - in.bottom, is.width, is.height));
    UIOffset adj = item_->titlePositionAdjustment();
    // In a button 49 high, an image of 30 and a title of 12 give top = 3.5 and a title at 33.5. An
    // adjustment of +5 would make that 38.5, and the limit of 49 - 12 holds it at 37.
    CGFloat titleY = std::min(top + is.height + adj.vertical, b.size.height - ts.height);
    title_->setFrame(
        CGRectMake((b.size.width - ts.width) / 2 + adj.horizontal, std::max<CGFloat>(0, titleY), ts.width, ts.height));
    CGSize bs = badge_->sizeThatFits(CGSizeZero);
    // At least as wide as high, so a short text gets a round badge with the corner radius of 9; a
    // text 20 wide gets 28.
    CGFloat bw = std::max<CGFloat>(18, bs.width + 8);
    badge_->setFrame(CGRectMake(b.size.width / 2 + 6, 2, bw, 18));
    badge_->layer()->cornerRadius = 9;
}

bool UITabBarButton::handleTap(const UITouch& touch) {
    if (!isEnabled()) return true;
    // The bar is found as the direct superview. A button placed elsewhere gets null here and just
    // runs the control's own tap handling.
    auto* bar = dynamic_cast<UITabBar*>(superviewPointer());
    if (bar && bar->owner()) bar->owner()->userSelectTab(index_);
    return UIControl::handleTap(touch);
}

void UITabBarButton::inspect(Dict& node) const {
    UIControl::inspect(node);
    node.set("title", item_->title());
    if (auto img = image_->image()) node.set("image", imageReference(img));
    if (!item_->badgeValue().empty()) node.set("badge", item_->badgeValue());
}

UITabBar::UITabBar(const CGRect& frame) : UIView(frame) {
    backgroundView_ = std::make_shared<UIImageView>();
    addSubview(backgroundView_);
    refresh();
}

void UITabBar::setItems(std::vector<std::shared_ptr<UITabBarItem>> items, bool) {
    // An item may have been given to another bar in the meantime; its back pointer is cleared only
    // while it still points here.
    for (auto& i : items_)
        if (i->bar() == this) i->setBar(nullptr);
    // Read before items_ is replaced, as selected_ is an index into the old list. The loop finds
    // the same item again by identity, so the selection follows it to a new position or becomes -1
    // when it is gone.
    auto selected = selectedItem();
    items_ = std::move(items);
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    selected_ = -1;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        items_[i]->setBar(this);
        if (items_[i] == selected) selected_ = static_cast<std::ptrdiff_t>(i);
        auto b = std::make_shared<UITabBarButton>(items_[i], i);
        buttons_.push_back(b);
        addSubview(b);
    }
    refresh();
}

std::shared_ptr<UITabBarItem> UITabBar::selectedItem() const {
    return selected_ >= 0 && static_cast<std::size_t>(selected_) < items_.size() ? items_[selected_] : nullptr;
}

// Selects by identity and doesn't tell the owner. An item that isn't in the bar, such as null,
// leaves no button selected.
void UITabBar::setSelectedItem(const std::shared_ptr<UITabBarItem>& item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    selected_ = it == items_.end() ? -1 : it - items_.begin();
    refresh();
}

void UITabBar::setBackgroundImage(std::shared_ptr<UIImage> i) {
    backgroundImage_ = std::move(i);
    refresh();
}

void UITabBar::setBarTintColor(std::optional<UIColor> c) {
    barTint_ = std::move(c);
    refresh();
}

void UITabBar::setTranslucent(bool on) {
    translucent_ = on;
    refresh();
}

void UITabBar::itemDidChange() { refresh(); }

// Brings the background and the buttons up to date from the fields; the setters that change the
// look end here. It doesn't touch the item list, so it can run at any time, even from the
// constructor with no buttons yet.
void UITabBar::refresh() {
    backgroundView_->setImage(backgroundImage_);
    // A background image takes the place of the colour; otherwise the bar tint applies, or a light
    // grey that lets some of the content through when translucent.
    if (backgroundImage_) backgroundView_->setBackgroundColor(std::nullopt);
    else
        backgroundView_->setBackgroundColor(barTint_.value_or(UIColor::rgb255(247, 247, 247, translucent_ ? 0.82 : 1)));
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->refresh(static_cast<std::ptrdiff_t>(i) == selected_, tintColor());
    setNeedsLayout();
}

void UITabBar::layoutSubviews() {
    CGRect b = bounds();
    backgroundView_->setFrame(b);
    if (buttons_.empty()) return;
    // The width is shared out evenly: 320 with 5 buttons gives 64 each, and the button at index 2
    // starts at 128. An empty bar has returned above, which avoids a division by zero.
    CGFloat w = b.size.width / static_cast<CGFloat>(buttons_.size());
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFrame(CGRectMake(w * static_cast<CGFloat>(i), 0, w, b.size.height));
}

void UITabBar::inspect(Dict& node) const {
    UIView::inspect(node);
    node.set("selectedIndex", static_cast<std::int64_t>(selected_));
    node.set("translucent", translucent_);
    if (backgroundImage_) node.set("backgroundImage", imageReference(backgroundImage_));
}

}  // namespace pf
