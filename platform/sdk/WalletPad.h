// The payment password a wallet asks for before it pays, as the phone's
// wallets do (both faces, AlipayFace and WeChatFace): at the bottom of the
// wallet's page, "请输入支付密码" over six boxes, a bullet in a box for each
// digit typed, the wallet's confirm button under them, and a pad of the
// keys 1–9 and 0, "取消" and "删除" (the last digit back). The keyboard's
// digit keys and its delete key stand for the pad's keys (KeyShortcut).
// The confirm takes a tap only once six digits are in and the wallet is
// ready (`setReady`: the WeChat face once it shows what will be paid).
//
// The confirm runs `pay` with the six digits, which the wallet sends to its
// server with the payment: the server checks the password, counts the
// wrong ones and locks the pad for a while after too many. A wrong one
// comes back as the server's words (tryAgain): said in place of the
// prompt, the digits cleared, and the pad takes another. The digits are
// never shown nor logged, and are wiped once handed to `pay`.
//
// Paying takes six taps on the keys and one on the confirm, which lies on
// none of them: a stream of clicks at one spot, wherever the click that
// opened the wallet fell, never pays.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIView.h"

namespace pf {

class UIButton;
class UILabel;

class WalletPad : public UIView {
    PF_CLASS(WalletPad, UIView)
public:
    // The pad across the bottom of a page as wide as the screen, in the
    // wallet's tint, its confirm titled `confirmTitle`.
    static std::shared_ptr<WalletPad> make(const UIColor& tint, const std::string& confirmTitle,
                                           std::function<void(WalletPad&, const std::string& password)> pay);
    // Where the pad begins on the page: what the wallet shows of the order
    // lies above.
    static CGFloat top();

    using UIView::UIView;
    ~WalletPad() override;

    const std::shared_ptr<UIButton>& confirm() const { return confirm_; }
    const std::shared_ptr<UIButton>& cancel() const { return cancel_; }
    void setReady(bool ready);
    // One payment per confirmation: nothing on the pad takes a tap until
    // the wallet's server has answered; the confirm reads `title`.
    void paying(const std::string& title);
    // The server's answer that it took nothing now (paid before, or not
    // paid): said in place of the prompt, the confirm gone, and the cancel,
    // which reads "返回", the way back.
    void answered(const std::string& text);
    // The server refused the password and takes another: its words in
    // place of the prompt, the pad as before the confirm.
    void tryAgain(const std::string& text);

private:
    void key(char digit);
    void deleteBackward();
    void confirmTapped();
    void wipe();
    void show();

    std::string digits_;
    bool ready_ = true;
    bool paying_ = false;
    std::function<void(WalletPad&, const std::string&)> pay_;
    std::string confirmTitle_;
    std::shared_ptr<UILabel> prompt_;
    std::vector<std::shared_ptr<UILabel>> bullets_;
    std::vector<std::shared_ptr<UIButton>> keys_;
    std::shared_ptr<UIButton> confirm_, cancel_;
};

}  // namespace pf
