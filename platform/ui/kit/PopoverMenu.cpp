/*
 * Builds a menu from rows of text or from a given view, opens it over a clear overlay and closes
 * it again. Both constructors end in makeFrame, which styles the box and creates the overlay that
 * showAtPoint later sizes and puts beneath the menu. A tap on a row goes through select to the
 * delegate and leaves the menu open; a tap on the overlay or Escape leads to dismiss.
 */
#include "platform/ui/kit/PopoverMenu.h"

#include <algorithm>

#include "platform/ui/KeyScope.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

namespace pf {

namespace {
// Used both to measure the items and to draw them, so the computed width fits the titles.
const UIFont kFont = UIFont::systemFontOfSize(15);
}

PopoverMenu::PopoverMenu(std::vector<std::string> items) : items_(std::move(items)) {
    CGFloat width = 0;
    // The widest item sets the width of every row: with 80 as the widest, three items make a menu
    // 100 by 120, its rows at y 0, 40 and 80.
    for (const auto& item : items_) width = std::max(width, TextMetrics::widthOfText(item, kFont));
    width += 20;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto b = std::make_shared<UIButton>(CGRect{{0, kRowHeight * static_cast<CGFloat>(i)}, {width, kRowHeight}});
        b->setTitle(items_[i], UIControlStateNormal);
        b->setTitleColor(UIColor::darkGrayColor(), UIControlStateNormal);
        b->titleLabel()->setFont(kFont);
        auto index = static_cast<std::int64_t>(i);
        // The menu owns its buttons, so the handler takes a plain this; an owning pointer would
        // make a cycle.
        b->addTarget(
            nullptr, "itemTapped", [this, index](auto&) { select(index); }, UIControlEventTouchUpInside);
        addSubview(b);
        buttons_.push_back(b);
    }
    makeFrame({width, kRowHeight * static_cast<CGFloat>(items_.size())});
}

// A null view gives an empty menu of zero size.
PopoverMenu::PopoverMenu(std::shared_ptr<UIView> content) : content_(std::move(content)) {
    CGSize size = content_ ? content_->frame().size : CGSize{};
    if (content_) {
        content_->setFrame({{0, 0}, size});
        addSubview(content_);
    }
    makeFrame(size);
}

void PopoverMenu::makeFrame(CGSize size) {
    setBackgroundColor(UIColor::whiteColor());
    layer()->cornerRadius = 4;
    layer()->borderWidth = 0.5;
    layer()->borderColor = UIColor::lightGrayColor();
    layer()->masksToBounds = true;
    setFrame({{0, 0}, size});
    setAccessibilityViewIsModal(true);
    overlay_ = std::make_shared<UIControl>();
    overlay_->setBackgroundColor(UIColor::clearColor());
    overlay_->addTarget(
        nullptr, "dismiss", [this](auto&) { dismiss(); }, UIControlEventTouchUpInside);
}

void PopoverMenu::showAtPoint(CGPoint point, const std::shared_ptr<UIView>& inView) {
    if (!inView) return;
    auto keep = self<PopoverMenu>();
    // The window is preferred so that the overlay catches taps everywhere on it; a view in no
    // window hosts the menu itself.
    std::shared_ptr<UIView> host = inView->window();
    if (!host) host = inView;
    CGPoint at = inView->convertPointToView(point, host.get());
    arrow_ = inView->convertPointToView(point, nullptr);
    overlay_->setFrame(host->bounds());
    // Added before the menu, so the menu lies on top and gets its own taps.
    host->addSubview(overlay_);
    CGSize size = frame().size;
    CGRect hb = host->bounds();
    // Centred on the point but kept 5 from the sides: a menu 100 wide at x 300 in a host 320 wide
    // would start at 250 and is held at 215.
    CGFloat x = std::clamp(at.x - size.width / 2, CGFloat(5), std::max(CGFloat(5), hb.size.width - size.width - 5));
    CGFloat y = at.y + size.height + 5 <= hb.size.height ? at.y + 5 : at.y - size.height - 5;
    setFrame({{x, y}, size});
    host->addSubview(keep);
    shown_ = true;
    std::weak_ptr<PopoverMenu> weak = keep;
    KeyScope::setEscape(keep, [weak] {
        if (auto menu = weak.lock()) menu->dismiss();
    });
    performWithoutAnimation([this] { setAlpha(0); });
    animateScreenChange(kFadeDuration, [this] { setAlpha(1); });
}

void PopoverMenu::dismiss() {
    // A repeated call stops here, so the delegate hears of each showing's end once.
    if (!isShown()) return;
    auto keep = self<PopoverMenu>();
    shown_ = false;
    // The clear layer goes at once: the screen takes no touch while the
    // menu fades anyway, and none is left to it after.
    overlay_->removeFromSuperview();
    animateScreenChange(
        kFadeDuration, [this] { setAlpha(0); },
        [keep](bool) {
            // The menu may have been opened again before the fade finished; then it has to stay in
            // its host.
            if (!keep->shown_) keep->removeFromSuperview();
        });
    if (auto d = delegate_.lock()) d->popoverMenuDidDismiss(*this);
}

void PopoverMenu::select(std::int64_t index) {
    // The delegate may dismiss or release the menu from within this call; this reference keeps it
    // alive until the call returns.
    auto keep = self<PopoverMenu>();
    if (auto d = delegate_.lock()) d->popoverMenuDidSelectItemAtIndex(*this, index);
}

void PopoverMenu::inspect(Dict& node) const {
    UIView::inspect(node);
    Value items = Value::array();
    for (const auto& item : items_) items.addObject(item);
    node.set("items", items);
}

}  // namespace pf
