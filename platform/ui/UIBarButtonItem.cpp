/*
 * Fills a bar button item from a title, an image, a system kind or a custom view, and sends its
 * action on a tap. The first three constructors go through setTarget, which keeps at most one
 * target-action in targets_; performAction sends that one while the item is enabled.
 */
#include "platform/ui/UIBarButtonItem.h"

namespace pf {

namespace {
// Kinds without a case of their own get an empty title, so callers have to tell them apart by
// systemItem().
const char* systemTitle(UIBarButtonSystemItem item) {
    switch (item) {
        case UIBarButtonSystemItem::Done:
            return "完成";
        case UIBarButtonSystemItem::Cancel:
            return "取消";
        case UIBarButtonSystemItem::Edit:
            return "编辑";
        case UIBarButtonSystemItem::Save:
            return "存储";
        case UIBarButtonSystemItem::Add:
            return "+";
        case UIBarButtonSystemItem::Undo:
            return "撤销";
        case UIBarButtonSystemItem::Redo:
            return "重做";
        default:
            return "";
    }
}
}  // namespace

UIBarButtonItem::UIBarButtonItem(std::string title, UIBarButtonItemStyle style, const std::shared_ptr<NSObject>& target,
                                 std::string selector, UIAction action)
    : title_(std::move(title)), style_(style) {
    setTarget(target, std::move(selector), std::move(action));
}

UIBarButtonItem::UIBarButtonItem(std::shared_ptr<UIImage> image, UIBarButtonItemStyle style,
                                 const std::shared_ptr<NSObject>& target, std::string selector, UIAction action)
    : image_(std::move(image)), style_(style) {
    setTarget(target, std::move(selector), std::move(action));
}

UIBarButtonItem::UIBarButtonItem(UIBarButtonSystemItem item, const std::shared_ptr<NSObject>& target,
                                 std::string selector, UIAction action)
    : title_(systemTitle(item)), systemItem_(item) {
    setTarget(target, std::move(selector), std::move(action));
}

UIBarButtonItem::UIBarButtonItem(std::shared_ptr<UIView> customView) : customView_(std::move(customView)) {}

void UIBarButtonItem::setTarget(const std::shared_ptr<NSObject>& target, std::string selector, UIAction action) {
    // Starts from an empty list so that a new target replaces the old one. Passing neither target
    // nor action clears it.
    targets_ = TargetActionList();
    if (target || action) targets_.add(target, std::move(selector), std::move(action), 1);
}

void UIBarButtonItem::performAction() {
    // The event number 1 must match the one given to add in setTarget.
    if (enabled_) targets_.send(self<NSObject>(), 1);
}

}  // namespace pf
