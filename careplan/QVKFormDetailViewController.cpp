/*
 * Loads one form page into a web view, with a spinner during loading and a tappable picture for
 * trying again. formAddress joins the web root with the record's values, and loadWebView requests
 * the result only if sameOrigin accepts it. A refused address and a failed load both end in
 * showRefreshView, whose tap leads through refresh back to loadWebView. planId_, writer_ and dic_
 * must be set before the view loads, because viewDidLoad starts the first request itself.
 */
#include "careplan/QVKFormDetailViewController.h"

#include "careplan/CarePlanKit.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ServerBase.h"
#include "platform/foundation/Format.h"
#include "platform/net/NSURL.h"

namespace qv {

using pf::Value;

namespace {

// The care-plan base without its trailing "/zorvApi".
std::string webRoot() {
    // Cuts the tail only at the very end: a base ending in "/care/zorvApi" becomes one ending in
    // "/care", and any other base is returned whole. The size test must come first, since the
    // unsigned subtraction would wrap for a base shorter than the tail.
    std::string base = carePlanBase();
    const std::string tail = "/zorvApi";
    if (base.size() >= tail.size() && base.compare(base.size() - tail.size(), tail.size(), tail) == 0)
        base.erase(base.size() - tail.size());
    return base;
}

// Turns the value into text before escaping it, so that an "&" or "=" inside it cannot begin
// another parameter.
std::string queryValue(const Value& v) { return AllMethod::encodeToPercentEscapeString(pf::format("%@", v)); }

// Compares parsed parts because a text prefix would not be enough: a root on host a.b joined to a
// link ".c/x" starts with the root but names host a.b.c. An address that does not parse counts as
// different.
bool sameOrigin(const std::string& address, const std::string& root) {
    auto a = pf::NSURL::URLWithString(address), r = pf::NSURL::URLWithString(root);
    return a && r && a->scheme() == r->scheme() && a->host() == r->host() && a->port() == r->port();
}

}  // namespace

const PropertyTable<QVKFormDetailViewController>& QVKFormDetailViewController::propertyTable() {
    static const PropertyTable<QVKFormDetailViewController> table{
        {"planId", &QVKFormDetailViewController::planId_},
        {"writer", &QVKFormDetailViewController::writer_},
        {"dic", &QVKFormDetailViewController::dic_},
    };
    return table;
}

std::string QVKFormDetailViewController::formAddress() const {
    std::string root = webRoot();
    Value flag = dic_["type_flag"], link = dic_["link"];
    // The link is appended unescaped and must already contain its "?", since the parameters here
    // and in the last case start with "&". In the last case, link "/f?id=3" and planId 7 give the
    // root followed by "/f?id=3&dto.params.planId=7&dto.params.client=qvk". An empty flag uses a
    // fixed path and ignores the link.
    if (flag == "1")
        return pf::format(
            "%@%@&dto.params.planId=%@&dto.params.flag=plan&dto.params.writer=%@&dto.params.isPlan=0&dto.params."
            "client=qvk",
            root, link, queryValue(planId_), queryValue(writer_));
    if (flag == "")
        return pf::format(
            "%@/msg/msgCtrl.htm?BLHMI=photoForm&dto.params.planId=%@&dto.params.flag=plan&dto.params.writer=%@", root,
            queryValue(planId_), queryValue(writer_));
    return pf::format("%@%@&dto.params.planId=%@&dto.params.client=qvk", root, link, queryValue(planId_));
}

void QVKFormDetailViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    setTitle("表单内容");
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    mainWebView_ = std::make_shared<pf::UIWebView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    mainWebView_->setScalesPageToFit(true);
    mainWebView_->setDelegate(self<QVKFormDetailViewController>());
    view()->addSubview(mainWebView_);
    indicatorView_ = std::make_shared<pf::UIActivityIndicatorView>(pf::UIActivityIndicatorViewStyle::Gray);
    // Centred on the web view, not the screen: with a height of 667 the web view is 603 high and
    // the centre lies at 301.5.
    indicatorView_->setCenter(pf::CGPointMake(screenWidth() / 2, (screenHeight() - 64) / 2));
    view()->addSubview(indicatorView_);
    setBackUpItem(*this, popAction(*this, "backAction"), "back_up.png");
    indicatorView_->startAnimating();
    loadWebView();
}

void QVKFormDetailViewController::loadWebView() {
    std::string address = formAddress();
    if (!sameOrigin(address, webRoot())) {
        showRefreshView();
        return;
    }
    // Always the server's latest form, and no long wait for it.
    mainWebView_->loadRequest(pf::NSURLRequest(address, pf::NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData, 10));
}

void QVKFormDetailViewController::refresh() {
    // The old view must be gone before loading, because loadWebView may call showRefreshView at
    // once, and that does nothing while refreshView_ is set.
    if (refreshView_) refreshView_->removeFromSuperview(), refreshView_.reset();
    loadWebView();
}

void QVKFormDetailViewController::webViewDidFinishLoad(pf::UIWebView&) { indicatorView_->stopAnimating(); }

void QVKFormDetailViewController::webViewDidFailLoadWithError(pf::UIWebView&, const Value&) { showRefreshView(); }

void QVKFormDetailViewController::showRefreshView() {
    // Repeated failures keep the one view already shown instead of stacking others.
    if (refreshView_) return;
    pf::CGFloat W = screenWidth(), H = screenHeight();
    refreshView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, H));
    refreshView_->setBackgroundColor(pf::UIColor::whiteColor());
    auto picture = std::make_shared<pf::UIImageView>(pf::CGRectMake((W - 119) / 2, (H - 64 - 80) / 2, 119, 80));
    picture->setImage(pf::UIImage::imageNamed("refresh"));
    refreshView_->addSubview(picture);
    auto weak = weakSelf<QVKFormDetailViewController>();
    refreshView_->addGestureRecognizer(
        std::make_shared<pf::UITapGestureRecognizer>(shared_from_this(), "refresh", [weak](auto&) {
            if (auto s = weak.lock()) s->refresh();
        }));
    refreshView_->setUserInteractionEnabled(true);
    // Covers the web view without removing it, so refresh can load into the same one.
    view()->insertSubviewAboveSubview(refreshView_, mainWebView_);
}

}  // namespace qv
