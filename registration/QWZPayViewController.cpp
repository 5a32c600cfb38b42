/*
 * Shows the total and a password field, and passes the chosen visits to CardAccountCharge once the
 * user confirms. The price is read when the view loads, so it must be set before that; the visits
 * are read at each edit and again at payment. An edit of the password opens the confirm button,
 * payAction locks the controls and starts the charge, and the charge's handlers close the pop-up
 * or unlock it. charging_ ties these steps together: while it is set, neither a cancel nor a
 * second payment gets through.
 */
#include "registration/QWZPayViewController.h"

#include "core/Look.h"
#include "platform/ui/kit/UIViewController+Popup.h"
#include "registration/CardAccountCharge.h"
#include "registration/HospitalScreens.h"

namespace qv {

using pf::Value;

void QWZPayViewController::viewDidLoad() {
    pf::CGFloat W = screenWidth() - 40;
    view()->setFrame(pf::CGRectMake(0, 0, W, 200));
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    auto caption = std::make_shared<pf::UILabel>(pf::CGRectMake(20, 20, 90, 30));
    caption->setText("缴费金额");
    view()->addSubview(caption);
    priceLabel_ = std::make_shared<pf::UILabel>(pf::CGRectMake(110, 20, W - 130, 30));
    priceLabel_->setTextColor(RGB(255, 85, 151));
    priceLabel_->setText(price_);
    view()->addSubview(priceLabel_);
    passwordTextField_ = CardAccountCharge::passwordField(pf::CGRectMake(20, 70, W - 40, 40));
    // Without the delegate no edit would be reported, and the confirm button would stay locked.
    passwordTextField_->setDelegate(self<QWZPayViewController>());
    view()->addSubview(passwordTextField_);
    // Two equal buttons with 20 points at each side and 20 between them: on a 320-point screen W
    // is 280 and half is 110, so they span 20 to 130 and 150 to 260.
    const pf::CGFloat half = (W - 60) / 2;
    btnCancel_ = actionButton(*view(), "取消", pf::CGRectMake(20, 135, half, 44), [this] { cancelAction(); });
    btnOk_ = actionButton(*view(), "确认支付", pf::CGRectMake(40 + half, 135, half, 44), [this] { payAction(); });
    // The pictures are the button's ground, so its title stays readable.
    btnOk_->setBackgroundImage(pf::UIImage::imageNamed("btn_pay_ok"), pf::UIControlStateNormal);
    // Switching interaction off does not change how the button looks; the picture swapped in at
    // the first edit does that.
    btnOk_->setUserInteractionEnabled(false);
}

// Serves as a signal that the user is typing: it returns true for every edit, so no text is
// refused here.
bool QWZPayViewController::textFieldShouldChangeCharactersInRange(pf::UITextField&, pf::NSRange, const std::string&) {
    // Nothing is charged over an amount that cannot be read.
    if (!charging_ && CardAccountCharge::payable(visits_)) btnOk_->setUserInteractionEnabled(true);
    btnOk_->setBackgroundImage(pf::UIImage::imageNamed("btn_pay_ok1"), pf::UIControlStateNormal);
    return true;
}

void QWZPayViewController::doneAction() { passwordTextField_->resignFirstResponder(); }

void QWZPayViewController::cancelAction() {
    // A running charge keeps the pop-up open, so that its outcome still finds the screen that
    // started it.
    if (charging_) return;
    if (auto host = parentViewController()) pf::UIViewController_Popup::dismissPopupViewControllerAnimated(host, true);
}

void QWZPayViewController::setControlsEnabled(bool enabled) {
    for (auto& c : {btnOk_, btnCancel_}) c->setUserInteractionEnabled(enabled);
    passwordTextField_->setEnabled(enabled);
}

void QWZPayViewController::payAction() {
    // Checked again here because setVisits can replace the list after an edit has already opened
    // the button.
    if (charging_ || !CardAccountCharge::payable(visits_)) return;
    // Set before the charge starts: a handler run within start would otherwise have its reset
    // overwritten.
    charging_ = true;
    setControlsEnabled(false);
    doneAction();
    // The handlers hold the pop-up weakly, so they do not keep it alive; once it is gone they
    // return without calling settled_ or stopped_.
    auto weak = weakSelf<QWZPayViewController>();
    // Closed first, so what follows happens on the screen beneath.
    auto close = [weak] {
        auto s = weak.lock();
        if (!s) return;
        if (auto host = s->parentViewController())
            pf::UIViewController_Popup::dismissPopupViewControllerAnimated(host, true);
    };
    CardAccountCharge::start(CardAccountCharge::Way::Popup, visits_, passwordTextField_->text(), shared_from_this(),
                             {.settled =
                                  [weak, close](const Value& records) {
                                      auto s = weak.lock();
                                      if (!s) return;
                                      // The lock s keeps the pop-up alive until the callback
                                      // returns, even if closing drops the host's hold on it. A
                                      // callback that was not set is skipped.
                                      auto settled = s->settled_;
                                      close();
                                      if (settled) settled(records);
                                  },
                              .stopped =
                                  [weak, close] {
                                      auto s = weak.lock();
                                      if (!s) return;
                                      auto stopped = s->stopped_;
                                      close();
                                      if (stopped) stopped();
                                  },
                              .ended =
                                  [weak] {
                                      if (auto s = weak.lock()) {
                                          // The only place that clears charging_; until it runs,
                                          // cancelAction and payAction both return at once.
                                          s->charging_ = false;
                                          s->setControlsEnabled(true);
                                      }
                                  }});
}

}  // namespace qv
