// The pharmacy partner's answer page: the HTML text the pay request
// brought, shown with no base address in a web view that scales it to fit,
// with the shop's back button and no title.
//
// A page may go on only to the partner's gateway (its scheme, host and
// port) and to the product server's pay return page; any other address is
// refused, so a page cannot take the user elsewhere inside the application.
//
// Going on to the partner's gateway (its link that pays) may be the payment
// leaving: the order handed to the partner is pending from then on, across
// restarts (pf::WalletSend). Left with its back button before the return page came, the page is the
// person leaving the partner without paying: the order handed to it is
// payable again (PaymentConfirmation::refused). Should the partner have
// taken the payment all the same, it refuses to take it twice.
#pragma once

#include <memory>
#include <string>

#include "core/KeyedProperties.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWebView.h"

namespace qv {

class QVKwebViewController : public KeyedProperties<QVKwebViewController, pf::UIViewController>,
                             public pf::UIWebViewDelegate {
    PF_CLASS(QVKwebViewController, pf::UIViewController)
public:
    const std::string& str() const { return str_; }
    void setStr(std::string s) { str_ = std::move(s); }
    // str, set by name by the orders tab.
    static const PropertyTable<QVKwebViewController>& propertyTable();

    void viewDidLoad() override;
    void doClickBackAction();

    // Whether a page may go to the address.
    static bool mayOpen(const std::string& url);
    bool webViewShouldStartLoadWithRequest(pf::UIWebView& webView, const std::string& url,
                                           pf::UIWebViewNavigationType type) override;

private:
    std::string str_;
    std::shared_ptr<pf::UIWebView> webView_;
    // The partner's return page came: the payment is being confirmed.
    bool returned_ = false;
};

}  // namespace qv
