/*
 * Shows a doctor's article as web content below a rich-text header. viewDidLoad builds the views
 * and sends the request, and a successful answer is kept in dicArtical_, from which the header and
 * the body are filled. Once the web view has finished loading, its height is fitted and the
 * spinner in the navigation bar stops. articleId_ and doctorId_ go into the request's path, so
 * they must be set before the view loads.
 */
#include "knowledge/QWZArticalDetail.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "knowledge/ArticleScreenKit.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "platform/ui/kit/RichTextLabel.h"
#include "widgets/EmojiCheatCodes.h"

namespace qv {

namespace {
constexpr long kArticleDetailTag = 1;
}  // namespace

using pf::Value;
using textkit::textOf;

const PropertyTable<QWZArticalDetail>& QWZArticalDetail::propertyTable() {
    static const PropertyTable<QWZArticalDetail> table{
        {"articleId", &QWZArticalDetail::articleId_},
        {"doctorId", &QWZArticalDetail::doctorId_},
    };
    return table;
}

// Builds two centred paragraphs: the title in the bold face, then name and date in the plain one,
// two spaces apart. The arguments fill the placeholders in order, so the plain face is passed
// twice, once for each font element. Emoji codes are replaced in the title but not in the name or
// date.
std::string QWZArticalDetail::headerMarkup(const Value& article) {
    const std::string bold = AllMethod::getFontNameWithBold(true), plain = AllMethod::getFontNameWithBold(false);
    return pf::format(
        "<p align=center><font face='%@' size=22 color='#000000'>%@</font></p><p align=center><font face='%@' "
        "color='#838383' size=13>%@</font><font face='%@' color='#838383' size=13>  %@</font></p>",
        bold, stringByReplacingEmojiCheatCodesWithUnicode(textOf(article["title"])), plain, textOf(article["name"]),
        plain, textOf(article["add_date"]));
}

void QWZArticalDetail::viewDidLoad() {
    setTitle("文章内容");
    const pf::CGFloat W = screenWidth();
    actView_ = std::make_shared<pf::UIActivityIndicatorView>();
    actView_->setActivityIndicatorViewStyle(pf::UIActivityIndicatorViewStyle::White);
    // Lets stopAnimating hide the spinner while its bar item stays in place, ready to be started
    // again.
    actView_->setHidesWhenStopped(true);
    actView_->startAnimating();
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(actView_));
    myWebContent_ = std::make_shared<WebContentView>(pf::CGRectMake(0, 0, W, screenHeight() - 64));
    myWebContent_->setDelegate(self<QWZArticalDetail>());
    view()->addSubview(myWebContent_);
    // The height of 80 is provisional; updateWebContent replaces it with the measured one.
    headView_ = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(10, 0, W - 20, 80));
    headView_->setLineSpacing(7.6);
    myWebContent_->setHeaderView(headView_);
    getArticalDetail();
    myWebContent_->sizeContentToFit();
    setBackUpItem(*this);
}

void QWZArticalDetail::dismissView() { article::pop(*this, false); }

// Always the doctor's article, for the signed-in user.
void QWZArticalDetail::getArticalDetail() {
    AllMethod::postData(
        Value(), shared_from_this(),
        pf::format("%@/article/articleDetail/%@/%@?userId=%@", restBase(), textOf(doctorId_), textOf(articleId_),
                   pf::NSUserDefaults::standardUserDefaults().stringForKey("qwz_id")),
        AllMethod::GET, kArticleDetailTag, Value(), true);
}

void QWZArticalDetail::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& text, long, const Value&) {
    pf::ProgressHUD::dismiss();
    Value answer = pf::parseJSON(text);
    if (successIsTrueInAnyCase(answer)) {
        dicArtical_ = answer["data"];
        updateWebContent();
    } else {
        // An answer that could not be parsed has no msg to show, so a fixed text stands in for it.
        AllMethod::showAltMsg(answer.isNil() ? Value("服务器被猴子偷走了") : answer["msg"]);
    }
}

void QWZArticalDetail::updateWebContent() {
    // The text has to be set before measuring, because optimumSize depends on it. Only the height
    // is changed, so the label keeps its left edge and its width, 355 on a screen 375 wide.
    headView_->setText(headerMarkup(dicArtical_));
    pf::CGRect frame = headView_->frame();
    frame.size.height = headView_->optimumSize().height;
    headView_->setFrame(frame);
    myWebContent_->setContent(stringByReplacingEmojiCheatCodesWithUnicode(textOf(dicArtical_["content"])));
}

bool QWZArticalDetail::webContentViewShouldOpenURL(WebContentView&, const std::string&) {
    // Starts the spinner again for the page being opened; webContentViewDidFinishLoad stops it.
    // Returning true lets the load go ahead.
    actView_->startAnimating();
    return true;
}

void QWZArticalDetail::webContentViewDidFinishLoad(WebContentView& view) {
    // Fitted again here because the call in viewDidLoad came before the article's content was
    // loaded.
    view.sizeContentToFit();
    actView_->stopAnimating();
}

}  // namespace qv
