/*
 * Shows one article as a table with a single row. Loading sets up the table and the back button,
 * then asks for the article with this object as the receiver of the answer. A usable answer is
 * kept in reDic_, from which both the header (title and date) and the row (picture and text) are
 * built, so the header is replaced and the table reloaded when it changes. Until then reDic_ is an
 * empty dictionary, and the row is built from it all the same.
 */
#include "knowledge/QVKEINformationDetailCtrl.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/TextKit.h"
#include "knowledge/ArticleScreenKit.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "platform/ui/kit/RichTextLabel.h"

namespace qv {

using pf::Value;
using textkit::textOf;

// The keys are the names callers set the fields by, so renaming one here breaks those callers. The
// table is a function static, built on the first call and shared by all instances.
const PropertyTable<QVKEINformationDetailCtrl>& QVKEINformationDetailCtrl::propertyTable() {
    static const PropertyTable<QVKEINformationDetailCtrl> table{
        {"articleId", &QVKEINformationDetailCtrl::articleId_},
        {"doctorId", &QVKEINformationDetailCtrl::doctorId_},
        {"lastView", &QVKEINformationDetailCtrl::lastView_},
    };
    return table;
}

void QVKEINformationDetailCtrl::viewDidLoad() {
    setTitle("文章详情");
    myTableView_ = std::make_shared<pf::UITableView>(view()->bounds());
    myTableView_->setTableFooterView(std::make_shared<pf::UIView>());
    myTableView_->setDelegate(self<QVKEINformationDetailCtrl>());
    myTableView_->setDataSource(self<QVKEINformationDetailCtrl>());
    view()->addSubview(myTableView_);
    article::setBackItem(*this, lastView_);
    setEdgesForExtendedLayout(pf::UIRectEdgeBottom);
    getArticle();
}

void QVKEINformationDetailCtrl::dismissView() { article::pop(*this, false); }

void QVKEINformationDetailCtrl::doClickBackAction() { article::pop(*this, true); }

void QVKEINformationDetailCtrl::getArticle() {
    pf::ProgressHUD::showWithStatus("正在加载...");
    article::requestArticle(shared_from_this(), articleId_, doctorId_);
}

void QVKEINformationDetailCtrl::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& text, long tag,
                                                     const Value&) {
    // The overlay from getArticle ends before the answer is checked, so a failed answer cannot
    // leave it up.
    pf::ProgressHUD::dismiss();
    auto data = article::articleData(text, tag);
    if (!data) return;
    reDic_ = *data;
    if (myTableView_) {
        myTableView_->setTableHeaderView(tableHeadView());
        myTableView_->reloadData();
    }
}

// The head starts with height 0 because its height is known only once the labels are placed; with
// the date ending at 90 it becomes 95.
std::shared_ptr<pf::UIView> QVKEINformationDetailCtrl::tableHeadView() {
    const pf::CGFloat W = screenWidth();
    auto head = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 0));
    auto date = article::addTitleAndDate(*head, textOf(reDic_["article_title"]), pf::UIFont::boldSystemFontOfSize(22),
                                         grey(65), textOf(reDic_["create_time"]), 30, kTitleTag, kDateTag)
                    .date;
    head->setFrame(pf::CGRectMake(0, 0, W, CGRectGetMaxY(date->frame()) + 5));
    return head;
}

std::shared_ptr<pf::UITableViewCell> QVKEINformationDetailCtrl::makeArticleRow() {
    const pf::CGFloat W = screenWidth();
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "article");
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto picture = article::articlePicture(0, reDic_["upload_attachment_url"]);
    picture->setTag(kPictureTag);
    cell->contentView()->addSubview(picture);
    // The text starts at 262, below the picture, with its height left at 0 until the text and font
    // are set, since the measured size depends on both.
    auto text = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(10, 257 + 5, W - 20, 0));
    text->setTag(kTextTag);
    text->setTextColor(grey(65));
    text->setFont(AllMethod::getFontWithSize(17));
    text->setText(textOf(reDic_["article_content"]));
    pf::CGRect frame = text->frame();
    frame.size.height = text->optimumSize().height;
    text->setFrame(frame);
    cell->contentView()->addSubview(text);
    return cell;
}

std::int64_t QVKEINformationDetailCtrl::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) { return 1; }

std::shared_ptr<pf::UITableViewCell> QVKEINformationDetailCtrl::tableViewCellForRowAtIndexPath(pf::UITableView&,
                                                                                               const pf::NSIndexPath&) {
    return makeArticleRow();
}

// The row is built once to measure it: its text's bottom plus 70.
pf::CGFloat QVKEINformationDetailCtrl::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    // Using the same builder as the shown row keeps the two heights in step: a text 100 high gives
    // 262 + 100 + 70 = 432.
    auto cell = makeArticleRow();
    const pf::CGRect text = cell->contentView()->viewWithTag(kTextTag)->frame();
    return text.origin.y + text.size.height + 70;
}
pf::CGFloat QVKEINformationDetailCtrl::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) { return 5.5; }
pf::CGFloat QVKEINformationDetailCtrl::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) { return 0.1; }

}  // namespace qv
