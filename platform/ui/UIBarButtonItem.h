// A bar button item: a title, an image, a system kind or a custom view,
// with one target-action that a tap on it sends (sender: the item). An
// item with a custom view (a button made by the screen) leaves taps to that
// view.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/ui/TargetAction.h"
#include "platform/ui/TextAttributes.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIView.h"

namespace pf {

enum class UIBarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };
// The numbers count up from Done, so Add is 4 and Redo is 22. A kind put in the middle would shift
// those after it.
enum class UIBarButtonSystemItem {
    Done = 0,
    Cancel,
    Edit,
    Save,
    Add,
    FlexibleSpace,
    FixedSpace,
    Compose,
    Reply,
    Action,
    Organize,
    Bookmarks,
    Search,
    Refresh,
    Stop,
    Camera,
    Trash,
    Play,
    Pause,
    Rewind,
    FastForward,
    Undo,
    Redo
};

// Mostly a holder of values: the setters store what they are given and tell nobody, so whoever
// shows the item reads it again through the getters. Behaviour lies only in setTarget and
// performAction.
class UIBarButtonItem : public NSObject {
    PF_CLASS(UIBarButtonItem, NSObject)
public:
    UIBarButtonItem(std::string title, UIBarButtonItemStyle style, const std::shared_ptr<NSObject>& target,
                    std::string selector, UIAction action = {});
    UIBarButtonItem(std::shared_ptr<UIImage> image, UIBarButtonItemStyle style, const std::shared_ptr<NSObject>& target,
                    std::string selector, UIAction action = {});
    UIBarButtonItem(UIBarButtonSystemItem item, const std::shared_ptr<NSObject>& target, std::string selector,
                    UIAction action = {});
    // This and the next two unpack a TargetAction and delegate to the longer constructors, so the
    // target is set up in one place. Moving the selector and action out is fine because ta is this
    // constructor's own copy.
    UIBarButtonItem(std::string title, UIBarButtonItemStyle style, TargetAction ta)
        : UIBarButtonItem(std::move(title), style, ta.target, std::move(ta.selector), std::move(ta.action)) {}
    UIBarButtonItem(std::shared_ptr<UIImage> image, UIBarButtonItemStyle style, TargetAction ta)
        : UIBarButtonItem(std::move(image), style, ta.target, std::move(ta.selector), std::move(ta.action)) {}
    UIBarButtonItem(UIBarButtonSystemItem item, TargetAction ta)
        : UIBarButtonItem(item, ta.target, std::move(ta.selector), std::move(ta.action)) {}
    // Sets no target, so performAction has nothing to send unless setTarget is called later.
    explicit UIBarButtonItem(std::shared_ptr<UIView> customView);

    const std::string& title() const { return title_; }
    // On an item made from a system kind this replaces the built-in title, while systemItem()
    // still reports the kind.
    void setTitle(std::string t) { title_ = std::move(t); }
    const std::shared_ptr<UIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> i) { image_ = std::move(i); }
    UIBarButtonItemStyle style() const { return style_; }
    void setStyle(UIBarButtonItemStyle s) { style_ = s; }
    std::optional<UIBarButtonSystemItem> systemItem() const { return systemItem_; }
    const std::shared_ptr<UIView>& customView() const { return customView_; }
    // Leaves the title, image and target as they were, so an item can hold a custom view beside
    // them.
    void setCustomView(std::shared_ptr<UIView> v) { customView_ = std::move(v); }
    bool isEnabled() const { return enabled_; }
    // Checked by performAction at the time of the tap; the target is kept, so enabling the item
    // again needs no new setTarget.
    void setEnabled(bool on) { enabled_ = on; }
    const std::optional<UIColor>& tintColor() const { return tint_; }
    void setTintColor(std::optional<UIColor> c) { tint_ = std::move(c); }
    CGFloat width() const { return width_; }
    void setWidth(CGFloat w) { width_ = w; }
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t t) { tag_ = t; }
    void setTitleTextAttributes(TextAttributes a) { titleAttributes_ = std::move(a); }
    const TextAttributes& titleTextAttributes() const { return titleAttributes_; }

    // Replaces the earlier target and action together. An action alone is enough, with a null
    // target; a selector alone isn't, and leaves the list empty.
    void setTarget(const std::shared_ptr<NSObject>& target, std::string selector, UIAction action = {});
    void setTarget(TargetAction ta) { setTarget(ta.target, std::move(ta.selector), std::move(ta.action)); }
    // Read-only, so that changes go through setTarget and the list never holds more than one
    // entry.
    const TargetActionList& targets() const { return targets_; }
    // What a tap on the item does: sends its action.
    void performAction();

private:
    std::string title_;
    std::shared_ptr<UIImage> image_;
    // The system-kind and custom-view constructors take no style, so their items start as Plain,
    // even for the Done kind.
    UIBarButtonItemStyle style_ = UIBarButtonItemStyle::Plain;
    // Set only by the system-kind constructor and has no setter; empty for items made any other
    // way.
    std::optional<UIBarButtonSystemItem> systemItem_;
    std::shared_ptr<UIView> customView_;
    bool enabled_ = true;
    // Empty means that no tint was set on the item itself.
    std::optional<UIColor> tint_;
    CGFloat width_ = 0;
    std::int64_t tag_ = 0;
    TextAttributes titleAttributes_;
    // Holds no entry or one, since setTarget starts a new list each time.
    TargetActionList targets_;
};

}  // namespace pf
