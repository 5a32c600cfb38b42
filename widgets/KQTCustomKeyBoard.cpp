/*
 * Runs one shared text input bar that is attached to one host screen at a time. textViewShowView
 * builds a new bar for the host and registers for the keyboard and text notifications. The
 * handlers then move the bar with the keyboard or resize it with its text, and tell the delegate
 * after each change. The return key doesn't add a line but asks the delegate to send.
 */
#include "widgets/KQTCustomKeyBoard.h"

#include <mutex>

#include "core/Look.h"
#include "platform/ui/NSValue.h"
#include "platform/ui/UIKeyboard.h"

namespace qv {

using pf::CGRectMake;

namespace {
constexpr pf::CGFloat kBarHeight = 41;
constexpr pf::CGFloat kAboveHostView = 64;  // status and navigation bars
constexpr pf::CGFloat kHostInputBar = 40;   // the screen's own chat input bar
}  // namespace

std::shared_ptr<KQTCustomKeyBoard> KQTCustomKeyBoard::customKeyBoard() {
    static std::once_flag once;
    static std::shared_ptr<KQTCustomKeyBoard> shared;
    // call_once makes sure that a single object is built even if several threads ask at the same
    // moment.
    std::call_once(once, [] { shared = std::make_shared<KQTCustomKeyBoard>(); });
    return shared;
}

void KQTCustomKeyBoard::textViewShowView(const std::shared_ptr<pf::UIViewController>& host,
                                         std::weak_ptr<KQTCustomKeyBoardDelegate> delegate) {
    backViewController_ = host;
    delegate_ = std::move(delegate);
    const pf::CGSize screen = screenBounds().size;

    // Starts just below the screen's bottom edge, out of sight until the keyboard comes up.
    backView_ = std::make_shared<pf::UIView>(CGRectMake(0, screen.height, screen.width, kBarHeight));
    backView_->setBackgroundColor(pf::UIColor::whiteColor());
    if (host) host->view()->addSubview(backView_);

    contentTextView_ = std::make_shared<pf::UITextView>(CGRectMake(6, 6, screen.width - 11.5, kBarHeight - 11));
    // Makes this object receive the typed text, which is how the return key reaches sendAction.
    contentTextView_->setDelegate(std::weak_ptr<pf::UITextViewDelegate>(self<KQTCustomKeyBoard>()));
    contentTextView_->setReturnKeyType(pf::UIReturnKeyType::Send);
    contentTextView_->setBackgroundColor(grey(242));
    contentTextView_->setFont(pf::UIFont::systemFontOfSize(13));
    backView_->addSubview(contentTextView_);
    // 0 means not measured yet; the first text change takes its height as the starting point.
    earyContentHeight_ = 0;

    // One registration whatever the number of hosts: the handlers act on
    // the current bar.
    observers_.remove();
    // The handlers hold a weak reference, so a registration doesn't keep this object alive.
    std::weak_ptr<KQTCustomKeyBoard> weak = self<KQTCustomKeyBoard>();
    observers_.add(pf::UIKeyboardWillShowNotification, [weak](const pf::NSNotification& n) {
        if (auto k = weak.lock()) k->keyboardWillShow(n);
    });
    observers_.add(pf::UIKeyboardWillHideNotification, [weak](const pf::NSNotification&) {
        if (auto k = weak.lock()) k->keyboardWillHidden();
    });
    observers_.add(pf::UITextViewTextDidChangeNotification, [weak](const pf::NSNotification&) {
        if (auto k = weak.lock()) k->textDidChanged();
    });
}

void KQTCustomKeyBoard::keyboardWillShow(const pf::NSNotification& notification) {
    if (!backView_) return;
    const pf::CGFloat keyboard =
        pf::rectFromValue(notification.userInfo[pf::UIKeyboardFrameEndUserInfoKey]).size.height;
    const pf::CGSize screen = screenBounds().size;
    // The animation block holds this bar itself, so it isn't affected if backView_ is replaced by
    // another host's bar.
    auto bar = backView_;
    const pf::CGFloat b = bar->frame().size.height;
    pf::UIView::animateWithDuration(0.35, [=] {
        // On a screen 667 high with a keyboard of 258 and a bar of 41, the top is 667 - 258 - 41 -
        // 64 - 40 = 264.
        bar->setFrame(CGRectMake(0, screen.height - keyboard - b - kAboveHostView - kHostInputBar, screen.width, b));
    });
    if (auto host = bar->superview()) host->bringSubviewToFront(bar);
    // Called right after the animation is set up, without waiting for its 0.35 seconds to pass.
    frameChanged();
}

void KQTCustomKeyBoard::keyboardWillHidden() {
    if (!backView_) return;
    const pf::CGSize screen = screenBounds().size;
    auto bar = backView_;
    const pf::CGFloat b = bar->frame().size.height;
    pf::UIView::animateWithDuration(0.35, [=] { bar->setFrame(CGRectMake(0, screen.height - b, screen.width, b)); });
    frameChanged();
}

void KQTCustomKeyBoard::textDidChanged() {
    if (!contentTextView_ || !backView_) return;
    const double c = contentTextView_->contentSize().height;
    if (earyContentHeight_ == 0) earyContentHeight_ = c;
    if (c == earyContentHeight_) return;
    // Content growing from 29 to 45 gives d = 16: the bar moves up by 16 and grows from 41 to 57,
    // so its bottom edge stays put. When lines are deleted d is negative and the bar shrinks the
    // same way.
    const double d = c - earyContentHeight_;
    pf::CGRect bar = backView_->frame();
    bar.origin.y -= d;
    bar.size.height += d;
    backView_->setFrame(bar);
    pf::CGRect text = contentTextView_->frame();
    text.size.height = bar.size.height - 10;
    contentTextView_->setFrame(text);
    earyContentHeight_ = c;
    frameChanged();
}

void KQTCustomKeyBoard::frameChanged() {
    if (auto d = delegate()) d->keyBoardFrameChanged(*this);
}

void KQTCustomKeyBoard::sendAction() {
    if (auto d = delegate()) d->sendButtonClick(*this);
}

bool KQTCustomKeyBoard::textViewShouldChangeTextInRange(pf::UITextView&, pf::NSRange, const std::string& text) {
    // Only a change that is exactly one newline sends. Returning false keeps that newline out of
    // the text, while pasted text with newlines among other characters goes in as usual.
    if (text == "\n") {
        sendAction();
        return false;
    }
    return true;
}

}  // namespace qv
