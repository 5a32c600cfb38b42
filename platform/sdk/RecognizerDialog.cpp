/*
 * Shows a small box that turns typed text into recognition results for a weakly held delegate.
 * initWithCenter() builds the views and must come before start(), which uses the text field made
 * there. start() puts the box on the key window and begins listening; the button hands the text to
 * hear() as the last piece, and hear() or cancel() ends in finish(), which takes the box away and
 * reports onEnd.
 */
#include "platform/sdk/RecognizerDialog.h"

#include "platform/foundation/NSError.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"

namespace pf {

RecognizerDialog::RecognizerDialog(const CGRect& frame) : UIView(frame) {}

std::shared_ptr<RecognizerDialog> RecognizerDialog::initWithCenter(CGPoint center, const std::string& appKey) {
    constexpr CGFloat w = 260, h = 150;
    // The centre becomes a frame origin: (160, 240) gives (30, 165).
    auto d = std::make_shared<RecognizerDialog>(CGRectMake(center.x - w / 2, center.y - h / 2, w, h));
    d->appKey_ = appKey;
    d->setBackgroundColor(UIColor::colorWithWhite(0.15, 0.92));
    auto title = std::make_shared<UILabel>(CGRectMake(0, 10, w, 24));
    title->setText("请说话");
    title->setTextColor(UIColor::whiteColor());
    title->setTextAlignment(NSTextAlignment::Center);
    d->addSubview(title);
    d->heard_ = std::make_shared<UITextField>(CGRectMake(15, 45, w - 30, 36));
    d->heard_->setBackgroundColor(UIColor::whiteColor());
    d->heard_->setPlaceholder("听到的话");
    d->addSubview(d->heard_);
    d->done_ = UIButton::buttonWithType(UIButtonType::Custom);
    d->done_->setFrame(CGRectMake(15, 95, w - 30, 40));
    d->done_->setTitle("说完了", UIControlStateNormal);
    d->done_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    // The dialog owns the button and the button its handler, so a strong capture would keep them
    // alive for good.
    std::weak_ptr<RecognizerDialog> weak = d;
    d->done_->addTarget(
        nullptr, "finishSpeaking:",
        [weak](const auto&) {
            if (auto s = weak.lock()) s->hear(s->heard_->text(), true);
        },
        UIControlEventTouchUpInside);
    d->addSubview(d->done_);
    return d;
}

void RecognizerDialog::start() {
    if (appKey_.empty()) {
        NSError error("speech", 10407, "appid is empty");
        if (auto del = delegate()) del->onEnd(&error);
        return;
    }
    heard_->setText("");
    listening_ = true;
    if (auto window = UIApplication::sharedApplication()->keyWindow()) window->addSubview(self<UIView>());
}

bool RecognizerDialog::hear(const std::string& piece, bool isLast) {
    if (!listening_) return false;
    // The window may hold the last other reference, which finish() drops; this one keeps the
    // members valid until the end.
    auto keep = self<RecognizerDialog>();
    if (auto del = delegate()) del->onResultIsLast(piece, isLast);
    if (isLast) finish(nullptr);
    return true;
}

void RecognizerDialog::cancel() {
    if (listening_) finish(nullptr);
}

void RecognizerDialog::finish(const NSError* error) {
    // Cleared before onEnd, so a delegate that calls hear() or cancel() from there does not end
    // the dialog twice.
    listening_ = false;
    heard_->setText("");
    removeFromSuperview();
    if (auto del = delegate()) del->onEnd(error);
}

}  // namespace pf
