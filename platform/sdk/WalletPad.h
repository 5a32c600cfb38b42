// The payment password a wallet asks for before it pays, as the phone's
// wallets do (both faces, AlipayFace and WeChatFace): at the bottom of the
// wallet's page, "请输入支付密码" over six boxes, a bullet in a box for each
// digit typed, the wallet's confirm button under them, and a pad of the
// keys 1–9 and 0, "取消" and "删除" (the last digit back). The keyboard's
// digit keys and its delete key stand for the pad's keys (KeyShortcut).
// The confirm takes a tap only once six digits are in and the wallet is
// ready (`setReady`: the WeChat face once it shows what will be paid).
//
// The confirm with the right password runs `pay`; with a wrong one the pad
// says "支付密码错误，请重新输入", clears the digits, and nothing is paid.
// The password is the setting wallet.payPassword, compared in constant
// time, never shown nor logged; the digits typed are wiped once checked.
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
    static constexpr const char* kWrongPassword = "支付密码错误，请重新输入";

    // The pad across the bottom of a page as wide as the screen, in the
    // wallet's tint, its confirm titled `confirmTitle`.
    static std::shared_ptr<WalletPad> make(const UIColor& tint, const std::string& confirmTitle,
                                           std::function<void(WalletPad&)> pay);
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

private:
    void key(char digit);
    void deleteBackward();
    void confirmTapped();
    void wipe();
    void show();

    std::string digits_;
    bool ready_ = true;
    bool paying_ = false;
    std::function<void(WalletPad&)> pay_;
    std::shared_ptr<UILabel> prompt_;
    std::vector<std::shared_ptr<UILabel>> bullets_;
    std::vector<std::shared_ptr<UIButton>> keys_;
    std::shared_ptr<UIButton> confirm_, cancel_;
};

}  // namespace pf
