/*
 * Draws and runs a pull-to-refresh header. Offset changes reach observeContentOffset through the
 * watcher: a drag only redraws the clock and disc, and letting go past the trigger calls
 * startRefresh. That moves the content down, starts the spinning timer and tells the delegate,
 * whose owner later calls finishRefresh to play the closing animations and end in setToOriginal.
 * isRefresh_ is the shared state that keeps one pull from starting several refreshes and keeps the
 * rest pose away while one runs.
 */
#include "widgets/RefreshView.h"

#include <cmath>

#include "core/AllMethod.h"
#include "core/Look.h"
#include "platform/foundation/RunLoop.h"

using namespace pf;

namespace qv {

namespace {
// Past the trigger the drawing is held at this one value, so clock and disc stop moving however
// far the pull goes.
constexpr double kShownPastTrigger = 0.96;
constexpr double kTick = 1.0 / 30;
}  // namespace

// Watches the scroll view's content offset for the header, which owns it.
class RefreshView::OffsetWatcher : public ScrollObserver {
public:
    explicit OffsetWatcher(RefreshView* owner) : owner_(owner) {}
    void scrollViewDidChangeContentOffset(UIScrollView& sv) override { owner_->observeContentOffset(sv); }

private:
    // A plain pointer, valid only while the header lives; free() ends the watching before the
    // header goes.
    RefreshView* owner_;
};

std::shared_ptr<RefreshView> RefreshView::refreshViewWithFrame(const CGRect& frame,
                                                               const std::shared_ptr<UIScrollView>& scrollView) {
    auto view = std::make_shared<RefreshView>(frame, WithScrollView{});
    view->setScrollView(scrollView);
    // The clock at the middle of the screen; the header at the left edge.
    view->clockView_->setCenter({screenWidth() / 2, frame.size.height / 2});
    // setScrollView has just centred the header on the scroll view's parent, so the frame is read
    // again and only its x is replaced.
    CGRect f = view->frame();
    view->setFrame(CGRectMake(0, f.origin.y, f.size.width, f.size.height));
    return view;
}

RefreshView::RefreshView(const CGRect& frame, WithScrollView)
    : UIView(frame), watcher_(std::make_shared<OffsetWatcher>(this)) {
    build(true);
}

RefreshView::RefreshView(const CGRect& frame) : UIView(frame), watcher_(std::make_shared<OffsetWatcher>(this)) {
    build(false);
    clockBackView_->setCenter({screenWidth() / 2, frame.size.height / 2});
}

RefreshView::~RefreshView() {
    if (timerClock_) timerClock_->invalidate();
}

void RefreshView::build(bool withScrollView) {
    CGSize size = frame().size;
    clockView_ = std::make_shared<AnalogClockView>(CGRectMake((size.width - 25) / 2, (size.height - 25) / 2, 25, 25));
    // With touch and running time switched off, the clock shows just what setClock gives it.
    clockView_->setTimeViaTouch = false;
    clockView_->enableGraduations = false;
    clockView_->realTime = false;
    clockView_->currentTime = false;
    clockView_->faceBackgroundColor = appGreen();
    clockView_->faceBackgroundAlpha = 1;
    clockView_->enableShadows = true;
    clockView_->borderColor = UIColor::whiteColor();
    clockView_->borderWidth = 2;
    for (auto* hand : {&clockView_->hourHand, &clockView_->minuteHand}) {
        hand->color = UIColor::whiteColor();
        hand->width = 1;
        hand->offsideLength = 0;
    }
    clockView_->hourHand.length = withScrollView ? 5 : 10;
    clockView_->minuteHand.length = withScrollView ? 8 : 15;
    clockView_->secondHand.alpha = 0;
    clockView_->setUserInteractionEnabled(false);
    addSubview(clockView_);

    clockBackView_ = std::make_shared<UIView>(CGRectMake(0, 0, 18, 18));
    clockBackView_->setCenter(clockView_->center());
    clockBackView_->setBackgroundColor(appGreen());
    // Half of 18, which makes the square a round disc. It is added after the clock and would cover
    // it, hence the reordering below.
    clockBackView_->layer()->cornerRadius = 9;
    addSubview(clockBackView_);
    bringSubviewToFront(clockView_);

    CGFloat x = clockView_->frame().size.width + 5;
    labTip_ = std::make_shared<UILabel>(CGRectMake(x, 0, size.width - x, size.height));
    labTip_->setBackgroundColor(UIColor::clearColor());
    labTip_->setFont(UIFont::systemFontOfSize(16));
    labTip_->setTextAlignment(NSTextAlignment::Center);
    labTip_->setTextColor(UIColor::whiteColor());
    labTip_->setHidden(true);  // an owner that wants the tips shows it
    addSubview(labTip_);
}

double RefreshView::topEdge() const {
    // Under the status and navigation bars when the owner asks for it.
    return shouldAddHead_ ? AllMethod::getHeaderEdge() : 0;
}

void RefreshView::setScrollView(const std::shared_ptr<UIScrollView>& scrollView) {
    // The old scroll view is left first, so that one header never listens to two. Passing null
    // just detaches.
    if (auto old = scrView_.lock()) old->removeScrollObserver(watcher_.get());
    scrView_ = scrollView;
    if (!scrollView) return;
    scrollView->addScrollObserver(watcher_);
    isRefresh_ = false;
    UIView* host = scrollView->superviewPointer();
    // The scroll view should already be in its parent here; without one the header is centred on x
    // 0.
    setCenter({host ? host->frame().size.width / 2 : 0, center().y});
    // Index 0 puts the header behind the scroll view's other content. Because the header hands
    // itself over as a shared pointer, this cannot run from its constructor.
    scrollView->insertSubviewAtIndex(self<RefreshView>(), 0);
}

void RefreshView::free() {
    if (auto sv = scrView_.lock()) sv->removeScrollObserver(watcher_.get());
}

void RefreshView::setClock(int minute, bool animated) {
    // The hour stays at 11 and only the minute hand tells the state. Minute 60, straight up, is
    // the rest position.
    clockView_->hours = 11;
    clockView_->minutes = minute;
    clockView_->updateTimeAnimated(animated);
}

// The clock winds and the disc swells with the pull, up to the trigger.
void RefreshView::showPull(double ratio, double windUp) {
    double shown = ratio >= kTrigger ? kShownPastTrigger : ratio;
    // A pull of 34 points is a ratio of 0.5: with a windUp of 0.05 the clock shows minute 33 and
    // the disc grows to 1.25. From the trigger on it shows minute 60 and 1.48.
    setClock(static_cast<int>((shown + windUp) * 60), false);
    double scale = shown * 0.5 + 1;
    clockBackView_->setTransform(CGAffineTransformMakeScale(scale, scale));
}

void RefreshView::observeContentOffset(UIScrollView& sv) {
    double y = sv.contentOffset().y;
    // A fully transparent header takes no part, and neither does content scrolled up past offset
    // 0.
    if (alpha() == 0 || y > 0) return;
    auto keep = self<RefreshView>();
    double edge = topEdge();
    // With an edge of 64, an offset of -132 gives 68 / 68 = 1. Offset 0 gives 64 / 68, about 0.94,
    // just under the trigger; a slightly larger edge would make content resting at 0 start a
    // refresh.
    double ratio = std::fabs(edge + y) / kPullDistance;
    if (sv.isDragging()) {
        if (edge + y >= 0) {
            isRefresh_ = false;
            return;
        }
        setHidden(false);
        labTip_->setText(ratio >= kTrigger ? "松开刷新" : "下拉刷新");
        showPull(ratio, 0.05);
        return;
    }
    // The finger is up. Changing the offset inside startRefresh can bring control back here, and
    // isRefresh_, set there first, stops a second start.
    if (ratio >= kTrigger && !isRefresh_) return startRefresh(0.2);
    // While refreshing, the spinning clock must not be put back to rest by the lines below.
    if (isRefresh_) return;
    labTip_->setText("");
    isRefresh_ = false;
    setClock(60, true);
    clockBackView_->setTransform(CGAffineTransformIdentity);
}

void RefreshView::scrollViewDidScroll(UIScrollView& sv) {
    double y = sv.contentOffset().y;
    if (y >= 0) {
        isRefresh_ = false;
        return;
    }
    // This path only draws; the refresh itself starts in scrollViewDidEndDragging.
    setHidden(false);
    double ratio = std::fabs(y / kPullDistance);
    labTip_->setText(ratio >= kTrigger ? "松开刷新" : "下拉刷新...");
    showPull(ratio, 0.06);
}

void RefreshView::scrollViewDidEndDragging(UIScrollView& sv, bool) {
    if (std::fabs(sv.contentOffset().y / kPullDistance) >= kTrigger) startRefresh(0.2);
}

// Moves the header into view over `duration`, then refreshing runs.
void RefreshView::startRefresh(double duration) {
    auto keep = self<RefreshView>();
    // Set before the delegate and the scroll view are touched, since both may lead back into this
    // object.
    isRefresh_ = true;
    if (auto d = delegate_.lock()) d->refreshViewWillBeginRefresh(*this);
    auto sv = scrView_.lock();
    // With an edge of 64 the offset becomes -132 and the inset 132, which holds the content below
    // the header until finishRefresh.
    double top = topEdge() + kPullDistance;
    std::weak_ptr<RefreshView> weak = keep;
    UIView::animateWithDuration(
        duration, 0, UIViewAnimationOptionCurveEaseOut,
        [&] {
            // Without a scroll view nothing moves, but the completion still starts the spin and
            // tells the delegate.
            if (!sv) return;
            sv->setContentOffset({0, -top});
            sv->setContentInset({top, 0, 0, 0});
        },
        [weak](bool) {
            auto v = weak.lock();
            if (!v) return;
            v->labTip_->setText("正在刷新");
            // The spin starts before the delegate is told. An owner that calls finishRefresh
            // directly from the callback then finds a timer to stop; the other way round, the
            // timer would start after the finish and keep running.
            v->beginAnimation();
            if (auto d = v->delegate_.lock()) d->refreshViewDidBeginRefresh(*v);
        });
}

void RefreshView::setFirstRefresh() {
    setClock(60, false);
    // Poses the header as after a full pull, since no drag has done it: 1.5 is the scale for a
    // ratio of 1.
    clockBackView_->setTransform(CGAffineTransformMakeScale(1.5, 1.5));
    setHidden(false);
    labTip_->setText("正在刷新");
    startRefresh(0.25);
}

void RefreshView::beginAnimation() {
    // A second timer would double the speed, and the first could no longer be stopped.
    if (timerClock_) return;
    std::weak_ptr<RefreshView> weak = weakSelf<RefreshView>();
    timerClock_ = NSTimer::scheduledTimerWithTimeInterval(kTick, true, [weak](NSTimer&) {
        if (auto v = weak.lock()) v->updateTime();
    });
}

void RefreshView::stopAnimation() {
    if (timerClock_) timerClock_->invalidate();
    // Cleared so that beginAnimation can start a new timer.
    timerClock_.reset();
}

// One minute per tick at 30 ticks a second turns the hand once in two seconds. The count simply
// runs on past 60.
void RefreshView::updateTime() { setClock(clockView_->minutes + 1, false); }

void RefreshView::finishRefresh() {
    auto keep = self<RefreshView>();
    // isRefresh_ stays set until setToOriginal, about 1.25 seconds later: two pulses of 0.25, a
    // delay of 0.3, a slide of 0.25 and a wait of 0.2. Each completion locks the weak pointer
    // again, so the chain ends quietly if the header goes away meanwhile.
    stopAnimation();
    labTip_->setText("刷新完成");
    std::weak_ptr<RefreshView> weak = keep;
    // A short pulse of the clock, then the content slides back.
    UIView::animateWithDuration(
        0.25, [this] { clockView_->setTransform(CGAffineTransformMakeScale(1.3, 1.3)); },
        [weak](bool) {
            auto v = weak.lock();
            if (!v) return;
            UIView::animateWithDuration(
                0.25, [&] { v->clockView_->setTransform(CGAffineTransformIdentity); },
                [weak](bool) {
                    auto v = weak.lock();
                    if (!v) return;
                    UIView::animateWithDuration(
                        0.25, 0.3, UIViewAnimationOptionCurveEaseIn,
                        [&] {
                            // Only the 68 points of the header are given back; the room under the
                            // top bars remains.
                            if (auto sv = v->scrView_.lock()) sv->setContentInset({v->topEdge(), 0, 0, 0});
                        },
                        [weak](bool) {
                            RunLoop::main().after(0.2, [weak] {
                                if (auto v = weak.lock()) v->setToOriginal();
                            });
                        });
                });
        });
}

void RefreshView::setToOriginal() {
    auto keep = self<RefreshView>();
    labTip_->setText("");
    setClock(60, true);
    clockBackView_->setTransform(CGAffineTransformIdentity);
    if (auto d = delegate_.lock()) d->refreshViewDidEndRefresh(*this);
    // Cleared after the delegate call, so isRefresh() still reads true inside
    // refreshViewDidEndRefresh.
    isRefresh_ = false;
}

void RefreshView::setShowColor(const UIColor& colour) {
    labTip_->setTextColor(colour);
    clockBackView_->setBackgroundColor(UIColor::clearColor());
}

}  // namespace qv
