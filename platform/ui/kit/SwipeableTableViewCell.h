// A table cell with right utility buttons: a swipe to the left moves the
// content aside and shows the buttons at the right edge, a swipe to the
// right (or a tap on a button) hides them again; a tap on a button tells
// the delegate its index. The delegate is not retained.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UIButton.h"
#include "platform/ui/UITableViewCell.h"

namespace pf {

class SwipeableTableViewCell;

class SwipeableTableViewCellDelegate {
public:
    virtual ~SwipeableTableViewCellDelegate() = default;
    virtual void swipeableTableViewCellDidTriggerRightUtilityButtonWithIndex(SwipeableTableViewCell& cell,
                                                                             std::int64_t index) = 0;
};

class SwipeableTableViewCell : public UITableViewCell {
    PF_CLASS(SwipeableTableViewCell, UITableViewCell)
public:
    using UITableViewCell::UITableViewCell;

    static constexpr CGFloat kButtonWidth = 80;

    // The buttons, laid out from the left of the revealed area.
    void setRightUtilityButtons(std::vector<std::shared_ptr<UIButton>> buttons);
    const std::vector<std::shared_ptr<UIButton>>& rightUtilityButtons() const { return buttons_; }
    void setDelegate(std::weak_ptr<SwipeableTableViewCellDelegate> d) { delegate_ = std::move(d); }

    bool isShowingRightButtons() const { return showing_; }
    void showRightUtilityButtons(bool animated);
    void hideUtilityButtons(bool animated);

    void layoutSubviews() override;

private:
    std::vector<std::shared_ptr<UIButton>> buttons_;
    std::shared_ptr<UIView> buttonArea_;
    std::weak_ptr<SwipeableTableViewCellDelegate> delegate_;
    bool showing_ = false, gestures_ = false;
};

// An icon button on a coloured ground for the utility buttons, with the
// name a screen reader speaks for it.
std::shared_ptr<UIButton> utilityButton(const UIColor& colour, const std::shared_ptr<UIImage>& icon,
                                        const std::string& name);

}  // namespace pf
