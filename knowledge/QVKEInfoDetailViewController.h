// "文章详情" as a web page: the title and date as labels above a web view
// with the article's HTML, whose pictures are narrowed to the view's width
// less 30 once the page has loaded. A health article also shows its
// picture; a doctor's article is read with `title` and `content`. The
// doctor's page opens it for the doctor's articles.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKEInfoDetailViewController : public KeyedProperties<QVKEInfoDetailViewController, pf::UIViewController>,
                                     public pf::UIWebViewDelegate,
                                     public AFOperationObjectDelegate {
    PF_CLASS(QVKEInfoDetailViewController, pf::UIViewController)
public:
    // Set by name: articleId, doctorId, lastView.
    static const PropertyTable<QVKEInfoDetailViewController>& propertyTable();

    // The script that defines ResizeImages() for pictures wider than the
    // limit.
    static std::string resizeScript(double maxWidth);

    void getArticle();
    void doClickBackAction();
    void dismissView();

    void viewDidLoad() override;
    void webViewDidFinishLoad(pf::UIWebView& webView) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void layOut(const pf::Value& data, long tag);

    pf::Value articleId_, doctorId_, lastView_;
    std::shared_ptr<pf::UIWebView> webView_;
    std::shared_ptr<pf::UILabel> titleLabel_, dateLabel_;
    std::shared_ptr<pf::UIImageView> picture_;
};

}  // namespace qv
