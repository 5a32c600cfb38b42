#include "knowledge/QVKEINformationDetailCtrl.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/ServerBase.h"
#include "home/DoctorRowKit.h"
#include "knowledge/KnowledgeScreenKit.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/TextMetrics.h"

namespace qv {

using doctorkit::textOf;
using pf::Value;

namespace {
constexpr long kHealthArticleTag = 1, kDoctorArticleTag = 2;
}  // namespace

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
    if (textOf(lastView_) == "2") {
        auto weak = weakSelf<QVKEINformationDetailCtrl>();
        setArrowBackItem(*this, pf::CGSizeMake(18, 30), "doClickBackAction", [weak] {
            if (auto s = weak.lock()) s->doClickBackAction();
        });
    } else {
        setBackUpItem(*this);
    }
    setEdgesForExtendedLayout(pf::UIRectEdgeBottom);
    getArticle();
}

void QVKEINformationDetailCtrl::dismissView() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKEINformationDetailCtrl::doClickBackAction() {
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(true);
        nav->popViewControllerAnimated(true);
    }
}

void QVKEINformationDetailCtrl::getArticle() {
    pf::ProgressHUD::showWithStatus("正在加载...");
    const std::string doctor = textOf(doctorId_);
    if (doctor.empty()) {
        AllMethod::postData(Value(), shared_from_this(),
                            pf::format("%@/health/healthArticle/%@", restBase(), textOf(articleId_)), AllMethod::GET,
                            kHealthArticleTag, Value(), true);
    } else {
        AllMethod::postData(
            Value(), shared_from_this(),
            pf::format("%@/article/articleDetail/%@/%@?userId=%@", restBase(), doctor, textOf(articleId_),
                       pf::NSUserDefaults::standardUserDefaults().stringForKey("user_id")),
            AllMethod::GET, kDoctorArticleTag, Value(), true);
    }
}

void QVKEINformationDetailCtrl::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& text, long tag,
                                                     const Value&) {
    pf::ProgressHUD::dismiss();
    Value answer = pf::parseJSON(text);
    if (answer["data"].isNilOrNull()) return;
    if (answer["success"].stringValue() == "true") {
        reDic_ = answer["data"];
        if (myTableView_) {
            myTableView_->setTableHeaderView(tableHeadView());
            myTableView_->reloadData();
        }
    } else {
        AllMethod::showAltMsg(tag == kDoctorArticleTag ? answer["msg"] : Value("网络异常"));
    }
}

std::shared_ptr<pf::UIView> QVKEINformationDetailCtrl::tableHeadView() {
    const pf::CGFloat W = screenWidth();
    auto head = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 0));
    auto title = std::make_shared<pf::UILabel>();
    const std::string titleText = textOf(reDic_["article_title"]);
    title->setText(titleText);
    title->setFont(pf::UIFont::boldSystemFontOfSize(22));
    title->setTextAlignment(pf::NSTextAlignment::Center);
    title->setNumberOfLines(0);
    title->setTextColor(grey(65));
    title->setTag(kTitleTag);
    const pf::CGFloat height = pf::TextMetrics::boundingSize(titleText, pf::UIFont::boldSystemFontOfSize(22),
                                                             {W - 20, pf::TextMetrics::kUnlimited})
                                   .height;
    title->setFrame(pf::CGRectMake(10, 5, W - 20, height));
    title->sizeToFit();
    pf::CGRect tf = title->frame();
    title->setFrame(pf::CGRectMake(W / 2 - tf.size.width / 2, tf.origin.y, tf.size.width, tf.size.height));
    head->addSubview(title);
    const pf::CGFloat titleBottom = title->frame().origin.y + title->frame().size.height;
    auto date = std::make_shared<pf::UILabel>(pf::CGRectMake(10, titleBottom + 15, W, 30));
    date->setText(textOf(reDic_["create_time"]));
    date->setFont(AllMethod::getFontWithSize(15));
    date->setTextColor(grey(140));
    date->setTag(kDateTag);
    head->addSubview(date);
    head->setFrame(pf::CGRectMake(0, 0, W, titleBottom + 15 + 30 + 5));
    return head;
}

std::shared_ptr<pf::UITableViewCell> QVKEINformationDetailCtrl::makeArticleRow() {
    const pf::CGFloat W = screenWidth();
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "article");
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto picture = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, 0, W, 257));
    picture->setContentMode(pf::UIViewContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    picture->setTag(kPictureTag);
    pf::setImageWithURL(picture, textOf(reDic_["upload_attachment_url"]), pf::UIImage::imageNamed("pic_placeholder"));
    cell->contentView()->addSubview(picture);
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
    auto cell = makeArticleRow();
    const pf::CGRect text = cell->contentView()->viewWithTag(kTextTag)->frame();
    return text.origin.y + text.size.height + 70;
}
pf::CGFloat QVKEINformationDetailCtrl::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) { return 5.5; }
pf::CGFloat QVKEINformationDetailCtrl::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) { return 0.1; }

}  // namespace qv
