// Sign-in with mobile number and password, reached from the SMS-code login's
// "密码登录" link; leads to registration ("注册") and password reset
// ("忘记密码？"). On success it stores the signed-in user record, returns to
// the root of its stack and starts the call-service sub-account flow.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/SubAccountFlowOwner.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/kit/FlipView.h"

namespace qv {

class QWZLoginViewController : public pf::UIViewController,
                               public pf::UITextFieldDelegate,
                               public AFOperationObjectDelegate,
                               public SubAccountFlowOwner {
    PF_CLASS(QWZLoginViewController, pf::UIViewController)
public:
    QWZLoginViewController() : SubAccountFlowOwner(true) {}

    void viewDidLoad() override;
    void buildTitleView();
    void buildLoginView();
    void cmsBtnClicked(const std::shared_ptr<pf::NSObject>& sender);
    void login();
    void pushToRegister();
    void helpAction(const std::shared_ptr<pf::NSObject>& sender);
    // A touch outside the fields closes the keyboard.
    void touchesBegan(const pf::UITouch& touch) override;

    bool textFieldShouldChangeCharactersInRange(pf::UITextField& field, pf::NSRange range,
                                                const std::string& replacement) override;
    bool textFieldShouldReturn(pf::UITextField& field) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;


private:
    std::shared_ptr<pf::UITextField> usernameTF_, passwordTF_;
    std::shared_ptr<pf::FlipView> cmsUserName_, cmsPassword_, cmsLoginBtn_;
    std::shared_ptr<pf::UIButton> rightButton_;
    bool isShowLogin_ = false;
};

}  // namespace qv
