/*
 * Lays out a six-digit password pad and moves it between typing, paying and answered. Taps on the
 * keys change digits_ and then call show, which redraws the bullets and decides whether the
 * confirm is live. A confirm hands a copy of the digits to pay_, which is expected to call paying,
 * and later answered or tryAgain once the outcome is known. While paying_ is set, the typing and
 * confirm handlers return at once.
 */
#include "platform/sdk/WalletPad.h"

#include <openssl/crypto.h>

#include <utility>

#include "platform/ui/KeyScope.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/UIKit.h"

namespace pf {

namespace {
constexpr CGFloat kPromptHeight = 22, kBox = 40, kConfirmHeight = 44, kKeyHeight = 50;
// From the pad's top: the prompt, the boxes, the confirm, the keys.
constexpr CGFloat kBoxesY = kPromptHeight + 8, kConfirmY = kBoxesY + kBox + 12,
                  kKeysY = kConfirmY + kConfirmHeight + 16;
// The boxes begin at 30, the confirm at 82 and the keys at 142, so four rows of 50 make the pad
// 342 high.
constexpr CGFloat kHeight = kKeysY + 4 * kKeyHeight;
constexpr std::size_t kDigits = 6;
constexpr const char* kPrompt = "请输入支付密码";

const UIColor& ink() {
    static const UIColor c = UIColor::rgb255(74, 74, 74);
    return c;
}
const UIColor& warning() {
    static const UIColor c = UIColor::rgb255(246, 60, 88);
    return c;
}
}  // namespace

CGFloat WalletPad::top() { return UIScreen::mainScreen()->bounds().size.height - kHeight; }

std::shared_ptr<WalletPad> WalletPad::make(const UIColor& tint, const std::string& confirmTitle,
                                           std::function<void(WalletPad&, const std::string& password)> pay) {
    const CGFloat W = UIScreen::mainScreen()->bounds().size.width;
    auto pad = std::make_shared<WalletPad>(CGRectMake(0, top(), W, kHeight));
    pad->pay_ = std::move(pay);
    pad->confirmTitle_ = confirmTitle;
    // The pad owns its buttons and they hold these handlers, so a strong pointer captured there
    // would be a cycle that keeps the pad, and its digits, alive.
    std::weak_ptr<WalletPad> weak = pad;

    pad->prompt_ = std::make_shared<UILabel>(CGRectMake(20, 0, W - 40, kPromptHeight));
    pad->prompt_->setFont(UIFont::systemFontOfSize(15));
    pad->prompt_->setTextAlignment(NSTextAlignment::Center);
    pad->addSubview(pad->prompt_);

    // Centres the row of boxes: on a width of 375 the six take 240, leaving 67.5 on each side.
    const CGFloat left = (W - kDigits * kBox) / 2;
    for (std::size_t i = 0; i < kDigits; ++i) {
        auto box = std::make_shared<UILabel>(CGRectMake(left + i * kBox, kBoxesY, kBox, kBox));
        box->setTextAlignment(NSTextAlignment::Center);
        box->setFont(UIFont::systemFontOfSize(18));
        box->setTextColor(UIColor::blackColor());
        box->setBackgroundColor(UIColor::whiteColor());
        box->layer()->borderWidth = 1;
        box->layer()->borderColor = UIColor::rgb255(204, 204, 204);
        pad->bullets_.push_back(box);
        pad->addSubview(box);
    }

    pad->confirm_ = std::make_shared<UIButton>(CGRectMake(20, kConfirmY, W - 40, kConfirmHeight));
    pad->confirm_->setTitle(confirmTitle, UIControlStateNormal);
    pad->confirm_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    pad->confirm_->setBackgroundColor(tint);
    pad->confirm_->addTarget(
        nullptr, "confirm",
        [weak](const auto&) {
            if (auto p = weak.lock()) p->confirmTapped();
        },
        UIControlEventTouchUpInside);
    pad->addSubview(pad->confirm_);

    // 1 2 3 / 4 5 6 / 7 8 9 / 取消 0 删除, as a phone's number pad.
    const std::string faces[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "取消", "0", "删除"};
    const CGFloat keyWidth = W / 3;
    // The remainder gives the column and the quotient the row: "0" has index 10, so column 1 of
    // row 3.
    for (int i = 0; i < 12; ++i) {
        auto key = std::make_shared<UIButton>(
            CGRectMake((i % 3) * keyWidth, kKeysY + (i / 3) * kKeyHeight, keyWidth, kKeyHeight));
        const std::string& face = faces[i];
        key->setTitle(face, UIControlStateNormal);
        key->setTitleColor(face == "取消" ? tint : UIColor::blackColor(), UIControlStateNormal);
        // size() counts bytes: a digit is one, the Chinese titles several, so only digits get the
        // larger font.
        key->titleLabel()->setFont(UIFont::systemFontOfSize(face.size() == 1 ? 22 : 16));
        key->setBackgroundColor(UIColor::whiteColor());
        key->layer()->borderWidth = 0.5;
        key->layer()->borderColor = UIColor::rgb255(221, 221, 221);
        pad->addSubview(key);
        // The cancel key stays out of keys_, so answered can enable it while the digit keys remain
        // off. It gets no action here; the page that shows the pad adds its own through cancel().
        if (face == "取消") {
            pad->cancel_ = key;
            // Escape is its 取消 (返回 once answered), in the face it shows on.
            KeyScope::setCancel(key);
            continue;
        }
        if (face == "删除") {
            key->addTarget(
                nullptr, "deleteBackward",
                [weak](const auto&) {
                    if (auto p = weak.lock()) p->deleteBackward();
                },
                UIControlEventTouchUpInside);
            KeyShortcut::bind(key, "Backspace");
        } else {
            // Copied out because the handler outlives faces, which is local to make.
            const char digit = face[0];
            key->addTarget(
                nullptr, "key",
                [weak, digit](const auto&) {
                    if (auto p = weak.lock()) p->key(digit);
                },
                UIControlEventTouchUpInside);
            KeyShortcut::bind(key, face);
        }
        pad->keys_.push_back(key);
    }
    pad->setBackgroundColor(UIColor::rgb255(245, 245, 245));
    pad->show();
    return pad;
}

// A pad dropped with digits half typed still has them overwritten.
WalletPad::~WalletPad() { wipe(); }

// Readiness may come before or after the digits, as show weighs both each time. If it changes
// during a payment the flag is kept, and the show in tryAgain applies it.
void WalletPad::setReady(bool ready) {
    ready_ = ready;
    show();
}

void WalletPad::paying(const std::string& title) {
    paying_ = true;
    wipe();
    for (auto& k : keys_) k->setEnabled(false);
    confirm_->setEnabled(false);
    confirm_->setTitle(title, UIControlStateNormal);
    cancel_->setEnabled(false);
}

// paying_ stays set and the keys stay disabled, so after paying the cancel is the one way on.
void WalletPad::answered(const std::string& text) {
    prompt_->setText(text);
    prompt_->setTextColor(warning());
    confirm_->setHidden(true);
    cancel_->setTitle("返回", UIControlStateNormal);
    cancel_->setEnabled(true);
}

void WalletPad::tryAgain(const std::string& text) {
    // Must be cleared before show below, which otherwise returns without updating the confirm.
    // With the digits wiped, the confirm then stays dimmed until six are typed again.
    paying_ = false;
    wipe();
    for (auto& k : keys_) k->setEnabled(true);
    confirm_->setTitle(confirmTitle_, UIControlStateNormal);
    cancel_->setEnabled(true);
    prompt_->setText(text);
    prompt_->setTextColor(warning());
    show();
}

// A seventh digit is ignored. The first digit typed after a refusal puts the usual prompt back in
// place of the server's words.
void WalletPad::key(char digit) {
    if (paying_ || digits_.size() >= kDigits) return;
    digits_.push_back(digit);
    prompt_->setText(kPrompt);
    prompt_->setTextColor(ink());
    show();
}

void WalletPad::deleteBackward() {
    if (paying_ || digits_.empty()) return;
    digits_.back() = 0;
    digits_.pop_back();
    show();
}

void WalletPad::confirmTapped() {
    if (paying_ || !ready_ || digits_.size() != kDigits) return;
    // The member is wiped and the boxes emptied before pay_ runs, because paying does not redraw
    // the bullets. Afterwards only this local copy is left to clear here.
    std::string typed = digits_;
    wipe();
    show();
    if (pay_) pay_(*this, typed);
    OPENSSL_cleanse(typed.data(), typed.size());
}

void WalletPad::wipe() {
    // Overwritten before clear, which sets the length to 0 and need not erase the bytes.
    // OPENSSL_cleanse is used because a compiler may drop a plain fill of memory that is not read
    // again.
    if (!digits_.empty()) OPENSSL_cleanse(digits_.data(), digits_.size());
    digits_.clear();
}

void WalletPad::show() {
    // Only an empty prompt is filled, so the words set by tryAgain survive this redraw.
    if (prompt_->text().empty()) {
        prompt_->setText(kPrompt);
        prompt_->setTextColor(ink());
    }
    for (std::size_t i = 0; i < bullets_.size(); ++i) bullets_[i]->setText(i < digits_.size() ? "●" : "");
    // Leaves the confirm as paying set it, disabled and with its own title.
    if (paying_) return;
    const bool takes = ready_ && digits_.size() == kDigits;
    confirm_->setEnabled(takes);
    confirm_->setAlpha(takes ? 1 : 0.4);
}

}  // namespace pf
