// The login screen of the whole system: sign-in with a mobile number and an
// SMS code. Every screen that needs a signed-in user pushes it when qwz_id
// is missing. On success it stores the signed-in user record, starts the
// call-service sub-account flow and returns to the root of its stack. A link
// leads to the password login.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/SubAccountFlowOwner.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/kit/AnimatedStatusIcon.h"
#include "platform/ui/kit/FlipView.h"

namespace qv {

class QVKLoginCtrl : public pf::UIViewController,
                     public pf::UITextFieldDelegate,
                     public AFOperationObjectDelegate,
                     public SubAccountFlowOwner {
    PF_CLASS(QVKLoginCtrl, pf::UIViewController)
public:
    QVKLoginCtrl() : SubAccountFlowOwner(true) {}
    ~QVKLoginCtrl() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void buildLoginView();
    void dismissView();
    void changeToPsw();
    void cmsBtnClicked(const std::shared_ptr<pf::NSObject>& sender);
    void sendMsgPwd();
    void changeBtnTitle();
    void msgLogin();

    bool textFieldShouldChangeCharactersInRange(pf::UITextField& field, pf::NSRange range,
                                                const std::string& replacement) override;
    bool textFieldShouldReturn(pf::UITextField& field) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;


private:
    std::shared_ptr<pf::UITextField> usernameTF_, pwdText_;
    std::shared_ptr<pf::FlipView> cmsUserName_, cmsLoginBtn_, cmsPassword_;
    std::shared_ptr<pf::UIButton> sendMsgBtn_;
    bool isShowLogin_ = false;
    int i_ = 60;
    std::shared_ptr<pf::NSTimer> myTimer_;
};

}  // namespace qv
