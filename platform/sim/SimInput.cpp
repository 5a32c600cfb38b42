#include "platform/sim/SimInput.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/ui/AlertPopup.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/Standing.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIPinchGestureRecognizer.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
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

// The part of a row that the wheel's turns of a picker's wheel fell short
// of so far: small turns (a trackpad's slow scroll) add up to rows, as one
// turn of their sum would.
struct WheelTurn {
    std::weak_ptr<WheelColumn> wheel;
    CGFloat rest = 0;
};
WheelTurn& wheelTurn() {
    static WheelTurn turn;
    return turn;
}

// The scroll view that follows a drag while the finger is down, and its
// offset when the drag began.
struct HeldScroll {
    bool on = false;
    std::weak_ptr<UIScrollView> view;
    CGPoint from;
};
HeldScroll& heldScroll() {
    static HeldScroll held;
    return held;
}

// Where a drag by the delta takes a scroll view from the offset: within
// its content, but down past the top where a refresh header waits to be
// pulled.
CGPoint dragTarget(const UIScrollView& sv, CGPoint from, CGFloat dx, CGFloat dy) {
    CGPoint min = sv.minimumContentOffset(), max = sv.maximumContentOffset();
    CGFloat top = sv.refreshHeader() ? -std::numeric_limits<CGFloat>::infinity() : min.y;
    return {std::clamp(from.x + dx, min.x, max.x), std::clamp(from.y + dy, top, max.y)};
}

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
        if (pinch && dy != 0 && UIEvents::zoom(sv, wheelScale(dy, true), p)) return true;
        if (pinch || !sv || !sv->isScrollEnabled()) continue;
        auto wheel = std::dynamic_pointer_cast<WheelColumn>(sv);
        CGFloat rest = !drag && wheel && wheelTurn().wheel.lock() == wheel ? wheelTurn().rest : 0;
        wheelTurn() = {};
        CGPoint o = sv->contentOffset(), min = sv->minimumContentOffset(), max = sv->maximumContentOffset();
        CGPoint to{std::clamp(o.x + dx, min.x, max.x), std::clamp(o.y + dy + rest, min.y, max.y)};
        // A drag down at the top pulls past it, where a refresh header waits.
        bool pull = drag && dy < 0 && o.y <= min.y && sv->refreshHeader();
        if (to.x == o.x && to.y == o.y && !pull) {
            if (dy != 0 && wheel) return true;
            continue;
        }
        if (pull) return UIEvents::pullToRefresh(sv);
        if (!drag && sv->isPagingEnabled()) return UIEvents::scroll(sv, wheelOnPages(*sv, o, to));
        bool scrolled = UIEvents::scroll(sv, to);
        if (scrolled && !drag && wheel) wheelTurn() = {wheel, to.y - sv->contentOffset().y};
        return scrolled;
    }
    return false;
}

// Whether a view between the point and the scroll view may take a drag
// mostly sideways as a swipe (a table row, a swipe recogniser), which is
// decided when the finger lifts.
bool maySwipe(const std::shared_ptr<UIView>& hit, const UIView* scrollView) {
    for (auto v = hit; v && v.get() != scrollView; v = v->superview())
        if (std::dynamic_pointer_cast<UITableViewCell>(v) || follows<UISwipeGestureRecognizer>(*v)) return true;
    return false;
}

// A drag that no control or pan takes, as the finger moves: the innermost
// scroll view under the point that can move along it (or be pulled past
// its top) follows the finger until it lifts (a drag mostly sideways over
// something that may take it as a swipe, or on a table showing a delete
// button, waits for the lift).
bool holdScrollAt(CGPoint p, CGFloat dx, CGFloat dy) {
    if (heldScroll().on) {
        auto held = heldScroll().view.lock();
        return held && held->isDragging() && UIEvents::holdScroll(held, dragTarget(*held, heldScroll().from, dx, dy));
    }
    auto hit = UIEvents::hitView(p);
    bool sideways = std::abs(dx) >= 2 * std::abs(dy);
    for (auto v = hit; v; v = v->superview()) {
        auto sv = std::dynamic_pointer_cast<UIScrollView>(v);
        if (!sv || !sv->isScrollEnabled()) continue;
        if (sideways && maySwipe(hit, sv.get())) return false;
        if (auto table = std::dynamic_pointer_cast<UITableView>(sv); table && table->indexPathForDeleteConfirmation())
            return false;
        CGPoint o = sv->contentOffset();
        CGPoint to = dragTarget(*sv, o, dx, dy);
        if (to.x == o.x && to.y == o.y) continue;
        heldScroll() = {true, sv, o};
        return UIEvents::holdScroll(sv, to);
    }
    return false;
}

// The finger of a drag a scroll view followed lifts: the content settles
// from where the drag ends. False when no scroll view follows one.
bool releaseScroll(CGFloat dx, CGFloat dy) {
    auto held = std::exchange(heldScroll(), {});
    if (!held.on) return false;
    auto sv = held.view.lock();
    // A scroll view that lost the finger meanwhile (taken off the screen)
    // hears nothing more of it.
    if (sv && sv->isDragging()) UIEvents::scroll(sv, dragTarget(*sv, held.from, dx, dy));
    return true;
}

// A drag that no control holds, as the finger moves: a view that follows a
// pan takes it there and then, where a drag would reach it (before any
// scroll view around it), and follows each move (so does a long press
// held there); else a scroll view follows it (holdScrollAt); anything else
// hears the drag once, when the finger lifts.
bool dragMoveAt(CGPoint p, CGFloat dx, CGFloat dy) {
    if (UIEvents::isPanning()) return UIEvents::movePan({-dx, -dy});
    UIEvents::settle();
    for (auto v = UIEvents::hitView(p); v && !heldScroll().on; v = v->superview()) {
        if (follows<UIPanGestureRecognizer>(*v)) {
            if (UIEvents::beginPanAt(p)) return UIEvents::movePan({-dx, -dy});
            break;
        }
        if (auto sv = std::dynamic_pointer_cast<UIScrollView>(v); sv && sv->isScrollEnabled()) break;
    }
    return holdScrollAt(p, dx, dy);
}

// The selection a key was typed over, as the page showed it: "from" and
// "to" in UTF-16 units; none when the event names none.
std::optional<NSRange> selectionOf(const Value& event) {
    const Value &from = event["from"], &to = event["to"];
    if (!finite(from) || !finite(to) || from.doubleValue() < 0 || to.doubleValue() < from.doubleValue()) return {};
    auto a = static_cast<std::size_t>(from.integerValue()), b = static_cast<std::size_t>(to.integerValue());
    return NSRange{a, b - a};
}

// The text of the field the selection was measured on: the version the
// page drew and the edits it made on its copy since; none when the event
// names none.
std::optional<TextVersion> versionOf(const Value& event) {
    const Value &drawn = event["version"], &ahead = event["ahead"];
    if (!finite(drawn) || drawn.doubleValue() < 0) return {};
    TextVersion on{static_cast<std::uint64_t>(drawn.integerValue()), 0};
    if (finite(ahead) && ahead.doubleValue() > 0) on.ahead = static_cast<std::uint64_t>(ahead.integerValue());
    return on;
}

// The selection on the input, in the units of the text it was measured on:
// the page counts a secure field's positions in the bullets it shows.
std::optional<NSRange> selectionOn(const std::shared_ptr<UIView>& v, const Value& event) {
    auto r = selectionOf(event);
    auto* ti = dynamic_cast<UITextInput*>(v.get());
    if (r && ti) return ti->unitsOfShown(*r, versionOf(event));
    return r;
}

// A click as the page saw it: its time stamp ("at", the page's clock in
// milliseconds) and the drawings shown before it ("drawn": the version and
// how many milliseconds before the click the page drew it, oldest first).
// The newest drawings are kept: what the click landed on shows in the last
// one that showed it, and an older one only tells how long it had shown.
std::optional<Standing::PageClick> pageClickOf(const Value& event) {
    constexpr std::size_t kMostDrawings = 64;
    if (!finite(event["at"]) || !event["drawn"].isArray()) return std::nullopt;
    Standing::PageClick click{event["at"].doubleValue() / 1000, {}};
    const auto& drawn = event["drawn"].arrayValue();
    for (std::size_t i = drawn.size() > kMostDrawings ? drawn.size() - kMostDrawings : 0; i < drawn.size(); ++i) {
        const Value& entry = drawn[i];
        if (!entry.isArray() || entry.count() != 2) continue;
        const Value &version = entry[0], &before = entry[1];
        if (!finite(version) || !finite(before) || version.doubleValue() < 0 || before.doubleValue() < 0) continue;
        click.drawnBefore.emplace_back(static_cast<std::uint64_t>(version.integerValue()), before.doubleValue() / 1000);
    }
    return click;
}

std::shared_ptr<UIView> viewOnScreen(const Value& id) {
    UIEvents::settle();
    auto v = Inspector::viewWithIdentifier(id.str());
    if (!v) logLine("simulator: no view " + id.str() + " on screen");
    return v;
}

// Keys typed on a control that stands for the field (`via`): its tap
// begins the editing where it has not begun yet (a tap queued before the
// keys began it already), a key's tap, whether or not the click on it took.
bool editingBegunVia(const Value& event) {
    auto control = viewOnScreen(event["via"]);
    auto field = control ? KeyShortcut::fieldFor(*control) : nullptr;
    if (!field || field->identifier() != event["id"].str()) return false;
    if (field->isFirstResponder()) return true;
    if (!UIEvents::tapForKeys(control)) return false;
    UIEvents::settle();
    return field->isFirstResponder();
}

}  // namespace

bool SimInput::apply(const Value& event) {
    // A click is judged on the page's clock, where it says when it was made.
    Standing::OnPageClock onPage(pageClickOf(event));
    const std::string& type = event["type"].str();
    CGPoint at{event["x"].doubleValue(), event["y"].doubleValue()};
    bool hasPoint = finite(event["x"]) && finite(event["y"]);

    // The finger on a control, followed as it goes down and moves; its
    // lift comes as the tap, long press or drag the page saw.
    // A pan the page lost the lift of ends where it was.
    // So does a scroll view that followed a drag.
    if (type != "dragMove" && !(type == "scroll" && event["drag"].boolValue())) {
        if (UIEvents::isPanning()) UIEvents::endPan(UIEvents::panTranslation());
        if (auto held = heldScroll().view.lock()) {
            CGPoint o = held->contentOffset(), from = heldScroll().from;
            releaseScroll(o.x - from.x, o.y - from.y);
        }
        heldScroll() = {};
    }
    // A click or a key names the screen it was aimed at (the scene drawn
    // when it went down): on another screen it reaches nothing, and a
    // finger held meanwhile is taken back, not lifted onto it.
    if (event.containsKey("scene")) {
        UIEvents::settle();
        if (event["scene"].str() != Inspector::scene()) {
            logLine("simulator: a " + type + " aimed at a screen that has gone does nothing");
            // A click of a stream at one spot all the same.
            if (hasPoint && (type == "tap" || type == "touchDown" || type == "alertButton"))
                Standing::pointerClicked(at);
            if (UIEvents::isTouchHeld()) UIEvents::cancelTouch();
            return false;
        }
    }
    if (type == "touchDown") return hasPoint && UIEvents::touchDownAt(at);
    // A click the page let reach nothing (the screen moving under it, or
    // what it was aimed at gone as its turn came): a click of a stream at
    // its spot all the same.
    if (type == "missed") {
        if (hasPoint) Standing::pointerClicked(at);
        return false;
    }
    if (type == "longPressBegin") {
        // Held past a long press's time with the finger still down: a long
        // press recogniser there takes the finger from its control, and
        // follows it (dragMove) until it lifts (a drag's scroll).
        if (!hasPoint) return false;
        bool held = UIEvents::isTouchHeld();
        if (!UIEvents::beginLongPressAt(at)) return false;
        if (held) UIEvents::cancelTouch();
        return true;
    }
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
        // The lift of a pan, long press or scroll followed as the finger moved.
        if (drag && UIEvents::isPanning()) return UIEvents::endPan({-dx, -dy});
        if (drag && releaseScroll(dx, dy)) return true;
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
        if (event.containsKey("via") && !editingBegunVia(event)) return false;
        auto v = viewOnScreen(event["id"]);
        const std::string& text = event["text"].str();
        if (!v || text.empty()) return false;
        auto over = selectionOn(v, event);
        auto on = versionOf(event);
        return type == "type" ? UIEvents::type(v, text, over, on) : UIEvents::paste(v, text, over, on);
    }
    if (type == "pasteRefused") {
        // A pasted text too long for the page to carry: said on the screen
        // of the field it was meant for.
        if (!viewOnScreen(event["id"])) return false;
        ProgressHUD::showInfoWithStatus("粘贴的内容太长，未能粘贴");
        return true;
    }
    if (type == "delete") {
        // The delete key (or the forward one): the selection, however long,
        // at once, else the character before (after) the caret.
        if (event.containsKey("via") && !editingBegunVia(event)) return false;
        auto v = viewOnScreen(event["id"]);
        if (!v) return false;
        auto over = selectionOn(v, event);
        auto on = versionOf(event);
        return event["forward"].boolValue() ? UIEvents::deleteForward(v, over, on)
                                            : UIEvents::deleteBackward(v, 1, over, on);
    }
    if (type == "select") {
        // The person put the caret or selected text in the field being edited.
        auto v = viewOnScreen(event["id"]);
        auto range = v ? selectionOn(v, event) : std::nullopt;
        return v && range && UIEvents::select(v, *range, versionOf(event));
    }
    if (type == "page") {
        auto v = viewOnScreen(event["id"]);
        if (!v || !event["pages"].isNumber()) return false;
        if (auto from = selectionOn(v, event)) UIEvents::select(v, *from, versionOf(event));
        return UIEvents::moveCaretByPage(v, event["pages"].integerValue() < 0 ? -1 : 1);
    }
    if (type == "focus") {
        // The page's focus came to the field (Tab): it is the one edited.
        auto v = viewOnScreen(event["id"]);
        return v && UIEvents::focus(v);
    }
    if (type == "return") {
        auto v = viewOnScreen(event["id"]);
        if (!v) return false;
        if (!v->isFirstResponder()) UIEvents::tap(v);
        return UIEvents::pressReturn(v);
    }
    if (type == "alertButton") {
        if (!event["index"].isNumber()) return false;
        std::int64_t index = event["index"].integerValue();
        // The pointer's press on the button: a button that came under a
        // stream of clicks at that spot takes none of them (Standing).
        if (hasPoint) {
            UIEvents::settle();
            auto alert = Inspector::visibleAlert();
            if (!alert || !UIEvents::takesTouches()) {
                Standing::pointerClicked(at);
                return false;
            }
            if (!Standing::streamAllows(at, *alert, index, alert->numberOfButtons())) {
                logLine(
                    "simulator: a click at the spot of the clicks before it, on an alert's button that came "
                    "there meanwhile, does nothing");
                return false;
            }
        }
        return UIEvents::chooseAlertButton(index);
    }
    // A key on the control that has the page's focus: that control, where
    // nothing covers it, never a point that may lie under something else.
    if (type == "activate") {
        auto v = viewOnScreen(event["id"]);
        return v && UIEvents::tap(v);
    }
    // A key that stands for a control (a pad's digit): that control's
    // key, which waits for no rest.
    if (type == "shortcut") return event["key"].isString() && KeyShortcut::press(event["key"].str());
    if (type == "dismissKeyboard") return UIEvents::dismissKeyboard();
    if (type == "escape") return UIEvents::escape();
    if (type == "webLoaded") {
        auto web = std::dynamic_pointer_cast<UIWebView>(viewOnScreen(event["id"]));
        // Only the load the page was asked for finishes; a page the person
        // followed inside the frame is its own business.
        if (!web || !web->isLoading() || web->url() != event["url"].str()) return false;
        web->finishLoad();
        UIEvents::settle();
        return true;
    }
    if (type == "webNavigate") {
        auto web = std::dynamic_pointer_cast<UIWebView>(viewOnScreen(event["id"]));
        // Only the page the view shows now goes on; a page it has left
        // (a late message) takes it nowhere.
        if (!web || !event["to"].isString()) return false;
        if (web->url() != event["url"].str()) {
            logLine("simulator: a page the web view has left asked for " + event["to"].str() + "; it goes nowhere");
            return false;
        }
        NSURLRequest request(event["to"].str());
        bool form = event["kind"].str() == "form";
        if (form && event["method"].str() == "POST") {
            request.setHTTPMethod("POST");
            request.setHTTPBody(event["body"].stringValue());
            request.setValue(event["contentType"].stringValue(), "Content-Type");
        }
        bool went = form ? web->submitForm(request) : web->clickLink(request);
        if (!went) logLine("simulator: the web view did not go to " + event["to"].str());
        UIEvents::settle();
        return went;
    }
    return false;
}

}  // namespace pf
