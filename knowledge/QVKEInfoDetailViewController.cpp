/*
 * Shows one article as labels above a web view. The screen holds just its title and back button
 * until an answer arrives that articleData accepts; layOut then builds the views in one go,
 * choosing keys, fonts and the picture by the answer's tag. The script from resizeScript and the
 * call made when a load finishes are a pair and must agree on the function's name.
 */
#include "knowledge/QVKEInfoDetailViewController.h"

#include "core/Look.h"
#include "core/TextKit.h"
#include "knowledge/ArticleScreenKit.h"
#include "platform/foundation/Format.h"

namespace qv {

using pf::Value;
using textkit::textOf;

// Each key must match the name a caller sets the field by.
const PropertyTable<QVKEInfoDetailViewController>& QVKEInfoDetailViewController::propertyTable() {
    static const PropertyTable<QVKEInfoDetailViewController> table{
        {"articleId", &QVKEInfoDetailViewController::articleId_},
        {"doctorId", &QVKEInfoDetailViewController::doctorId_},
        {"lastView", &QVKEInfoDetailViewController::lastView_},
    };
    return table;
}

// The function's source sits in a double-quoted JavaScript string, so it must hold no double quote
// or line break. A picture 650 wide with a limit of 325 gets scale 0.5 and becomes 325; narrower
// ones are left alone. The %f writes the limit as 325.000000.
std::string QVKEInfoDetailViewController::resizeScript(double maxWidth) {
    return pf::format(
        "var script = document.createElement('script');script.type = 'text/javascript';script.text = \"function "
        "ResizeImages() { var maxwidth = %f;for(i=0;i <document.images.length;i++){var myimg = "
        "document.images[i];if(myimg.width > maxwidth){var scale = maxwidth/myimg.width;myimg.width = myimg.width * "
        "scale;}}}\";document.getElementsByTagName('head')[0].appendChild(script);",
        maxWidth);
}

void QVKEInfoDetailViewController::viewDidLoad() {
    setTitle("文章详情");
    article::setBackItem(*this, lastView_);
    setEdgesForExtendedLayout(pf::UIRectEdgeBottom);
    getArticle();
}

void QVKEInfoDetailViewController::dismissView() { article::pop(*this, false); }

void QVKEInfoDetailViewController::doClickBackAction() { article::pop(*this, true); }

void QVKEInfoDetailViewController::getArticle() { article::requestArticle(shared_from_this(), articleId_, doctorId_); }

void QVKEInfoDetailViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& text, long tag,
                                                        const Value&) {
    if (auto data = article::articleData(text, tag)) layOut(*data, tag);
}

void QVKEInfoDetailViewController::layOut(const Value& data, long tag) {
    const pf::CGFloat W = screenWidth(), H = screenHeight();
    const bool doctors = tag == article::kDoctorArticleTag;
    auto labels = article::addTitleAndDate(*view(), textOf(data[doctors ? "title" : "article_title"]),
                                           pf::UIFont::boldSystemFontOfSize(doctors ? 18 : 22),
                                           doctors ? grey(74) : grey(65), textOf(data["create_time"]), 20);
    titleLabel_ = labels.title;
    dateLabel_ = labels.date;
    // Each part hangs from the bottom of the one above. With the date ending at 80, a doctor's
    // article has its web view at 90; a health article has its picture at 95 and the web view 13
    // below the picture.
    pf::CGFloat top = CGRectGetMaxY(dateLabel_->frame()) + 10;
    if (!doctors) {
        picture_ = article::articlePicture(CGRectGetMaxY(dateLabel_->frame()) + 15, data["upload_attachment_url"]);
        view()->addSubview(picture_);
        top = CGRectGetMaxY(picture_->frame()) + 13;
    }
    webView_ = std::make_shared<pf::UIWebView>(pf::CGRectMake(10, top, W - 20, H - top));
    webView_->setBackgroundColor(pf::UIColor::whiteColor());
    webView_->setDelegate(self<QVKEInfoDetailViewController>());
    webView_->scrollView()->setContentInset({0, 0, 64, 0});
    webView_->scrollView()->setShowsVerticalScrollIndicator(false);
    webView_->scrollView()->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(webView_);
    webView_->loadHTMLString(textOf(data[doctors ? "content" : "article_content"]), "");
    // On a screen 375 wide the web view is 355 wide and the limit 325.
    webView_->stringByEvaluatingJavaScriptFromString(resizeScript(webView_->frame().size.width - 30));
}

void QVKEInfoDetailViewController::webViewDidFinishLoad(pf::UIWebView& webView) {
    webView.stringByEvaluatingJavaScriptFromString("ResizeImages();");
}

}  // namespace qv
