// What the pull-to-refresh header and the load-more footer share: a state,
// a title per state (shown across the component by a label of its own),
// images per state (for an animated kind), and the
// refreshing action, sent as target-action for ValueChanged (and to an
// optional block) when refreshing begins. The owner ends it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIControl.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScrollView.h"

namespace pf {

class UILabel;

enum class RefreshState { Idle = 1, Pulling = 2, Refreshing = 3, WillRefresh = 4, NoMoreData = 5 };
const char* refreshStateName(RefreshState s);

class RefreshComponent : public UIControl, public ScrollObserver {
    PF_CLASS(RefreshComponent, UIControl)
public:
    explicit RefreshComponent(CGFloat height);

    void setRefreshingTarget(const std::shared_ptr<NSObject>& target, std::string selector, UIAction action = {}) {
        addTarget(target, std::move(selector), std::move(action), UIControlEventValueChanged);
    }
    void setRefreshingTarget(TargetAction ta) { addTarget(std::move(ta), UIControlEventValueChanged); }
    void setRefreshingBlock(std::function<void()> block) { block_ = std::move(block); }

    RefreshState state() const { return state_; }
    bool isRefreshing() const { return state_ == RefreshState::Refreshing; }
    virtual void beginRefreshing() = 0;
    virtual void endRefreshing() = 0;

    void setTitle(std::string title, RefreshState state) {
        titles_[state] = std::move(title);
        showTitle();
    }
    std::string titleForState(RefreshState state) const;
    void setImages(std::vector<std::shared_ptr<UIImage>> images, RefreshState state) {
        images_[state] = std::move(images);
    }
    std::vector<std::shared_ptr<UIImage>> imagesForState(RefreshState state) const;
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }

protected:
    void inspect(Dict& node) const override;

    UIScrollView* scrollView() const { return dynamic_cast<UIScrollView*>(superviewPointer()); }
    void setState(RefreshState s) {
        state_ = s;
        stateDidChange();
        showTitle();
    }
    // A kind that shows its state itself follows it here.
    virtual void stateDidChange() {}
    // The title the label shows in the state (a kind may show none).
    virtual std::string shownTitle() const { return titleForState(state_); }
    void showTitle();
    // Sends the refreshing action and block.
    void fireRefreshing();
    CGFloat height_;

private:
    RefreshState state_ = RefreshState::Idle;
    std::shared_ptr<UILabel> titleLabel_;
    std::function<void()> block_;
    std::map<RefreshState, std::string> titles_;
    std::map<RefreshState, std::vector<std::shared_ptr<UIImage>>> images_;
};

}  // namespace pf
