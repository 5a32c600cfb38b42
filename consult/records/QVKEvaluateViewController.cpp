/*
 * Builds a three-section form once, asks the server for the order's questionnaire and either lets
 * the user rate or shows the stored rating locked. dataDic_ has to be set before the view loads,
 * since it gives the doctor's line and the order number of both requests. evaluDic_ holds the
 * questionnaire last read and currentDescArr_ the records behind the labels; choosing stars
 * replaces the labels and that array, and commitAction turns selected labels into ids through it.
 * Both answers come back to afOperationAndObject, told apart by tag.
 */
#include "consult/records/QVKEvaluateViewController.h"

#include "consult/records/LoadedAnswer.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/OneTap.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "core/UnsureChange.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "platform/ui/kit/RichTextLabel.h"

namespace qv {

using pf::Value;
using textkit::textOf;

namespace {

constexpr const char* kPlaceholder = "  写下您对该医生的真实评价,即可获得真实奖励吆~";

// Gives one text for each record in the same order, so that label i on the screen stands for
// record i. commitAction relies on that match, so a record must not be skipped here.
std::vector<std::string> labelTexts(const Value& records) {
    std::vector<std::string> out;
    for (const Value& r : records.arrayValue()) out.push_back(textOf(r["labelDesc"]));
    return out;
}

}  // namespace

const PropertyTable<QVKEvaluateViewController>& QVKEvaluateViewController::propertyTable() {
    static const PropertyTable<QVKEvaluateViewController> table{
        {"dataDic", [](auto& s, const Value& v) { s.setDataDic(v); }, [](const auto& s) { return s.dataDic(); }},
    };
    return table;
}

void QVKEvaluateViewController::viewDidLoad() {
    setTitle("评价");
    const pf::CGFloat W = screenWidth(), H = screenHeight();
    auto back = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    back->setFrame(pf::CGRectMake(0, 0, 13, 25));
    back->setImage(pf::UIImage::imageNamed("Rectangle 180 + Rectangle 181(1)"), pf::UIControlStateNormal);
    back->setAccessibilityLabel("返回");
    back->addTarget(pf::action(*this, "doClickBackAction:", [this](const auto&) { doClickBackAction(); }),
                    pf::UIControlEventTouchUpInside);
    navigationItem()->setLeftBarButtonItem(std::make_shared<pf::UIBarButtonItem>(back));
    auto service = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    service->setFrame(pf::CGRectMake(0, 0, 100, 50));
    service->setTitle("联系客服", pf::UIControlStateNormal);
    service->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    service->titleLabel()->setFont(pf::UIFont::systemFontOfSize(14));
    service->addTarget(pf::action(*this, "rightNavItemAction:", [this](const auto&) { rightNavItemAction(); }),
                       pf::UIControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(service));

    tableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, H - 64));
    tableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    tableView_->setDataSource(self<QVKEvaluateViewController>());
    tableView_->setDelegate(self<QVKEvaluateViewController>());
    auto footer = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 100));
    footer->setBackgroundColor(grey(200));
    commitButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    commitButton_->setFrame(pf::CGRectMake(10, 15, W - 20, 35));
    commitButton_->setBackgroundColor(RGB(254, 183, 65));
    commitButton_->setTitle("提交评价", pf::UIControlStateNormal);
    commitButton_->titleLabel()->setFont(pf::UIFont::systemFontOfSize(14));
    commitButton_->addTarget(oneTap(pf::action(*this, "commitAction:", [this](const auto&) { commitAction(); })),
                             pf::UIControlEventTouchUpInside);
    footer->addSubview(commitButton_);
    // The cells come before the request, because its answer writes to the stars, labels and
    // comment they hold.
    buildCells();
    tableView_->setTableFooterView(footer);
    view()->addSubview(tableView_);

    evaluDic_ = Value::dict();
    currentDescArr_ = Value::array();
    getOrderEvaluation();
}

void QVKEvaluateViewController::viewWillAppear(bool) { setRootTabBarHidden(*this, true); }

void QVKEvaluateViewController::buildCells() {
    const pf::CGFloat W = screenWidth();
    for (auto& c : cells_) {
        c = std::make_shared<pf::UITableViewCell>();
        c->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    }
    auto rating = cells_[0]->contentView();
    // The heading and its two lines fill the width between margins of 32: 156 is 2 x 32 plus the
    // 72 wide heading and a gap of 10 on both sides of it. At W = 375 each line is 109.5 wide; the
    // second starts at 233.5 and ends at 343, 32 short of the edge.
    const pf::CGFloat lineWidth = (W - 156) / 2;
    for (pf::CGFloat x : {32.0, 32 + lineWidth + 10 + 72 + 10}) {
        auto line = std::make_shared<pf::UIView>(pf::CGRectMake(x, 29.5, lineWidth, 1));
        line->setBackgroundColor(grey(200));
        rating->addSubview(line);
    }
    auto title = textkit::label(pf::CGRectMake(32 + lineWidth + 10, 20.5, 72, 18.5), "服务评价", 18, grey(65));
    rating->addSubview(title);
    starView_ = std::make_shared<QVKStarView>(pf::CGRectMake(0, 20.5 + 18.5 + 19.5, W, 65));
    starView_->setTag(10002);
    starView_->setDataList({"没有帮助", "帮助较少", "帮助一般", "帮助较多", "帮助很多"});
    // starView_ belongs to this controller and keeps the block, so a strong reference in it would
    // make a cycle and neither would be freed.
    std::weak_ptr<QVKEvaluateViewController> weak = self<QVKEvaluateViewController>();
    starView_->setEvaluteTagBlock([weak](const std::string& level) {
        if (auto s = weak.lock()) {
            s->starsChosen_ = true;
            s->switchLabels(level);
        }
    });
    rating->addSubview(starView_);
    tagView_ = std::make_shared<QVKTagView>(pf::CGRectMake(40.5, starView_->frame().origin.y + 65 + 16, W - 81, 100));
    tagView_->setTag(10003);
    tagView_->setDataList({"完全听不懂", "感觉不专业", "没有帮助", "等好久没回复", "不细致"});
    rating->addSubview(tagView_);

    textView_ = std::make_shared<pf::UITextView>(pf::CGRectMake(0, 0, W, 81));
    textView_->setTag(10004);
    textView_->setDelegate(self<QVKEvaluateViewController>());
    cells_[1]->contentView()->addSubview(textView_);
    placeHoldLabel_ = textkit::label(pf::CGRectMake(0, 0, W, 30), kPlaceholder, 12, grey(140));
    placeHoldLabel_->setBackgroundColor(pf::UIColor::clearColor());
    cells_[1]->contentView()->addSubview(placeHoldLabel_);

    auto doctor = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(10, 0, W - 20, 115));
    doctor->setLineSpacing(0.5);
    std::string markup = pf::format(
        "<font  size=15 color='#333333'>%@</font><font  size=12 color='#333333'>  (%@)</font><font  size=10 "
        "color='#535353'>  %@</font><br><font  size=12 color='#414141'>%@</font>",
        dataDic_["doctorName"], dataDic_["titleName"], dataDic_["desc_sub"], dataDic_["hospitalName"]);
    // A null field is formatted as a six-character marker. Each pass removes one, so two null
    // fields take two passes, and the loop ends when none is found.
    for (auto at = markup.find("<null>"); at != std::string::npos; at = markup.find("<null>")) markup.erase(at, 6);
    doctor->setText(markup);
    cells_[2]->contentView()->addSubview(doctor);
}

std::shared_ptr<pf::UITableViewCell> QVKEvaluateViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    // The same three cells are handed out each time, so the typed comment, the stars and the
    // selected labels survive scrolling and reloading. The clamp keeps the index inside cells_.
    return cells_[std::clamp<long>(ip.section, 0, 2)];
}

pf::CGFloat QVKEvaluateViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    return ip.section == 0 ? 220 : ip.section == 1 ? 81 : 50;
}

void QVKEvaluateViewController::getOrderEvaluation() {
    AllMethod::postData(Value(), shared_from_this(),
                        pf::addingPercentEscapes(pf::format("%@/orderEvaluate/getOrderEvaluation?orderNo=%@",
                                                            restBase(), dataDic_["orderNo"])),
                        AllMethod::GET, kLoad, Value(), true);
}

// The labels and currentDescArr_ are replaced together, so that the index taken from a label's
// button finds the record it shows. A list that is absent from the questionnaire counts as empty
// and leaves no labels.
void QVKEvaluateViewController::switchLabels(const std::string& level) {
    long n = std::atol(level.c_str());
    const char* key = n <= 2 ? "positive_labels" : n == 3 ? "neutral_labels" : "negative_labels";
    Value records = evaluDic_[key].isArray() ? evaluDic_[key] : Value::array();
    tagView_->setDataList(labelTexts(records));
    currentDescArr_ = records;
}

void QVKEvaluateViewController::commitAction() {
    std::string comment = textView_->text();
    if (comment.empty()) {
        pf::ProgressHUD::showErrorWithStatus("评价内容不能为空");
        return;
    }
    std::vector<std::string> ids;
    bool anySelected = false;
    for (const auto& button : tagView_->buttons()) {
        if (!button->isSelected()) continue;
        anySelected = true;
        // The records are still empty when no stars were chosen; the first selected label then
        // adopts this list for itself and for those after it.
        if (currentDescArr_.count() == 0 && evaluDic_["positive_labels"].isArray())
            currentDescArr_ = evaluDic_["positive_labels"];
        // The tag less 2000 is the label's position: tag 2003 gives index 3, which adds no id when
        // there are just three records. Such a label still counts as selected.
        std::size_t index = static_cast<std::size_t>(button->tag() - 2000);
        // A label whose position has no record is left out.
        if (index < currentDescArr_.count())
            ids.push_back(pf::format("%ld", static_cast<long>(currentDescArr_[index]["id"].integerValue())));
    }
    if (!anySelected) {
        pf::ProgressHUD::showErrorWithStatus("评价印象不能为空");
        return;
    }
    const Value& item = evaluDic_["items"][0];
    // The level counts from 1 and the options from 0, so level 4 takes option 3. A level below 1
    // leaves the option nil, which the check below turns into a message.
    long level = std::atol(starView_->level().c_str());
    const Value& option = level >= 1 ? item["lstItemOption"][static_cast<std::size_t>(level - 1)] : Value();
    if (item.isNil() || option.isNil()) {
        // Nothing to rate against: the questionnaire has not arrived.
        pf::ProgressHUD::showErrorWithStatus("加载数据失败");
        return;
    }
    // labelIds is one text such as "12,15", and empty when none of the selected labels had a
    // record. result is an array even though it carries a single entry, pairing the question with
    // the chosen option and its stars.
    Value body = Value::dict(
        {{"content", Value(comment)},
         {"labelIds", Value(pf::componentsJoinedByString(ids, ","))},
         {"result", Value::array({Value::dict(
                        {{"quesId", item["id"]}, {"itemId", option["id"]}, {"score", Value(starView_->level())}})})}});
    AllMethod::postData(body, shared_from_this(),
                        pf::addingPercentEscapes(pf::format("%@/orderEvaluate/saveEvaluation/%@/%@", restBase(),
                                                            SignedInUserRecord::userIdText(), dataDic_["orderNo"])),
                        AllMethod::POST, kSave, Value(), true);
}

void QVKEvaluateViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                     const Value&) {
    // A save is handled before the general loading check, because an unknown outcome and a refusal
    // both need the rating read again rather than a plain failure message.
    if (tag == kSave) {
        pf::ProgressHUD::dismiss();
        Value answer = pf::parseJSON(data);
        // A rating whose answer was lost may have been stored: the rating is
        // read again, and a rated order shows what was stored.
        if (readAgainWhenLost(answer, [this] { getOrderEvaluation(); })) return;
        AllMethod::showAltMsg(answer["msg"]);
        // Refused ("该订单已评价"): the server's words, and the stored rating.
        if (!successIsTrueInAnyCase(answer)) return getOrderEvaluation();
        if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
        return;
    }
    auto loaded = loadedAnswer(data);
    if (!loaded) return;
    const Value& answer = *loaded;
    if (tag != kLoad) return;
    evaluDic_ = answer["data"].isDict() ? answer["data"] : Value::dict();
    if (evaluDic_["is_evaluate"] == "1") {
        showStoredRating();
        return;
    }
    // Stars chosen before the labels arrived show the labels of that choice now.
    if (starsChosen_) switchLabels(starView_->level());
}

// The stars come from the option flagged as default, whose score must lie in 1 to 5; a score of 0
// or 6 leaves starred false and the stars are cleared. If several options are flagged, the last
// one in range stays.
void QVKEvaluateViewController::showStoredRating() {
    bool starred = false;
    for (const Value& option : evaluDic_["items"][0]["lstItemOption"].arrayValue())
        if (option["defaultValue"] == "true") {
            long score = static_cast<long>(option["score"].integerValue());
            if (score >= 1 && score <= 5) {
                starView_->showStar(score);
                starred = true;
            }
        }
    if (!starred) starView_->clearStars();
    tagView_->setDataList(labelTexts(evaluDic_["evaluate_labels"]));
    textView_->setText(textOf(evaluDic_["evaluate_result"]));
    placeHoldLabel_->setText("");
    placeHoldLabel_->setHidden(true);
    // The lock covers the table alone, so the back and service buttons in the navigation bar go on
    // working. It is not lifted again: a rated order stays read-only for the life of the screen.
    tableView_->setUserInteractionEnabled(false);
    if (auto footer = tableView_->tableFooterView()) footer->setHidden(true);
}

// The hint is a label lying over the text view, not part of its text. It is emptied when editing
// starts, and an untouched comment still counts as empty in commitAction.
bool QVKEvaluateViewController::textViewShouldBeginEditing(pf::UITextView&) {
    placeHoldLabel_->setText("");
    return true;
}

bool QVKEvaluateViewController::textViewShouldEndEditing(pf::UITextView& textView) {
    placeHoldLabel_->setText(textView.text().empty() ? kPlaceholder : "");
    return true;
}

void QVKEvaluateViewController::rightNavItemAction() {
    // The telprompt scheme asks the user before dialling. The number is read at the tap, so a
    // changed setting takes effect at the next one.
    pf::UIApplication::sharedApplication()->openURL(
        pf::format("telprompt://%@", pf::Settings::shared().string("service.phone")));
}

void QVKEvaluateViewController::doClickBackAction() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace qv
