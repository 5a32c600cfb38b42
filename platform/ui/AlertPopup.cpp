/*
 * Shows popups, each in an alert-level window of its own, and keeps a queue of those on screen
 * with a log of those shown. present builds the views, raises the window and enters the popup in
 * the queue; a click is logged, reported through clicked and then dismisses. window_ is the mark
 * of being up: it is set in present and emptied early in dismissal, and the methods that act on a
 * shown popup check it first.
 */
#include "platform/ui/AlertPopup.h"

#include <algorithm>

#include "platform/foundation/SharedState.h"
#include "platform/ui/Standing.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

namespace pf {

namespace {
struct QueueState {
    std::vector<std::shared_ptr<AlertPopup>> visible;
    Array log;
};
// Takes every popup off the screen without telling delegates.
void resetQueue(QueueState& q) {
    // The copy keeps the popups alive while they are taken down, after the queue has let go of
    // them.
    auto shown = q.visible;
    q.visible.clear();
    q.log.clear();
    for (auto& p : shown) {
        if (auto w = p->window()) w->setHidden(true);
        p->removeFromSuperview();
    }
}
QueueState& queue() {
    static auto* q = [] {
        auto* made = new QueueState;  // never destroyed, like the overlay's window
        SharedState::registerReset([made] { resetQueue(*made); });
        return made;
    }();
    return *q;
}
}  // namespace

AlertPopup::AlertPopup(std::string title, std::string message)
    : title_(std::move(title)), message_(std::move(message)) {
    setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    // With clipping on, subviews are cut to the rounded corners too.
    layer()->cornerRadius = 7;
    setClipsToBounds(true);
}

std::int64_t AlertPopup::addButtonWithTitle(std::string title) {
    buttons_.push_back(std::move(title));
    return static_cast<std::int64_t>(buttons_.size()) - 1;
}

std::string AlertPopup::buttonTitleAtIndex(std::int64_t index) const {
    return index >= 0 && index < numberOfButtons() ? buttons_[index] : std::string();
}

std::int64_t AlertPopup::firstOtherButtonIndex() const {
    for (std::int64_t i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_ && i != destructiveIndex_) return i;
    return -1;
}

void AlertPopup::present(UIView*) {
    if (window_) return;
    auto keep = self<AlertPopup>();
    CGRect screen = UIScreen::mainScreen()->bounds();
    // Clears what an earlier showing left, so presenting again does not double the labels and
    // buttons. It walks a copy because removal changes the list.
    for (auto& v : std::vector(subviews())) v->removeFromSuperview();
    buttonViews_.clear();
    titleLabel_ = messageLabel_ = nullptr;
    buildContent();
    auto label = [this](const std::string& text, UIFont font) {
        auto l = std::make_shared<UILabel>();
        l->setText(text);
        l->setFont(std::move(font));
        l->setNumberOfLines(0);
        l->setTextAlignment(NSTextAlignment::Center);
        addSubview(l);
        return l;
    };
    if (!title_.empty()) titleLabel_ = label(title_, UIFont::boldSystemFontOfSize(17));
    if (!message_.empty()) messageLabel_ = label(message_, UIFont::systemFontOfSize(13));
    // The popup owns its buttons through buttonViews_, so a handler holding it strongly would keep
    // both alive for good.
    std::weak_ptr<AlertPopup> weak = keep;
    for (std::int64_t i = 0; i < numberOfButtons(); ++i) {
        auto b = UIButton::buttonWithType(UIButtonType::System);
        b->setTitle(buttons_[i], UIControlStateNormal);
        if (i == destructiveIndex_) b->setTitleColor(UIColor::redColor(), UIControlStateNormal);
        if (i == cancelIndex_) b->titleLabel()->setFont(UIFont::boldSystemFontOfSize(17));
        else b->titleLabel()->setFont(UIFont::systemFontOfSize(17));
        b->setTag(i);
        b->addTarget(
            nullptr, "dismissWithClickedButtonIndex:",
            [weak, i](const auto&) {
                if (auto p = weak.lock()) p->clickButtonAtIndex(i);
            },
            UIControlEventTouchUpInside);
        addSubview(b);
        // Added in the order of the titles: clickButtonAtIndex finds the pressed view by the same
        // index.
        buttonViews_.push_back(b);
    }
    window_ = std::make_shared<UIWindow>(screen);
    window_->setWindowLevel(UIWindowLevelAlert);
    window_->setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    window_->addSubview(keep);
    // Must come before the rise below, which takes the current frame as its end position.
    arrange(screen);
    willPresent();
    // While it appears the application takes no touches: a second click
    // of the one that raised it never lands on one of its buttons.
    std::function<void()> rise;
    if (rises()) {
        CGRect end = frame();
        setFrame(belowScreen());
        rise = [this, end] { setFrame(end); };
    }
    window_->appear(kAppearDuration, rise);
    // The popup joins the queue between willPresent and didPresent, so only the latter finds it at
    // the front.
    logIndex_ = AlertQueue::didShow(keep);
    didPresent();
}

// Answers false when the popup is not up or the index is out of range. If clicked already
// dismisses the popup, the dismissal after it finds no window and does nothing.
bool AlertPopup::clickButtonAtIndex(std::int64_t index) {
    if (!window_ || index < 0 || index >= numberOfButtons()) return false;
    auto keep = self<AlertPopup>();
    AlertQueue::didClick(logIndex_, index);
    // Its button is pressed, however the click came.
    Standing::Pressing pressing(*buttonViews_[static_cast<std::size_t>(index)]);
    clicked(index);
    dismissWithClickedButtonIndex(index, true);
    return true;
}

void AlertPopup::dismissWithClickedButtonIndex(std::int64_t index, bool animated) {
    if (!window_) return;
    // The queue may hold the last other reference and drops it in AlertQueue::didDismiss, while
    // this object is still needed for its own didDismiss.
    auto keep = self<AlertPopup>();
    willDismiss(index);
    // It goes as it came, taking no touches meanwhile: a second click of
    // the one that chose a button does not land on what it uncovers.
    auto window = std::move(window_);
    window_.reset();
    if (animated) {
        std::function<void()> sink;
        if (rises()) sink = [this] { setFrame(belowScreen()); };
        window->leave(kAppearDuration, sink, [keep, window] {
            // The popup may have been presented again in a new window during the animation; it is
            // then left there.
            if (keep->superviewPointer() == window.get()) keep->removeFromSuperview();
        });
    } else {
        window->setHidden(true);
        removeFromSuperview();
    }
    AlertQueue::didDismiss(this);
    didDismiss(index);
}

CGRect AlertPopup::belowScreen() const {
    CGRect f = frame();
    f.origin.y = UIScreen::mainScreen()->bounds().size.height;
    return f;
}

Value AlertPopup::record() const {
    Value buttons = Value::array();
    for (const auto& b : buttons_) buttons.addObject(b);
    Value r = Value::dict({{"kind", kind()},
                           {"title", title_},
                           {"message", message_},
                           {"buttons", buttons},
                           {"cancelButtonIndex", cancelIndex_}});
    // Written only when there is such a button, whereas the cancel index is in each record, even
    // when negative.
    if (destructiveIndex_ >= 0) r.setObject(destructiveIndex_, "destructiveButtonIndex");
    return r;
}

void AlertPopup::inspect(Dict& node) const {
    UIView::inspect(node);
    Value r = record();  // kept: the loop walks its dictionary
    for (const auto& [k, v] : r.dictValue()) node.set(k, v);
}

std::vector<std::shared_ptr<AlertPopup>> AlertQueue::visible() { return queue().visible; }

// The popup shown last is in front.
std::shared_ptr<AlertPopup> AlertQueue::front() { return queue().visible.empty() ? nullptr : queue().visible.back(); }

const Array& AlertQueue::log() { return queue().log; }

void AlertQueue::clearLog() { queue().log.clear(); }

std::size_t AlertQueue::didShow(const std::shared_ptr<AlertPopup>& popup) {
    queue().visible.push_back(popup);
    queue().log.push_back(popup->record());
    return queue().log.size() - 1;
}

// Adds the choice to the record made at showing; a popup dismissed without a click gets no
// "chosen". An index past the end, as after clearLog, is ignored.
void AlertQueue::didClick(std::size_t logIndex, std::int64_t button) {
    if (logIndex < queue().log.size()) queue().log[logIndex].setObject(button, "chosen");
}

void AlertQueue::didDismiss(const AlertPopup* popup) {
    // Matches by identity, so a popup can also leave from the middle of the queue.
    std::erase_if(queue().visible, [popup](const auto& p) { return p.get() == popup; });
}

}  // namespace pf
