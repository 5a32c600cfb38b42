// A pull-to-refresh header drawn as a small analog clock on a green disc,
// with a tip label beside it. Pulling the scroll view down past its top
// winds the clock and swells the disc; pulled 0.95 of 68 points and let go,
// the header stays in view (the top inset grows by 68), the minute hand
// spins and the delegate hears that refreshing runs. finishRefresh plays a
// short pulse, lets the content slide back and returns to rest.
//
// The header follows the scroll view by watching its content offset; an
// owner may also forward two scroll-view delegate calls, which work
// slightly differently (no top edge, "下拉刷新..." as the pulling tip).
//
// The offsets count from the top edge E: 0, or with shouldAddHead the
// height under the top bars (64 from system version 7 on, else 0).
#pragma once

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIKit.h"

namespace qv {

class RefreshView;

class RefreshViewDelegate {
public:
    virtual ~RefreshViewDelegate() = default;
    // A refresh was triggered; the header is about to move into place.
    virtual void refreshViewWillBeginRefresh(RefreshView& view) {}
    // The header is in place: the owner starts loading.
    virtual void refreshViewDidBeginRefresh(RefreshView& view) {}
    // The header is back at rest.
    virtual void refreshViewDidEndRefresh(RefreshView& view) {}
};

class RefreshView : public pf::UIView, public pf::UIScrollViewDelegate {
    PF_CLASS(RefreshView, pf::UIView)
public:
    static constexpr double kPullDistance = 68;
    static constexpr double kTrigger = 0.95;

    // initWithFrame:andScrollView: builds the header into the scroll view.
    static std::shared_ptr<RefreshView> refreshViewWithFrame(const pf::CGRect& frame,
                                                             const std::shared_ptr<pf::UIScrollView>& scrollView);
    // initWithFrame: a header without a scroll view (longer hands, the disc
    // centred on the screen).
    explicit RefreshView(const pf::CGRect& frame = pf::CGRectZero);
    ~RefreshView() override;

    void setScrollView(const std::shared_ptr<pf::UIScrollView>& scrollView);
    std::shared_ptr<pf::UIScrollView> scrollView() const { return scrView_.lock(); }
    // Stops watching the scroll view; the owner calls it before either goes.
    void free();
    void setFirstRefresh();
    void finishRefresh();
    void setToOriginal();
    void beginAnimation();
    void stopAnimation();
    void updateTime();
    // The tip's text colour; the disc becomes clear.
    void setShowColor(const pf::UIColor& colour);

    std::weak_ptr<RefreshViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<RefreshViewDelegate> d) { delegate_ = std::move(d); }
    bool isRefresh() const { return isRefresh_; }
    void setIsRefresh(bool on) { isRefresh_ = on; }
    bool shouldAddHead() const { return shouldAddHead_; }
    void setShouldAddHead(bool on) { shouldAddHead_ = on; }

    // The watched content offset (the main path).
    void observeContentOffset(pf::UIScrollView& scrollView);
    // The forwarded delegate path.
    void scrollViewDidScroll(pf::UIScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::UIScrollView& scrollView, bool willDecelerate) override;

    // For refreshViewWithFrame only.
    struct WithScrollView {};
    RefreshView(const pf::CGRect& frame, WithScrollView);

private:
    class OffsetWatcher;
    void build(bool withScrollView);
    double topEdge() const;
    void showPull(double ratio, double windUp);
    void startRefresh(double duration);
    void setClock(int minute, bool animated);

    std::weak_ptr<pf::UIScrollView> scrView_;
    std::shared_ptr<OffsetWatcher> watcher_;
    std::shared_ptr<pf::NSTimer> timerClock_;
    bool isRefresh_ = false, shouldAddHead_ = false;
    std::shared_ptr<pf::UILabel> labTip_;
    std::weak_ptr<RefreshViewDelegate> delegate_;
    std::shared_ptr<pf::AnalogClockView> clockView_;
    std::shared_ptr<pf::UIView> clockBackView_;
};

}  // namespace qv
