/*
 * Shows a score worked out elsewhere and asks the server for a risk suggestion to go under it.
 * setScore and setDetailIds have to be called before the view loads, because viewDidLoad writes
 * the score into its label and sends the ids with the request. The rest of the request comes from
 * user defaults, including the diseaseId stored by the assessment list. The answer changes the
 * suggestion label and leaves the score as it was given.
 */
#include "knowledge/QVKhealthScoreViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/NSString+ToJSON.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "knowledge/KnowledgeScreenKit.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"

namespace qv {

using pf::Value;

namespace {

constexpr long kRiskTag = 1;

// A value as the content of a JSON string: its text escaped, no quotes.
std::string escaped(const std::string& text) {
    // The literal comes with its quotes, so a"b arrives as the six characters "a\"b" and leaves as
    // a\"b. The size test guards the cut: on an empty string substr(1) would throw.
    std::string literal = NSString_ToJSON::jsonStringWithString(text);
    return literal.size() >= 2 ? literal.substr(1, literal.size() - 2) : literal;
}

// A label without text serves as a drawn line: its background colour fills a frame half a point
// thick.
std::shared_ptr<pf::UILabel> line(const pf::CGRect& frame) {
    auto l = std::make_shared<pf::UILabel>(frame);
    l->setBackgroundColor(RGB(78, 183, 101));
    return l;
}

std::shared_ptr<pf::UILabel> centred(const pf::CGRect& frame, const std::string& text, double size,
                                     const pf::UIColor& colour) {
    auto l = std::make_shared<pf::UILabel>(frame);
    l->setText(text);
    l->setFont(pf::UIFont::boldSystemFontOfSize(size));
    l->setTextColor(colour);
    l->setTextAlignment(pf::NSTextAlignment::Center);
    return l;
}

}  // namespace

std::string QVKhealthScoreViewController::requestBody() const {
    auto& d = pf::NSUserDefaults::standardUserDefaults();
    // Formatting with %@ first turns whatever type is stored under the key into text, which is
    // then escaped.
    auto value = [&](const char* key) { return escaped(pf::format("%@", d.objectForKey(key))); };
    // The seven values fill the placeholders by position, so a new field needs its value at the
    // same place in the list. Two keys differ from the field they fill: name is read from
    // user_name and unifiedUserId from qwz_unifiedUserId.
    return pf::format(
        "{ \"birthDate\":\"%@\", \"diseaseId\":\"%@\", \"genderCode\":\"%@\", "
        "\"itemDetailIds\":\"%@\",\"name\":\"%@\",\"telephone\":\"%@\",\"unifiedUserId\":\"%@\"}",
        value("birthDate"), value("diseaseId"), value("genderCode"), escaped(itemDetailIds_), value("user_name"),
        value("telephone"), value("qwz_unifiedUserId"));
}

void QVKhealthScoreViewController::viewDidLoad() {
    setTitle("健康分数");
    view()->setBackgroundColor(grey(240));
    // Must come before the request, because the answer handler uses label3_ without a null test.
    initTotalScore();
    getHealthData();
    setBackUpItem(*this);
    // The screen owns the button, so a strong pointer in the button's handler would keep the
    // screen from being freed.
    auto weak = weakSelf<QVKhealthScoreViewController>();
    rightButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    rightButton_->setFrame(pf::CGRectMake(0, 0, 60, 40));
    rightButton_->setTitle("首页", pf::UIControlStateNormal);
    rightButton_->setTintColor(pf::UIColor::whiteColor());
    rightButton_->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    rightButton_->titleLabel()->setFont(pf::UIFont::boldSystemFontOfSize(16));
    rightButton_->addTarget(
        nullptr, "pushToRegister",
        [weak](const auto&) {
            if (auto s = weak.lock()) s->pushToRegister();
        },
        pf::UIControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(rightButton_));
}

void QVKhealthScoreViewController::initTotalScore() {
    const pf::CGFloat W = screenWidth();
    auto panel = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 210.5));
    panel->setBackgroundColor(pf::UIColor::whiteColor());
    // Four lines form a box. On a screen 375 wide it runs from x = 47.5 to 327.5, and the side
    // lines start at 24.5 and are 151.5 long, which ends them at the bottom line, 176.
    panel->addSubview(line(pf::CGRectMake(47.5, 24.5, W - 95, 0.5)));
    panel->addSubview(line(pf::CGRectMake(47.5, 176, W - 95, 0.5)));
    lineH1_ = line(pf::CGRectMake(47.5, 24.5, 0.5, 151.5));
    panel->addSubview(lineH1_);
    panel->addSubview(line(pf::CGRectMake(W - 47.5, 24.5, 0.5, 151.5)));
    panel->addSubview(centred(pf::CGRectMake(48, 45, W - 95, 15), "您的健康评分", 12, grey(140)));
    label2_ = centred(pf::CGRectMake(48, 78, W - 95, 27), pf::format("%d分", valueNum_), 24, RGB(62, 155, 84));
    panel->addSubview(label2_);
    label3_ = centred(pf::CGRectMake(0, 0, W - 95, 27), "", 12, RGB(98, 188, 121));
    // Zero means no limit on lines, so a long suggestion wraps instead of being cut after the
    // first line.
    label3_->setNumberOfLines(0);
    label3_->setCenter({W / 2, 135});
    panel->addSubview(label3_);
    view()->addSubview(panel);

    moreButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    moreButton_->setFrame(pf::CGRectMake(17.5, 237.5, W - 35, 35));
    moreButton_->setBackgroundColor(RGB(52, 136, 201));
    moreButton_->setTitle("更多评估", pf::UIControlStateNormal);
    moreButton_->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    moreButton_->titleLabel()->setFont(pf::UIFont::systemFontOfSize(12));
    auto weak = weakSelf<QVKhealthScoreViewController>();
    moreButton_->addTarget(
        nullptr, "assessTap",
        [weak](const auto&) {
            if (auto s = weak.lock()) s->assessTap();
        },
        pf::UIControlEventTouchUpInside);
    view()->addSubview(moreButton_);
}

void QVKhealthScoreViewController::getHealthData() {
    AllMethod::postData(Value(requestBody()), shared_from_this(), pf::format("%@/evalute/riskperson", restBase()),
                        AllMethod::POST, kRiskTag, Value(), true);
}

void QVKhealthScoreViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                        const Value&) {
    Value answer = pf::parseJSON(data);
    // A refused or unreadable answer leaves the suggestion empty, with the score still on show.
    if (tag != kRiskTag || !successIsTrueInAnyCase(answer)) return;
    dic_ = answer["data"];
    // Replaces the frame set in initTotalScore. At a width of 375 the label is 270.5 wide and ends
    // at x = 323.5, just inside the box's right line at 327.5.
    label3_->setFrame(pf::CGRectMake(53, 125, screenWidth() - 104.5, 30));
    // A suggestion that is missing, null or not a string shows as empty text.
    label3_->setText(dic_["riskLevelSuggestion"].isString() ? dic_["riskLevelSuggestion"].str() : "");
    label3_->setTextAlignment(pf::NSTextAlignment::Center);
}

// Walks the stack from the root upwards and pops to the first assessment list, dropping every
// screen above it. If the stack holds no such list, the tap does nothing.
void QVKhealthScoreViewController::assessTap() {
    auto nav = navigationController();
    if (!nav) return;
    const auto stack = nav->viewControllers();
    for (const auto& screen : stack)
        if (screen->isKindOfClass("QVKhealthAssessViewController")) {
            nav->popToViewController(screen, true);
            return;
        }
}

void QVKhealthScoreViewController::pushToRegister() {
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

void QVKhealthScoreViewController::dismissView() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace qv
