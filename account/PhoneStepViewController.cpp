/*
 * Lays out the phone step when the view loads and routes the right button to nextAction, which the
 * derived screen supplies along with the title.
 */
#include "account/PhoneStepViewController.h"

#include "account/AccountBars.h"
#include "account/AccountForms.h"
#include "core/Look.h"
#include "platform/ui/UINavigationController.h"

namespace qv {

void PhoneStepViewController::viewDidLoad() {
    QVKBackBaseViewController::viewDidLoad();
    const double W = screenWidth();
    setTitle(stepTitle());
    view()->setBackgroundColor(AccountForms::background());
    phoneTextField_ =
        AccountForms::field(pf::CGRectMake(20, 20, W - 40, 40), "请输入手机号", pf::UIKeyboardType::NumberPad);
    view()->addSubview(phoneTextField_);
    // The button belongs to the screen and holds the handler, so a strong capture would keep both
    // alive. rightButton_ is read at the tap, when it has been set.
    auto weak = weakSelf<PhoneStepViewController>();
    rightButton_ = AccountBars::setRightButton(*this, "下一步", "nextAction:", [weak] {
        if (auto s = weak.lock()) s->nextAction(s->rightButton_);
    });
}

void PhoneStepViewController::viewWillAppear(bool) {
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
}

}  // namespace qv
