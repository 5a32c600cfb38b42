// The edit menu: shown over a target rectangle of a view, it offers the
// standard commands that the first responder says it can perform
// (canPerformAction). A person's choice sends the command's selector
// ("copy:") to the first responder with the menu as sender.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/ui/Geometry.h"

namespace pf {

class UIView;

class UIMenuController : public NSObject {
    PF_CLASS(UIMenuController, NSObject)
public:
    static std::shared_ptr<UIMenuController> sharedMenuController();

    // The rectangle, in the view's coordinates, the menu points at.
    void setTargetRect(const CGRect& rect, const std::shared_ptr<UIView>& view);
    CGRect targetRect() const { return targetRect_; }
    std::shared_ptr<UIView> targetView() const { return targetView_.lock(); }
    // Showing asks the first responder which commands it offers; with none,
    // no menu shows.
    void setMenuVisible(bool visible, bool animated);
    bool isMenuVisible() const { return visible_; }
    // The selectors of the commands on the menu, in the standard order.
    const std::vector<std::string>& visibleActions() const { return actions_; }
    // A person's choice of a command on the visible menu; the menu closes.
    bool chooseAction(const std::string& selector);

private:
    // Closes the menu and forgets its target; the menu's reset
    // (SharedState).
    void reset();

    CGRect targetRect_;
    std::weak_ptr<UIView> targetView_;
    bool visible_ = false;
    std::vector<std::string> actions_;
};

}  // namespace pf
