// "文章内容": a saved doctor's article. A header of rich-text markup (title
// centred in size 22, then author and date in grey 13) above the article's
// HTML in a content view; emoji cheat codes in the title and the text become
// their emoji. A spinner in the bar turns until the page has loaded, and
// again when a tapped link leaves for the system. The saved articles open it.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"
#include "widgets/WebContentView.h"

namespace pf {
class RichTextLabel;
}

namespace qv {

class QWZArticalDetail : public KeyedProperties<QWZArticalDetail, pf::UIViewController>,
                         public WebContentViewDelegate,
                         public AFOperationObjectDelegate {
    PF_CLASS(QWZArticalDetail, pf::UIViewController)
public:
    // Set by name: articleId, doctorId.
    static const PropertyTable<QWZArticalDetail>& propertyTable();

    // The header's markup for the article's values.
    static std::string headerMarkup(const pf::Value& article);

    void getArticalDetail();
    void updateWebContent();
    void dismissView();

    void viewDidLoad() override;
    void webContentViewDidFinishLoad(WebContentView& view) override;
    bool webContentViewShouldOpenURL(WebContentView& view, const std::string& url) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    pf::Value articleId_, doctorId_;
    pf::Value dicArtical_ = pf::Value::dict();
    std::shared_ptr<WebContentView> myWebContent_;
    std::shared_ptr<pf::RichTextLabel> headView_;
    std::shared_ptr<pf::UIActivityIndicatorView> actView_;
};

}  // namespace qv
