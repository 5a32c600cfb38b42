/*
 * Fetches an article, decides from the answer whether it can be shown, and builds the title, date
 * and picture views. The tag chosen by requestArticle comes back with the answer and must be
 * handed to articleData, which picks the alert by it. The view helpers compute frames at once, so
 * later content can be placed below the views they return.
 */
#include "knowledge/ArticleScreenKit.h"

#include "core/Look.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/TextMetrics.h"

namespace qv::article {

using pf::Value;
using textkit::textOf;

// Without a navigation controller nothing happens. The bar is hidden before the pop, so the screen
// underneath already appears without it.
void pop(pf::UIViewController& screen, bool hideBar) {
    auto nav = screen.navigationController();
    if (!nav) return;
    if (hideBar) nav->setNavigationBarHidden(true);
    nav->popViewControllerAnimated(true);
}

void requestArticle(const std::shared_ptr<pf::NSObject>& delegate, const Value& articleId, const Value& doctorId) {
    const std::string doctor = textOf(doctorId);
    if (doctor.empty()) {
        AllMethod::postData(Value(), delegate, pf::format("%@/health/healthArticle/%@", restBase(), textOf(articleId)),
                            AllMethod::GET, kHealthArticleTag, Value(), true);
        return;
    }
    AllMethod::postData(Value(), delegate,
                        pf::format("%@/article/articleDetail/%@/%@?userId=%@", restBase(), doctor, textOf(articleId),
                                   SignedInUserRecord::userIdText()),
                        AllMethod::GET, kDoctorArticleTag, Value(), true);
}

std::optional<Value> articleData(const std::string& text, long tag) {
    Value answer = pf::parseJSON(text);
    // Checked before success, so a refusal that carries no data ends silently, without an alert.
    if (answer["data"].isNilOrNull()) return std::nullopt;
    if (successIsTrue(answer)) return answer["data"];
    AllMethod::showAltMsg(tag == kDoctorArticleTag ? answer["msg"] : Value("网络异常"));
    return std::nullopt;
}

TitleAndDate addTitleAndDate(pf::UIView& parent, const std::string& titleText, const pf::UIFont& font,
                             const pf::UIColor& color, const std::string& dateText, pf::CGFloat dateHeight,
                             long titleTag, long dateTag) {
    const pf::CGFloat W = screenWidth();
    auto title = std::make_shared<pf::UILabel>();
    title->setText(titleText);
    title->setFont(font);
    title->setTextAlignment(pf::NSTextAlignment::Center);
    title->setNumberOfLines(0);
    title->setTextColor(color);
    title->setTag(titleTag);
    // Bold 22 gives only a first height, whatever font is shown. The width set with it is what
    // makes sizeToFit wrap the lines; sizeToFit then takes the real size from the label's own
    // font.
    const pf::CGFloat height = pf::TextMetrics::boundingSize(titleText, pf::UIFont::boldSystemFontOfSize(22),
                                                             {W - 20, pf::TextMetrics::kUnlimited})
                                   .height;
    title->setFrame(pf::CGRectMake(10, 5, W - 20, height));
    title->sizeToFit();
    const pf::CGRect fitted = title->frame();
    // sizeToFit may narrow the label but keeps its left edge at 10, so it is centred again: on a
    // width of 375, a title 200 wide moves to x 87.5.
    title->setFrame(
        pf::CGRectMake(W / 2 - fitted.size.width / 2, fitted.origin.y, fitted.size.width, fitted.size.height));
    parent.addSubview(title);
    // Uses the final title frame, so it must come after the fitting: a title 54 high ends at 59
    // and puts the date at y 74.
    auto date = std::make_shared<pf::UILabel>(pf::CGRectMake(10, CGRectGetMaxY(title->frame()) + 15, W, dateHeight));
    date->setText(dateText);
    date->setFont(AllMethod::getFontWithSize(15));
    date->setTextColor(grey(140));
    date->setTag(dateTag);
    parent.addSubview(date);
    return {title, date};
}

std::shared_ptr<pf::UIImageView> articlePicture(pf::CGFloat y, const Value& url) {
    auto picture = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, y, screenWidth(), 257));
    picture->setContentMode(pf::UIViewContentMode::ScaleAspectFill);
    // Aspect fill may draw beyond the frame; clipping keeps the picture off the neighbouring text.
    picture->setClipsToBounds(true);
    pf::setImageWithURL(picture, textOf(url), pf::UIImage::imageNamed("pic_placeholder"));
    return picture;
}

}  // namespace qv::article
