/*
 * Builds the navigation bar's views from its item stack and settles their look. rebuild replaces
 * the views of the top item, refreshLook applies colours, images and title attributes, and
 * layoutSubviews places everything. Settings a bar lacks are read from the shared appearance bar;
 * a change there reaches other bars when they next refresh, which each layout pass does. Items
 * hold a raw pointer to their bar, so setItems and the destructor must clear it.
 */
#include "platform/ui/UINavigationBar.h"

#include <algorithm>

#include "platform/foundation/SharedState.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIToolbar.h"

namespace pf {

namespace {
// Null until appearance() has made the proxy, and so also while the proxy's own constructor runs
// refreshLook; that look-up then finds no fall-back.
UINavigationBar* appearanceInstance = nullptr;
}

// The appearance proxy, when one has been made and this is not it.
static const UINavigationBar* fallbackFor(const UINavigationBar* bar) {
    // The proxy gets no fall-back itself, which ends the recursion in getters that call the same
    // getter on the proxy.
    return appearanceInstance && appearanceInstance != bar ? appearanceInstance : nullptr;
}

std::shared_ptr<UINavigationBar> UINavigationBar::appearance() {
    static auto proxy = [] {
        auto bar = std::make_shared<UINavigationBar>();
        appearanceInstance = bar.get();
        SharedState::registerReset([] { resetAppearance(); });
        return bar;
    }();
    return proxy;
}

// Bars already on screen are not told; they drop the old look at their next refreshLook.
void UINavigationBar::resetAppearance() {
    auto proxy = appearance();
    proxy->barTint_.reset();
    proxy->backgrounds_.clear();
    proxy->shadowImage_.reset();
    proxy->titleAttributes_.reset();
    proxy->itemTint_.reset();
}

UINavigationBar::UINavigationBar(const CGRect& frame) : UIView(frame) {
    background_ = std::make_shared<UIBarBackground>();
    hairline_ = std::make_shared<UIImageView>();
    background_->addSubview(hairline_);
    addSubview(background_);
    refreshLook();
}

UINavigationBar::~UINavigationBar() {
    // An item may have been given to another bar since, so only those still pointing here are
    // cleared.
    for (auto& item : items_)
        if (item->bar() == this) item->setBar(nullptr);
}

// ---- look, with the appearance proxy's values as fall-back ----

#define PF_BAR_FALLBACK(member) (member ? member : (fallbackFor(this) ? fallbackFor(this)->member : decltype(member){}))

// The macro takes the bar's own value if set, else the proxy's, else an empty optional.
std::optional<UIColor> UINavigationBar::barTintColor() const { return PF_BAR_FALLBACK(barTint_); }

void UINavigationBar::setBarTintColor(std::optional<UIColor> c) {
    barTint_ = std::move(c);
    refreshLook();
}

bool UINavigationBar::isTranslucent() const {
    // An explicit setting wins, and the proxy's explicit setting is not consulted. Without one,
    // only an opaque picture makes the bar opaque, and that picture may come from the proxy.
    if (translucent_) return *translucent_;
    auto image = backgroundImageForBarMetrics(UIBarMetrics::Default);
    return !image || !image->hasPicture() || !image->isOpaque();
}

void UINavigationBar::setTranslucent(bool on) {
    translucent_ = on;
    refreshLook();
    // Translucency decides whether the top screen may run under the bar, so the owner has to place
    // that screen again.
    if (owner_) owner_->layoutContent();
}

std::shared_ptr<UIImage> UINavigationBar::backgroundImageForBarMetrics(UIBarMetrics metrics) const {
    // An entry counts even when its image is null, so a bar can mask the proxy's image by setting
    // null.
    if (auto it = backgrounds_.find(metrics); it != backgrounds_.end()) return it->second;
    auto* proxy = fallbackFor(this);
    return proxy ? proxy->backgroundImageForBarMetrics(metrics) : nullptr;
}

void UINavigationBar::setBackgroundImage(std::shared_ptr<UIImage> image, UIBarMetrics metrics) {
    backgrounds_[metrics] = std::move(image);
    refreshLook();
}

std::shared_ptr<UIImage> UINavigationBar::shadowImage() const {
    // Three states matter: never set falls back to the proxy, set to null means no line at all,
    // and set to an image shows that image.
    if (shadowImage_) return *shadowImage_;
    auto* proxy = fallbackFor(this);
    return proxy ? proxy->shadowImage() : nullptr;
}

bool UINavigationBar::hasShadowImage() const {
    auto* proxy = fallbackFor(this);
    return shadowImage_.has_value() || (proxy && proxy->hasShadowImage());
}

void UINavigationBar::setShadowImage(std::shared_ptr<UIImage> image) {
    shadowImage_ = std::move(image);
    refreshLook();
}

TextAttributes UINavigationBar::titleTextAttributes() const {
    return PF_BAR_FALLBACK(titleAttributes_).value_or(TextAttributes{});
}

void UINavigationBar::setTitleTextAttributes(TextAttributes attributes) {
    titleAttributes_ = std::move(attributes);
    refreshLook();
}

UIColor UINavigationBar::itemTintColor() const {
    return PF_BAR_FALLBACK(itemTint_).value_or(UIColor::systemTintColor());
}

void UINavigationBar::setItemTintColor(std::optional<UIColor> c) {
    itemTint_ = std::move(c);
    // The tint is handed to the item views when they are made, so they are made anew; refreshLook
    // alone would leave them in the old colour.
    rebuild();
}

#undef PF_BAR_FALLBACK

void UINavigationBar::refreshLook() {
    auto image = backgroundImageForBarMetrics(UIBarMetrics::Default);
    background_->setImage(image);
    // A background image replaces the bar tint altogether. Without one, a tint is used as it is,
    // and the 0.82 alpha applies just to the default grey.
    if (image) background_->setBackgroundColor(std::nullopt);
    else
        background_->setBackgroundColor(
            barTintColor().value_or(UIColor::rgb255(247, 247, 247, isTranslucent() ? 0.82 : 1)));
    if (hasShadowImage()) {
        hairline_->setImage(shadowImage());
        hairline_->setBackgroundColor(std::nullopt);
    } else {
        hairline_->setImage(nullptr);
        hairline_->setBackgroundColor(UIColor::colorWithWhite(0, 0.3));
    }
    if (titleLabel_) {
        TextAttributes a = titleTextAttributes();
        titleLabel_->setFont(a.font.value_or(UIFont::boldSystemFontOfSize(17)));
        titleLabel_->setTextColor(a.foregroundColor.value_or(UIColor::blackColor()));
    }
}

// ---- items ----

void UINavigationBar::setItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool) {
    // The old items are released before the new ones are claimed. In the other order, an item in
    // both lists would end up without a bar.
    for (auto& item : items_)
        if (item->bar() == this) item->setBar(nullptr);
    items_ = std::move(items);
    for (auto& item : items_) item->setBar(this);
    rebuild();
}

std::shared_ptr<UINavigationItem> UINavigationBar::backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void UINavigationBar::itemDidChange(const UINavigationItem& item) {
    // The item below the top matters too, since its title can be on the back button. Changes
    // deeper in the stack show nowhere and are ignored.
    if (!items_.empty() &&
        (items_.back().get() == &item || (items_.size() > 1 && items_[items_.size() - 2].get() == &item)))
        rebuild();
}

std::vector<std::shared_ptr<UIView>> UINavigationBar::itemViews() const {
    // The back button needs no separate entry, because rebuild puts it among the left views.
    std::vector<std::shared_ptr<UIView>> out(leftViews_);
    if (titleView_) out.push_back(titleView_);
    if (titleLabel_) out.push_back(titleLabel_);
    out.insert(out.end(), rightViews_.begin(), rightViews_.end());
    return out;
}

std::shared_ptr<UIView> UINavigationBar::viewForItem(const std::shared_ptr<UIBarButtonItem>& item) {
    return barButtonItemView(item, itemTintColor());
}

void UINavigationBar::rebuild() {
    auto drop = [](std::shared_ptr<UIView> v) {
        if (v) v->removeFromSuperview();
    };
    // Views are detached, not destroyed: a caller that took itemViews() beforehand, as the
    // navigation controller does for its fade, can add them back.
    drop(backButton_), drop(titleLabel_), drop(titleView_);
    for (auto& v : leftViews_) drop(v);
    for (auto& v : rightViews_) drop(v);
    backButton_.reset(), titleLabel_.reset(), titleView_.reset();
    leftViews_.clear(), rightViews_.clear();

    auto top = topItem();
    if (!top) return;
    // Left items take the back button's place, even when there is a screen to go back to.
    if (!top->leftBarButtonItems().empty()) {
        for (auto& item : top->leftBarButtonItems()) leftViews_.push_back(viewForItem(item));
    } else if (items_.size() > 1 && !top->hidesBackButton()) {
        auto back = backItem();
        // The text comes from the item below: with Home under Detail, the button reads "Home". A
        // back item's title goes first, and if the chosen title is empty the fixed word is used.
        std::string title = back->backBarButtonItem() ? back->backBarButtonItem()->title() : back->title();
        backButton_ = UIButton::buttonWithType(UIButtonType::System);
        backButton_->setTitle(title.empty() ? "返回" : title, UIControlStateNormal);
        backButton_->setTitleColor(itemTintColor(), UIControlStateNormal);
        backButton_->setAccessibilityIdentifier("navigation.back");
        // The bar owns the button and the button its handler, so a strong pointer here would keep
        // the bar alive for good.
        std::weak_ptr<UINavigationBar> weakBar = self<UINavigationBar>();
        backButton_->addTarget(
            nullptr, "popViewControllerAnimated:",
            [weakBar](const auto&) {
                auto bar = weakBar.lock();
                if (bar && bar->owner_) bar->owner_->popViewControllerAnimated(true);
            },
            UIControlEventTouchUpInside);
        // layoutSubviews takes item sizes from their frames as it finds them, so the button needs
        // its size now.
        backButton_->sizeToFit();
        leftViews_.push_back(backButton_);
    }
    for (auto& item : top->rightBarButtonItems()) rightViews_.push_back(viewForItem(item));
    if (top->titleView()) {
        titleView_ = top->titleView();
    } else if (!top->title().empty()) {
        titleLabel_ = std::make_shared<UILabel>();
        titleLabel_->setText(top->title());
        titleLabel_->setTextAlignment(NSTextAlignment::Center);
    }
    for (auto& v : leftViews_) addSubview(v);
    if (titleView_) addSubview(titleView_);
    if (titleLabel_) addSubview(titleLabel_);
    for (auto& v : rightViews_) addSubview(v);
    // Runs after the label exists, because refreshLook gives it the font that layoutSubviews then
    // measures with.
    refreshLook();
    setNeedsLayout();
}

void UINavigationBar::layoutSubviews() {
    refreshLook();
    CGFloat W = bounds().size.width, H = bounds().size.height;
    // The background starts above the bar to cover the status bar's strip. The hairline lies in
    // the background's coordinates, so H + kStatusBarHeight there is the bar's bottom edge.
    background_->setFrame(CGRectMake(0, -kStatusBarHeight, W, H + kStatusBarHeight));
    hairline_->setFrame(CGRectMake(0, H + kStatusBarHeight, W, 0.5));
    CGFloat x = 8;
    for (auto& v : leftViews_) {
        CGSize s = v->frame().size;
        v->setFrame(CGRectMake(x, (H - s.height) / 2, s.width, s.height));
        x += s.width + 8;
    }
    CGFloat right = W - 8;
    // Right items are placed from the edge inwards, so the first one is outermost. Afterwards
    // right is 8 points short of the innermost, as x is 8 past the last left view.
    for (auto& v : rightViews_) {
        CGSize s = v->frame().size;
        right -= s.width;
        v->setFrame(CGRectMake(right, (H - s.height) / 2, s.width, s.height));
        right -= 8;
    }
    if (titleLabel_) {
        // Centred on the bar while it fits between the items there; a
        // longer title moves aside into the room between them, and only a
        // title longer than that room is cut.
        CGSize s = titleLabel_->sizeThatFits(CGSizeZero);
        s.width = std::min(s.width, std::max<CGFloat>(0, right - x));
        // With W 320, x 100, right 300 and a title 180 wide, the centred left of 70 is raised to
        // 100. The inner max keeps the upper limit from falling below x when there is no room, as
        // clamp requires.
        CGFloat left = std::clamp((W - s.width) / 2, x, std::max(x, right - s.width));
        titleLabel_->setFrame(CGRectMake(left, (H - s.height) / 2, s.width, s.height));
    }
    if (titleView_) {
        // A custom title view keeps its own size and the bar's centre, whatever the items beside
        // it take.
        CGSize s = titleView_->frame().size;
        titleView_->setFrame(CGRectMake((W - s.width) / 2, (H - s.height) / 2, s.width, s.height));
    }
}

void UINavigationBar::inspect(Dict& node) const {
    UIView::inspect(node);
    if (auto c = barTintColor()) node.set("barTintColor", c->description());
    if (auto img = backgroundImageForBarMetrics(UIBarMetrics::Default))
        node.set("backgroundImage", imageReference(img));
    node.set("translucent", isTranslucent());
    if (auto top = topItem()) node.set("title", top->title());
}

}  // namespace pf
