/*
 * Loads one article and lays it out with native views. viewDidLoad sends the request, the answer
 * is kept in reDic_, and the views are then built from it, so the screen stays bare until an
 * answer with usable data arrives. The presenter must set the ids and lastView_ before the view
 * loads, because viewDidLoad reads them.
 */
#include "knowledge/QVKEInformationController.h"

#include "core/Look.h"
#include "core/TextKit.h"
#include "knowledge/ArticleScreenKit.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "platform/ui/kit/RichTextLabel.h"

namespace qv {

using pf::Value;
using textkit::textOf;

const PropertyTable<QVKEInformationController>& QVKEInformationController::propertyTable() {
    static const PropertyTable<QVKEInformationController> table{
        {"articleId", &QVKEInformationController::articleId_},
        {"doctorId", &QVKEInformationController::doctorId_},
        {"lastView", &QVKEInformationController::lastView_},
    };
    return table;
}

void QVKEInformationController::viewDidLoad() {
    setTitle("文章详情");
    article::setBackItem(*this, lastView_);
    setEdgesForExtendedLayout(pf::UIRectEdgeBottom);
    getArticle();
}

void QVKEInformationController::dismissView() { article::pop(*this, false); }

void QVKEInformationController::doClickBackAction() { article::pop(*this, true); }

void QVKEInformationController::getArticle() {
    pf::ProgressHUD::showWithStatus("正在加载...");
    article::requestArticle(shared_from_this(), articleId_, doctorId_);
}

void QVKEInformationController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& text, long tag,
                                                     const Value&) {
    // Runs before the data check, so that a failed answer also takes the progress display away.
    pf::ProgressHUD::dismiss();
    auto data = article::articleData(text, tag);
    if (!data) return;
    reDic_ = *data;
    initFindDiease();
}

void QVKEInformationController::initFindDiease() {
    const pf::CGFloat W = screenWidth();
    scrollView_ = std::make_shared<pf::UIScrollView>(pf::CGRectMake(0, 0, W, screenHeight() - 70));
    scrollView_->setBackgroundColor(grey(242));
    view()->addSubview(scrollView_);
    auto labels =
        article::addTitleAndDate(*scrollView_, textOf(reDic_["article_title"]), pf::UIFont::boldSystemFontOfSize(22),
                                 grey(65), textOf(reDic_["create_time"]), 20, kTitleTag, kDateTag);
    auto picture = article::articlePicture(CGRectGetMaxY(labels.date->frame()) + 10, reDic_["upload_attachment_url"]);
    scrollView_->addSubview(picture);
    // Each position follows from the frame above it: the picture starts 10 below the date and the
    // text 13 below the picture.
    const pf::CGFloat textTop = CGRectGetMaxY(picture->frame()) + 13;
    auto text = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(10, textTop, W - 20, 600));
    text->setTag(kTextTag);
    text->setTextColor(grey(65));
    text->setFont(AllMethod::getFontWithSize(17));
    text->setText(textOf(reDic_["article_content"]));
    scrollView_->addSubview(text);
    // The 600 repeats the text label's height, so the two must change together. With textTop at
    // 300 the content is 300 + 600 + 15 = 915 high.
    scrollView_->setContentSize(pf::CGSizeMake(W, textTop + 600 + 15));
}

}  // namespace qv
