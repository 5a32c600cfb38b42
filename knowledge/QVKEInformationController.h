// "文章详情" in a scroll view: title, date, picture and the text in the
// rich-text label, read with the health-article keys for either kind of
// article. No screen opens it; a presenter sets articleId (and doctorId,
// lastView) and pushes it.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKEInformationController : public KeyedProperties<QVKEInformationController, pf::UIViewController>,
                                  public AFOperationObjectDelegate {
    PF_CLASS(QVKEInformationController, pf::UIViewController)
public:
    static constexpr long kTitleTag = 10001, kDateTag = 10002, kTextTag = 10003;

    // Set by name: articleId, doctorId, lastView.
    static const PropertyTable<QVKEInformationController>& propertyTable();

    void getArticle();
    void initFindDiease();
    void doClickBackAction();
    void dismissView();

    void viewDidLoad() override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    pf::Value articleId_, doctorId_, lastView_;
    pf::Value reDic_ = pf::Value::dict();
    std::shared_ptr<pf::UIScrollView> scrollView_;
};

}  // namespace qv
