#include "platform/sim/SimInput.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIPinchGestureRecognizer.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIWebView.h"
#include "platform/ui/WheelColumn.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "platform/ui/kit/RefreshHeader.h"

namespace pf {

namespace {

bool finite(const Value& v) { return v.isNumber() && std::isfinite(v.doubleValue()); }

// A drag mostly sideways is a swipe where a view under the point
// recognises one (a table row showing its buttons), as on the phone; the
// wheel never swipes. dx > 0: the finger moved to the left.
bool swipeAt(CGPoint p, CGFloat dx, CGFloat dy) {
    constexpr CGFloat kShortest = 20;
    if (std::abs(dx) < kShortest || std::abs(dx) < 2 * std::abs(dy)) return false;
    return UIEvents::swipeAt(p,
                             dx > 0 ? UISwipeGestureRecognizerDirectionLeft : UISwipeGestureRecognizerDirectionRight);
}

// A wheel turn on a paging view is a flick: the finger lifts while the
// content moves, short of the next page in the turn's direction (or of the
// last page), and the content settles onto that page, so the delegate hears
// the deceleration as after a person's flick.
CGPoint wheelOnPages(const UIScrollView& sv, CGPoint from, CGPoint to) {
    CGSize page = sv.bounds().size;
    CGPoint min = sv.minimumContentOffset(), max = sv.maximumContentOffset();
    auto axis = [](CGFloat o, CGFloat t, CGFloat size, CGFloat lo, CGFloat hi) {
        if (t == o || size <= 0) return t;
        CGFloat target = t > o ? std::floor(o / size + 1) * size : std::ceil(o / size - 1) * size;
        target = std::clamp(target, lo, hi);
        // Lifted a quarter page short; rounding takes it onto the page.
        return target > o ? std::max(o, target - size / 4) : std::min(o, target + size / 4);
    };
    return {axis(from.x, to.x, page.width, min.x, max.x), axis(from.y, to.y, page.height, min.y, max.y)};
}

// Whether the view follows gestures of the kind (an edge pan is the
// navigation's, not the view's).
template <class R>
bool follows(const UIView& v) {
    return std::any_of(v.gestureRecognizers().begin(), v.gestureRecognizers().end(), [](const auto& r) {
        return r->isEnabled() && dynamic_cast<const R*>(r.get()) &&
               !r->isKindOfClass("UIScreenEdgePanGestureRecognizer");
    });
}

// The zoom of a wheel turn on a view that follows a pinch: a pinch on a
// trackpad comes as the wheel with ctrl, in finer steps than a mouse's
// notches. Down zooms out, up zooms in.
CGFloat wheelScale(CGFloat dy, bool pinch) { return std::exp(-dy / (pinch ? 100.0 : 500.0)); }

// The wheel or a drag at the point: the innermost view under it that takes
// it. A view that follows a pan takes a drag, one that follows a pinch the
// wheel; a scroll view that can move along the delta scrolls (a picker's
// wheel at its end keeps the turn: it stops there). A pinch on a trackpad
// reaches only a view that follows pinches.
bool scrollAt(CGPoint p, CGFloat dx, CGFloat dy, bool drag, bool pinch) {
    UIEvents::settle();
    if (drag && swipeAt(p, dx, dy)) return true;
    for (auto v = UIEvents::hitView(p); v; v = v->superview()) {
        if (drag && follows<UIPanGestureRecognizer>(*v) && UIEvents::panAt(p, {{-dx, -dy}})) return true;
        if (!drag && dy != 0 && follows<UIPinchGestureRecognizer>(*v) &&
            UIEvents::pinchAt(p, {1, wheelScale(dy, pinch)}))
            return true;
        auto sv = std::dynamic_pointer_cast<UIScrollView>(v);
        if (pinch || !sv || !sv->isScrollEnabled()) continue;
        CGPoint o = sv->contentOffset(), min = sv->minimumContentOffset(), max = sv->maximumContentOffset();
        CGPoint to{std::clamp(o.x + dx, min.x, max.x), std::clamp(o.y + dy, min.y, max.y)};
        // A drag down at the top pulls past it, where a refresh header waits.
        bool pull = drag && dy < 0 && o.y <= min.y && sv->refreshHeader();
        if (to.x == o.x && to.y == o.y && !pull) {
            if (dy != 0 && std::dynamic_pointer_cast<WheelColumn>(sv)) return true;
            continue;
        }
        if (pull) return UIEvents::pullToRefresh(sv);
        if (!drag && sv->isPagingEnabled()) return UIEvents::scroll(sv, wheelOnPages(*sv, o, to));
        return UIEvents::scroll(sv, to);
    }
    return false;
}

// A drag that no control holds, as the finger moves: a view that follows a
// pan takes it there and then, where a drag would reach it (before any
// scroll view around it), and follows each move; anything else hears the
// drag once, when the finger lifts.
bool dragMoveAt(CGPoint p, CGFloat dx, CGFloat dy) {
    if (!UIEvents::isPanning()) {
        UIEvents::settle();
        bool pans = false;
        for (auto v = UIEvents::hitView(p); v && !pans; v = v->superview()) {
            if (follows<UIPanGestureRecognizer>(*v)) pans = true;
            else if (auto sv = std::dynamic_pointer_cast<UIScrollView>(v); sv && sv->isScrollEnabled()) return false;
        }
        if (!pans || !UIEvents::beginPanAt(p)) return false;
    }
    return UIEvents::movePan({-dx, -dy});
}

std::shared_ptr<UIView> viewOnScreen(const Value& id) {
    UIEvents::settle();
    auto v = Inspector::viewWithIdentifier(id.str());
    if (!v) logLine("simulator: no view " + id.str() + " on screen");
    return v;
}

}  // namespace

bool SimInput::apply(const Value& event) {
    const std::string& type = event["type"].str();
    CGPoint at{event["x"].doubleValue(), event["y"].doubleValue()};
    bool hasPoint = finite(event["x"]) && finite(event["y"]);

    // The finger on a control, followed as it goes down and moves; its
    // lift comes as the tap, long press or drag the page saw.
    // A pan the page lost the lift of ends where it was.
    if (UIEvents::isPanning() && type != "dragMove" && !(type == "scroll" && event["drag"].boolValue()))
        UIEvents::endPan(UIEvents::panTranslation());
    if (type == "touchDown") return hasPoint && UIEvents::touchDownAt(at);
    if (type == "dragMove") {
        if (!hasPoint || !finite(event["dx"]) || !finite(event["dy"])) return false;
        return dragMoveAt(at, event["dx"].doubleValue(), event["dy"].doubleValue());
    }
    if (type == "touchMove") return hasPoint && UIEvents::dragTouchAt(at);
    if (type == "touchCancel") return UIEvents::cancelTouch();
    if (type == "tap") {
        if (!hasPoint) return false;
        return UIEvents::isTouchHeld() ? UIEvents::touchUpAt(at) : UIEvents::tapAt(at);
    }
    if (type == "longPress") {
        if (!hasPoint) return false;
        UIEvents::settle();
        auto v = UIEvents::hitView(at);
        bool held = UIEvents::isTouchHeld();
        // A long press recogniser there takes a held finger from its
        // control, as on the phone.
        if (v && UIEvents::longPress(v)) {
            if (held) UIEvents::cancelTouch();
            return true;
        }
        if (held) return UIEvents::touchUpAt(at);
        // Nothing there takes a long press: a finger held and lifted in
        // place is a tap, as a button's or a row's touch-up is on the phone
        // (and a page that runs behind its events reads a click as held).
        return UIEvents::tapAt(at);
    }
    if (type == "scroll") {
        if (!hasPoint || !finite(event["dx"]) || !finite(event["dy"])) return false;
        CGFloat dx = event["dx"].doubleValue(), dy = event["dy"].doubleValue();
        bool drag = event["drag"].boolValue();
        // The lift of a pan followed as the finger moved.
        if (drag && UIEvents::isPanning()) return UIEvents::endPan({-dx, -dy});
        // A finger still on a control moves to where the drag ended and
        // lifts there, unless a swipe recogniser takes it, or a scroll view
        // around it that can move (a page that lifted the finger before it
        // heard the control took it sends no moves).
        if (drag && UIEvents::isTouchHeld()) {
            if (swipeAt(at, dx, dy)) return UIEvents::cancelTouch(), true;
            CGPoint end{at.x - dx, at.y - dy};
            if (UIEvents::dragTouchAt(end)) return UIEvents::touchUpAt(end);
        }
        return scrollAt(at, dx, dy, drag, event["pinch"].boolValue());
    }
    if (type == "type" || type == "paste") {
        auto v = viewOnScreen(event["id"]);
        const std::string& text = event["text"].str();
        if (!v || text.empty()) return false;
        return type == "type" ? UIEvents::type(v, text) : UIEvents::paste(v, text);
    }
    if (type == "pasteRefused") {
        // A pasted text too long for the page to carry: said on the screen
        // of the field it was meant for.
        if (!viewOnScreen(event["id"])) return false;
        ProgressHUD::showInfoWithStatus("粘贴的内容太长，未能粘贴");
        return true;
    }
    if (type == "delete") {
        // The delete key: the character before the caret, or a selected
        // text of `count` characters, taken away at once.
        auto v = viewOnScreen(event["id"]);
        std::int64_t n = event["count"].isNumber() ? std::max<std::int64_t>(1, event["count"].integerValue()) : 1;
        if (!v) return false;
        return n == 1 ? UIEvents::deleteBackward(v) : UIEvents::deleteSelectionBefore(v, static_cast<std::size_t>(n));
    }
    if (type == "return") {
        auto v = viewOnScreen(event["id"]);
        if (!v) return false;
        if (!v->isFirstResponder()) UIEvents::tap(v);
        return UIEvents::pressReturn(v);
    }
    if (type == "alertButton")
        return event["index"].isNumber() && UIEvents::chooseAlertButton(event["index"].integerValue());
    if (type == "dismissKeyboard") return UIEvents::dismissKeyboard();
    if (type == "webLoaded") {
        auto web = std::dynamic_pointer_cast<UIWebView>(viewOnScreen(event["id"]));
        // Only the load the page was asked for finishes; a page the person
        // followed inside the frame is its own business.
        if (!web || !web->isLoading() || web->url() != event["url"].str()) return false;
        web->finishLoad();
        UIEvents::settle();
        return true;
    }
    return false;
}

}  // namespace pf
