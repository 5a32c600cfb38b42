// "使用规则": the usage rules of the account's currency, points and coupons,
// a page of the product server in a web view.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKUseRulesViewController : public pf::UIViewController {
    PF_CLASS(QVKUseRulesViewController, pf::UIViewController)
public:
    void viewDidLoad() override;
    void backBtnClicked();


private:
    std::shared_ptr<pf::UIWebView> webView_;
};

}  // namespace qv
