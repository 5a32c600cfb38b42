/*
 * Builds the order form for a picture and text consultation with one doctor, and sends the order.
 * doctorDic and typeCode have to be set before the view loads, because the rows are made there
 * from both and then kept. Choosing a patient, typing, dictating and handling pictures change the
 * kept views, paintDic_ or imageArr_; submit collects them through orderInput and hands the result
 * to orderSender_. Server answers arrive in afOperationAndObject, where a refusal ends in an alert
 * and an accepted one is sorted by tag into upload, deletion or order.
 */
#include "consult/QVKPictureAdviceViewController.h"

#include "consult/ConsultOrder.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/BlockObject.h"
#include "core/OneTap.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "widgets/ConsultPictures.h"
#include "widgets/QVKDocIconCell.h"

namespace qv {

using namespace textkit;
using pf::Value;

namespace {

// Shown when editing ends with nothing written. The form first opens with the longer text that
// buildCell passes to questionCell.
constexpr const char* kPlaceholderText = "病情描述";

// A missing or null count reads as "0", so the price row never shows a gap between its fixed
// words.
std::string countText(const Value& v) { return v.isNilOrNull() ? "0" : textOf(v); }

// The frame decides the direction: 0.5 high draws a horizontal rule, 0.5 wide the upright one
// between the picture and voice buttons.
std::shared_ptr<pf::UIImageView> line(const pf::CGRect& frame) {
    auto v = std::make_shared<pf::UIImageView>(frame);
    v->setBackgroundColor(grey(200));
    return v;
}


}  // namespace

// Keys other than these two are left to the base class. typeCode is stored as text because
// serviceOption and orderInput compare it with "1".
void QVKPictureAdviceViewController::setValueForKey(const Value& value, const std::string& key) {
    if (key == "doctorDic") setDoctorDic(value);
    else if (key == "typeCode") setTypeCode(value.stringValue());
    else pf::UIViewController::setValueForKey(value, key);
}

// Only "1" selects "tuwen"; every other code, an unset one included, falls to "yizhen". The price
// row and the order both read from here, so the price shown and the option sent agree.
Value QVKPictureAdviceViewController::serviceOption() const {
    return doctorDic_[typeCode_ == "1" ? "tuwen" : "yizhen"];
}

void QVKPictureAdviceViewController::viewDidLoad() {
    setTitle("填写图文咨询");
    // imageArr_ has to be an array before the first upload or deletion, and a nil paintDic_ means
    // that no patient has been picked yet.
    imageArr_ = Value::array();
    resultText_.clear();
    paintDic_ = Value();
    AllMethod::postData(Value(), shared_from_this(),
                        pf::format("%@/user/accountInfo/%@", restBase(),
                                   pf::NSUserDefaults::standardUserDefaults().stringForKey("qwz_unifiedUserId")),
                        0, kAccount, Value(), true);
    pf::CGFloat W = screenWidth(), H = screenHeight();
    tableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, H - 64));
    tableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    tableView_->setDelegate(self<QVKPictureAdviceViewController>());
    tableView_->setDataSource(self<QVKPictureAdviceViewController>());
    view()->addSubview(tableView_);
    setArrowAndHomeBarItems(*this);
    // The rows are built once, in order, and kept: the form's state lives
    // in their views.
    for (auto [s, r] : keptRows()) cells_[{s, r}] = buildCell(pf::NSIndexPath::indexPathForRow(r, s));
}

// Section 0 holds the doctor and the price, section 1 the patient and the question, section 2 the
// tips with the submit button.
std::int64_t QVKPictureAdviceViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    return section == 2 ? 1 : 2;
}

// The question row grows with the picture strip. At W = 375 a picture is 67 points wide and the
// row 187 high, while the buttons at its foot end at 182. The last row's 160 is 120 for the tips
// and 40 for the button.
pf::CGFloat QVKPictureAdviceViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&,
                                                                             const pf::NSIndexPath& ip) {
    pf::CGFloat W = screenWidth();
    if (ip.section == 0) return ip.row == 0 ? 68 : 40;
    if (ip.section == 1) return ip.row == 0 ? 40 : (W - 40) / 5 + 120;
    return 160;
}


std::shared_ptr<pf::UITableViewCell> QVKPictureAdviceViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    // Kept rows must come from the map: buildCell also points members such as questionView_ and
    // submitButton_ at the views it makes, so building a row again would cut the form off from the
    // text already entered.
    auto kept = cells_.find({ip.section, ip.row});
    return kept != cells_.end() ? kept->second : buildCell(ip);
}

// The order of the tests matters: the question row is taken out before the plain section 1 test,
// which then means the patient row, and what falls through to the end is the price row.
std::shared_ptr<pf::UITableViewCell> QVKPictureAdviceViewController::buildCell(const pf::NSIndexPath& ip) {
    pf::CGFloat W = screenWidth();
    if (ip.section == 0 && ip.row == 0) return doctorCell();
    if (ip.section == 1 && ip.row == 1) return questionCell("请输入病情描述", true);
    if (ip.section == 2)
        return submitCell(
            "<br>   <font size=12 color='#414141'>温馨提示:</font><br><font size=12 color='#414141'>    "
            "1、医生的建议仅供参考，具体诊疗请前往医院面诊医生。</font><br><font size=12 color='#414141'>    "
            "2、医患交流，患者最多可追加4次提问。</font><br><font size=12 color='#414141'>    3、客服：" +
            pf::Settings::shared().string("service.phone") + "。</font>");
    if (ip.section == 1) return patientCell();
    auto cell = std::make_shared<pf::UITableViewCell>();
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    content->addSubview(label(pf::CGRectMake(15, 5, 150, 30), "图文咨询费用", 14, grey(65)));
    Value option = serviceOption();
    // A limit of 4 and a cost of 30 read "可追问4次/￥30".
    priceLabel_ = label(
        pf::CGRectMake(W - 165, 5, 120, 30),
        pf::format("可追问%@次/￥%@", countText(option["service_limit_value"]), countText(option["service_cost"])), 12,
        grey(140));
    priceLabel_->setTextAlignment(pf::NSTextAlignment::Right);
    content->addSubview(priceLabel_);
    return cell;
}

std::shared_ptr<pf::UITableViewCell> QVKPictureAdviceViewController::doctorCell() {
    auto cell = std::make_shared<QVKDocIconCell>(doctorDic_);
    cell->leftAndRightButtonHidden();
    cell->contentView()->addSubview(line(pf::CGRectMake(0, 65.5, screenWidth(), 0.5)));
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    return cell;
}

// Starts with the signed-in user's stored name. The label is kept in a member so that picking
// someone else can change it in place.
std::shared_ptr<pf::UITableViewCell> QVKPictureAdviceViewController::patientCell() {
    pf::CGFloat W = screenWidth();
    auto cell = std::make_shared<pf::UITableViewCell>();
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    content->addSubview(label(pf::CGRectMake(15, 0, 150, 40), "咨询患者", 14, pf::UIColor::blackColor()));
    patientLabel_ =
        label(pf::CGRectMake(W - 165, 0, 120, 40), pf::NSUserDefaults::standardUserDefaults().stringForKey("user_name"),
              12, pf::UIColor::rgb255(248, 108, 108));
    patientLabel_->setTextAlignment(pf::NSTextAlignment::Right);
    content->addSubview(patientLabel_);
    content->addSubview(line(pf::CGRectMake(0, 35.5, W, 0.5)));
    cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

// Stacks the text view, the picture strip and two icon buttons from top to bottom. The flag
// decides whether tapping the strip's add button closes the keyboard before the picture sheet
// opens.
std::shared_ptr<pf::UITableViewCell> QVKPictureAdviceViewController::questionCell(const std::string& placeholder,
                                                                                  bool endEditingForPictures) {
    pf::CGFloat W = screenWidth(), side = (W - 40) / 5;
    auto cell = std::make_shared<pf::UITableViewCell>();
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    questionView_ = std::make_shared<pf::UITextView>(pf::CGRectMake(15, 12.5, W - 30, 60));
    questionView_->setTag(10001);
    questionView_->setFont(pf::UIFont::systemFontOfSize(14));
    questionView_->setDelegate(self<QVKPictureAdviceViewController>());
    content->addSubview(questionView_);
    placeHoldLabel_ = label(pf::CGRectMake(15, 12.5, W, 30), placeholder, 12, grey(140));
    placeHoldLabel_->setBackgroundColor(pf::UIColor::clearColor());
    placeHoldLabel_->setEnabled(false);
    // The label lies over the text view, so it must let touches through; otherwise a tap on the
    // placeholder would not start editing.
    placeHoldLabel_->setUserInteractionEnabled(false);
    content->addSubview(placeHoldLabel_);

    imageCV_ = CNImageCollectionView::initWithButtonAndFrame(pf::CGRectMake(0, 72.5, W, side));
    // The strip and the buttons belong to this screen and store the blocks below, so a strong
    // reference in them would form a cycle that never frees the screen.
    auto weak = weakSelf<QVKPictureAdviceViewController>();
    imageCV_->uploadImageBlock = [weak, endEditingForPictures] {
        if (auto s = weak.lock()) {
            if (endEditingForPictures) s->view()->endEditing(true);
            s->showPictureSheet();
        }
    };
    imageCV_->deleteImageBlock = [weak](std::int64_t index) {
        if (auto s = weak.lock()) s->deletePicture(index);
    };
    content->addSubview(imageCV_);

    // The strip starts at 72.5 and is one picture high, so at W = 375 the rule lies at 72.5 + 67 +
    // 10 = 149.5, and the buttons start 7.5 below it.
    pf::CGFloat lineY = 72.5 + side + 10;
    content->addSubview(line(pf::CGRectMake(0, lineY, W, 0.5)));
    content->addSubview(line(pf::CGRectMake(W / 2, lineY + 5, 0.5, 25)));
    // The action is a function of the screen, not a member pointer: a member
    // of a second base called through the screen's type fails UBSan's check
    // of the object's type.
    auto button = [&](pf::CGFloat centreX, const char* normal, const char* pressed, const char* name,
                      const char* selector, void (*action)(QVKPictureAdviceViewController&)) {
        auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        b->setFrame(pf::CGRectMake(centreX - 12.5, lineY + 7.5, 25, 25));
        b->setAccessibilityLabel(name);
        b->setBackgroundImage(pf::UIImage::imageNamed(normal), pf::UIControlStateNormal);
        b->setBackgroundImage(pf::UIImage::imageNamed(pressed), pf::UIControlStateHighlighted);
        // The handler outlives this method, so it copies weak and action instead of using the
        // references the enclosing lambda holds.
        b->addTarget(
            nullptr, selector,
            [weak, action](const auto&) {
                if (auto s = weak.lock()) action(*s);
            },
            pf::UIControlEventTouchUpInside);
        content->addSubview(b);
        return b;
    };
    pictureButton_ = button(W / 4, "image_icon_unselect", "image_icon_select", "添加图片",
                            "picBtnClick:", [](QVKPictureAdviceViewController& s) { s.showPictureSheet(); });
    voiceButton_ = button(W * 3 / 4, "voice_icon_unselect", "voice_icon_select", "语音输入",
                          "voiceBtnClick:", [](QVKPictureAdviceViewController& s) { s.startVoiceInput(); });
    return cell;
}

// The tips take the top 120 points and the button starts right there, 40 high, which fills the 160
// that the row height gives this section.
std::shared_ptr<pf::UITableViewCell> QVKPictureAdviceViewController::submitCell(const std::string& markup) {
    pf::CGFloat W = screenWidth();
    auto cell = std::make_shared<pf::UITableViewCell>();
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto tips = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(0, 0, W, 120));
    tips->setBackgroundColor(grey(242));
    tips->setText(markup);
    cell->contentView()->addSubview(tips);
    submitButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    submitButton_->setFrame(pf::CGRectMake(W - 125, 120, 125, 40));
    submitButton_->setBackgroundColor(pf::UIColor::rgb255(247, 116, 116));
    submitButton_->setTitle("提交订单", pf::UIControlStateNormal);
    submitButton_->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    auto weak = weakSelf<QVKPictureAdviceViewController>();
    submitButton_->addTarget(nullptr, "submitOrder:", oneTap([weak](const auto&) {
                                 if (auto s = weak.lock()) s->submit();
                             }),
                             pf::UIControlEventTouchUpInside);
    cell->contentView()->addSubview(submitButton_);
    return cell;
}

void QVKPictureAdviceViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView,
                                                                      const pf::NSIndexPath& ip) {
    tableView.deselectRowAtIndexPath(ip, false);
    // Only the patient row leads anywhere; a tap on another row merely loses its highlight.
    if (RowKey{ip.section, ip.row} != patientRow() || !navigationController()) return;
    auto weak = weakSelf<QVKPictureAdviceViewController>();
    pushScreenNamed(navigationController(), "QVKEditQuickAskViewController",
                    {{"transValueBlock", BlockObject::make([weak](const Value& member) {
                          auto s = weak.lock();
                          if (!s) return;
                          s->patientLabel_->setText(textOf(member["name"]));
                          s->currentUserId_ = textOf(member["id"]);
                          // The whole record is kept, not just name and id, because orderInput
                          // takes the telephone from it.
                          s->paintDic_ = member;
                      })}});
}

// Clears the placeholder even before a letter is typed; textViewShouldEndEditing brings it back if
// the text is still empty.
bool QVKPictureAdviceViewController::textViewShouldBeginEditing(pf::UITextView&) {
    placeHoldLabel_->setText("");
    return true;
}

bool QVKPictureAdviceViewController::textViewShouldEndEditing(pf::UITextView&) {
    updatePlaceholder();
    return true;
}

// Decides from the text itself, so it may be called at any time. Dictation needs that, since
// startVoiceInput ends editing before the words arrive.
void QVKPictureAdviceViewController::updatePlaceholder() {
    placeHoldLabel_->setText(questionView_->text().empty() ? kPlaceholderText : "");
}


// An index outside the array is ignored: with three pictures, 0 to 2 pass. removePictureRecord
// runs only once the server has accepted the deletion, so a refused one leaves that step undone.
void QVKPictureAdviceViewController::deletePicture(std::int64_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= imageArr_.count()) return;
    deletePictureRecord(imageArr_[static_cast<std::size_t>(index)], shared_from_this(), kDelete);
}

// Remembers the text already written and empties resultText_, so that a second dictation adds to
// the first instead of repeating it. The dialog is made on first use and started again afterwards.
void QVKPictureAdviceViewController::startVoiceInput() {
    view()->endEditing(true);
    resultText_.clear();
    dictationBase_ = questionView_->text();
    if (!recognizerDialog_)
        recognizerDialog_ = makeSpeechDialog(
            *view(), std::weak_ptr<pf::RecognizerDialogDelegate>(self<QVKPictureAdviceViewController>()));
    recognizerDialog_->start();
}

void QVKPictureAdviceViewController::onResultIsLast(const std::string& piece, bool) {
    // Pieces add up and the text is rebuilt from the base each time: base "头痛" with the pieces "三"
    // and "天" gives "头痛三" and then "头痛三天". The flag for the last piece is not needed for this.
    resultText_ += piece;
    questionView_->setText(dictationBase_ + resultText_);
    updatePlaceholder();
}

// An empty question ends in an alert, and no order is put together or sent.
void QVKPictureAdviceViewController::submit() {
    std::string question = questionView_->text();
    if (question.empty()) {
        AllMethod::showAltMsg(Value(kEmptyQuestionMessage));
        return;
    }
    orderSender_.send(orderInput(question), shared_from_this());
}

// Takes a snapshot of the form at the moment of sending. With typeCode "1" the option is "tuwen"
// and statusByPrice is false; with any other code it is "yizhen" and true.
ConsultOrderInput QVKPictureAdviceViewController::orderInput(const std::string& question) const {
    ConsultOrderInput in;
    in.doctorDic = doctorDic_;
    in.option = serviceOption();
    in.typeCode = typeCode_;
    in.question = question;
    in.member = paintDic_;
    // A family member is reached at the number in their own record, anyone else at the one stored
    // for the signed-in user.
    in.telephone = isFamilyMember(paintDic_) ? paintDic_["telephone"]
                                             : pf::NSUserDefaults::standardUserDefaults().objectForKey("telephone");
    in.statusByPrice = typeCode_ != "1";
    in.hasPictures = imageArr_.count() > 0;
    in.fileId = fileId_;
    return in;
}

void QVKPictureAdviceViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                          const Value& object) {
    pf::ProgressHUD::dismiss();
    Value answer = pf::parseJSON(data);
    // Comes before the tags are looked at, so a refused upload, deletion or order changes neither
    // the pictures nor the screen and just shows the server's message.
    if (!successIsTrueInAnyCase(answer)) {
        AllMethod::showAltMsg(answer["msg"]);
        return;
    }
    if (tag == kUpload) {
        addUploadedPicture(imageArr_, *imageCV_, answer);
    } else if (tag == kDelete) {
        // The object that came back with the answer tells which picture to take out, so the right
        // one goes even if others were added or removed in the meantime.
        removePictureRecord(imageArr_, *imageCV_, object);
    } else if (tag == kOrder) {
        // The next screen is opened with the id the server gave the order, so this can happen only
        // after its answer.
        openAdviceOrder(navigationController(), answer["data"]["id"], doctorDic_["doctor"]["name"], adviceType());
    }
}

}  // namespace qv
