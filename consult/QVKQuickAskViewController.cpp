/*
 * Runs the form for a question sent to a department: a table with patient, department and question
 * rows, and a bar of voice and picture buttons. Rows are drawn from members, and notifications and
 * server answers change those members; most changes show when the table reloads and the first
 * section's cells are built anew. The question cell is built once and kept, so its text view, hint
 * and picture grid outlive reloads. Drawing the patient row also settles patientId_ and
 * firstSure_, so the family list must be answered and drawn before a question can be sent. Answers
 * to requests come back to one method, which tells them apart by tag.
 */
#include "consult/QVKQuickAskViewController.h"

#include "consult/QVKChooseDepartViewController.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/FamilyMemberNotifications.h"
#include "core/Look.h"
#include "core/OneTap.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "widgets/ConsultPictures.h"

namespace qv {

using pf::Value;
using textkit::textOf;

namespace {

// Rich-text markup for the hint. Its measured height also places the picture grid in questionCell,
// so a longer hint pushes the grid down.
constexpr const char* kHint =
    "<font size=16 color='#959595'>请详细描述您的健康问题，Qelvora为您寻找最专业的医生，并保证您的隐私安全。</font>";

// The text as a JSON string's content, without its quotation marks.
std::string jsonEscaped(const std::string& text) {
    // The serialiser puts the escaped text between quotation marks, and the first and last
    // characters are cut off again. For a"b it gives "a\"b", six characters, and the four in the
    // middle, a\"b, are returned. A result too short to hold both marks gives an empty string.
    std::string quoted = pf::toJSONString(Value(text));
    return quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : std::string();
}

}  // namespace

QVKQuickAskViewController::~QVKQuickAskViewController() = default;

// The blocks set here capture a weak reference: the screen owns the buttons and observers that
// hold them, so a strong one would keep the screen alive for good. The observers stay registered
// while another screen covers this one, which lets the choosers pushed from here report back.
void QVKQuickAskViewController::viewDidLoad() {
    pf::CGFloat W = screenWidth(), H = screenHeight();
    view()->setBackgroundColor(pf::UIColor::rgb255(237, 237, 237));
    setTitle("快咨询");
    auto weak = weakSelf<QVKQuickAskViewController>();
    navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "back_up", "返回", pf::action(*this, "backAction", [weak](const auto&) {
            if (auto s = weak.lock())
                if (auto nav = s->navigationController()) nav->popViewControllerAnimated(true);
        })));
    submitButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    submitButton_->setFrame(pf::CGRectMake(0, 0, 40, 40));
    submitButton_->setTitle("提交", pf::UIControlStateNormal);
    submitButton_->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    submitButton_->titleLabel()->setFont(AllMethod::getFontWithSize(16, true));
    submitButton_->addTarget(nullptr, "rightButtonAction", oneTap([weak](const auto&) {
                                 if (auto s = weak.lock()) s->rightButtonAction();
                             }),
                             pf::UIControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(submitButton_));

    tableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, 290));
    tableView_->setDataSource(self<QVKQuickAskViewController>());
    tableView_->setDelegate(self<QVKQuickAskViewController>());
    view()->addSubview(tableView_);

    auto bar = std::make_shared<pf::UIView>(pf::CGRectMake(0, H - 104, W, 40));
    bar->setBackgroundColor(pf::UIColor::whiteColor());
    // The action is a function of the screen, not a member pointer (see the
    // picture consultation's buttons).
    auto half = [&](pf::CGFloat x, const char* icon, const char* name, const char* selector,
                    void (*action)(QVKQuickAskViewController&)) {
        auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        b->setFrame(pf::CGRectMake(x, 0, W / 2, 40));
        // The button has an icon and no title, so this label is what a screen reader has to speak.
        b->setAccessibilityLabel(name);
        auto image = std::make_shared<pf::UIImageView>(pf::CGRectMake(67, 8.5, 25, 25));
        image->setImage(pf::UIImage::imageNamed(icon));
        b->addSubview(image);
        // The outer lambda captures by reference and is gone when viewDidLoad returns. This one
        // runs at a later tap, so it must hold its own copies of weak and action.
        b->addTarget(
            nullptr, selector,
            [weak, action](const auto&) {
                if (auto s = weak.lock()) action(*s);
            },
            pf::UIControlEventTouchUpInside);
        bar->addSubview(b);
        return b;
    };
    voiceButton_ =
        half(0, "voiceNormal", "语音输入", "voiceAction", [](QVKQuickAskViewController& s) { s.startVoiceInput(); });
    pictureButton_ = half(W / 2, "photoNormal", "添加图片", "photoAction",
                          [](QVKQuickAskViewController& s) { s.showPictureSheet(); });
    auto divider = std::make_shared<pf::UIView>(pf::CGRectMake(W / 2, 8.5, 1, 25));
    divider->setBackgroundColor(pf::UIColor::rgb255(137, 137, 137));
    bar->addSubview(divider);
    view()->addSubview(bar);
    // Only the two values are stored, with no reload here. The department row shows the new name
    // at the next reload, which a successful family answer brings after viewWillAppear has asked
    // for the list.
    observers_.add(kTotalsNotification, [weak](const pf::NSNotification& n) {
        auto s = weak.lock();
        if (!s) return;
        s->desc_ = textOf(n.userInfo["desc"]);
        s->dept_ = textOf(n.userInfo["dept"]);
    });
    observers_.add(kResfreshNotification, [weak](const pf::NSNotification&) {
        if (auto s = weak.lock()) s->requestFamily();
    });
    // initCome_ must be false before the reload; otherwise patientCell would put the first family
    // member over the one just picked.
    observers_.add(kResfreshDetailNoti, [weak](const pf::NSNotification& n) {
        auto s = weak.lock();
        if (!s) return;
        s->initCome_ = false;
        s->contactDic_ = n.userInfo;
        s->tableView_->reloadData();
    });
    // The picked member may be the deleted one, so the choice falls back to the first of the list
    // that is now fetched again.
    observers_.add(kResfreshDeleteNoti, [weak](const pf::NSNotification&) {
        auto s = weak.lock();
        if (!s) return;
        s->initCome_ = true;
        s->requestFamily();
    });
}

// Runs on the first showing and again on each return from a pushed screen, so a member added or
// edited there appears without further signal.
void QVKQuickAskViewController::viewWillAppear(bool) {
    requestFamily();
    setRootTabBarHidden(*this, true);
}

// Only starts the request; the list and the patient row stay as they are until the answer arrives
// under kFamily.
void QVKQuickAskViewController::requestFamily() {
    AllMethod::postData(Value(), shared_from_this(),
                        pf::format("%@/userFamily/familyList/%@", restBase(), SignedInUserRecord::userId()),
                        AllMethod::GET, kFamily, Value(), true);
}


std::shared_ptr<pf::UITableViewCell> QVKQuickAskViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    // Building this cell again would replace the text view and the grid, and lose the pictures
    // shown and the keyboard focus. The helpers that use questionView_, hintLabel_ or imageCV_
    // need this row to have been asked for once.
    if (ip.section == 1) {
        if (!questionCell_) questionCell_ = questionCell();
        // The text stored when editing last ended is put back, so a question survives leaving the
        // screen. When nothing is stored the value is not a string and the view keeps what it
        // holds.
        auto saved = pf::NSUserDefaults::standardUserDefaults().objectForKey("ziXun");
        if (saved.isString()) {
            showHint(false);
            pictureButton_->setUserInteractionEnabled(true);
            question_ = saved.str();
            questionView_->setText(question_);
        }
        return questionCell_;
    }
    // These two rows are built anew at each request, which is how a changed patient or department
    // becomes visible after reloadData.
    return ip.row == 0 ? patientCell() : departmentCell();
}

// Besides drawing the row, this decides who the patient is: it sets contactDic_, patientId_ and
// firstSure_, which the row's tap and the submit rely on.
std::shared_ptr<pf::UITableViewCell> QVKQuickAskViewController::patientCell() {
    pf::CGFloat W = screenWidth();
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Subtitle, "patient");
    patientNameLabel_ = textkit::label(pf::CGRectMake(15, 8, 70, 30), "", 15, pf::UIColor::blackColor());
    cell->contentView()->addSubview(patientNameLabel_);
    auto arrow = std::make_shared<pf::UIImageView>(pf::CGRectMake(W - 27, 10, 10, 15));
    arrow->setImage(pf::UIImage::imageNamed("nextArrow"));
    cell->contentView()->addSubview(arrow);
    // The width starts at zero because it depends on the name's width, known only at the end of
    // the method.
    patientDetailLabel_ = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(0, 8, 0, 30));
    cell->contentView()->addSubview(patientDetailLabel_);
    if (contactPerArry_.count() > 0) {
        // Until a member is picked the first of the list stands in; after that contactDic_ holds
        // the picked record and is left alone.
        if (initCome_) contactDic_ = contactPerArry_[0];
        patientId_ = textOf(contactDic_["id"]);
        const Value& name = contactDic_["name"];
        patientNameLabel_->setText(name.isString() ? name.str() : std::string());
        const Value& gender = contactDic_["gender_code"];
        // A null gender gives no word, "1" gives 男, and any other value gives 女. The empty word
        // then selects the first of the two layouts below.
        std::string word = gender.isNull() ? "" : textOf(gender) == "1" ? "男" : "女";
        std::string markup =
            word.empty()
                ? pf::format("<font  size=15 color='#8C8C8C'>%@</font><font  size=15 color='##8C8C8C'>  %@   %@</font>",
                             word, textkit::ageText(contactDic_["age"]), textkit::phoneText(contactDic_["telephone"]))
                : pf::format(
                      "<font  size=15 color='#8C8C8C'>    %@</font><font  size=15 color='##8C8C8C'>    %@岁      "
                      "%@</font>",
                      word, textkit::ageText(contactDic_["age"]), textkit::phoneText(contactDic_["telephone"]));
        // A field that was formatted as "<null>" is taken out of the finished markup, so it leaves
        // a gap instead of showing the word.
        patientDetailLabel_->setText(pf::replaceAll(markup, "<null>", ""));
        firstSure_ = true;
    } else {
        // With no family member the row becomes an invitation to add one. patientId_ keeps its
        // earlier value here, but firstSure_ being false stops the submit before it is used.
        patientDetailLabel_->setHidden(true);
        patientNameLabel_->setText("+ 添加就诊人");
        firstSure_ = false;
    }
    // The name takes its natural width and the details fill the rest up to the arrow. With a name
    // 45 wide, x is 15 + 45 + 5 = 65, and on a screen 320 wide the details get 320 - 27 - 65 =
    // 228.
    patientNameLabel_->sizeToFit();
    pf::CGRect name = patientNameLabel_->frame();
    patientNameLabel_->setFrame(pf::CGRectMake(15, 8, name.size.width, 30));
    pf::CGFloat x = 15 + name.size.width + 5;
    patientDetailLabel_->setFrame(pf::CGRectMake(x, 8, W - 27 - x, 30));
    return cell;
}

std::shared_ptr<pf::UITableViewCell> QVKQuickAskViewController::departmentCell() {
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Subtitle, "department");
    // desc_ is empty only until a department has been chosen, so 全科 is the text for no choice. It
    // is display text alone: dept_, the value that is sent, stays an empty string until then.
    departmentLabel_ =
        textkit::label(pf::CGRectMake(15, 8, 70, 30), desc_.value_or("全科"), 15, pf::UIColor::blackColor());
    departmentLabel_->sizeToFit();
    departmentLabel_->setFrame(pf::CGRectMake(15, 8, departmentLabel_->frame().size.width, 30));
    cell->contentView()->addSubview(departmentLabel_);
    return cell;
}

std::shared_ptr<pf::UITableViewCell> QVKQuickAskViewController::questionCell() {
    pf::CGFloat W = screenWidth();
    auto cell = std::make_shared<pf::UITableViewCell>();
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    questionView_ = std::make_shared<pf::UITextView>(pf::CGRectMake(0, 0, W, 55));
    questionView_->setBackgroundColor(pf::UIColor::clearColor());
    questionView_->setFont(AllMethod::getFontWithSize(16, false));
    questionView_->setTextContainerInset(pf::UIEdgeInsets{0, 0, 0, 0});
    questionView_->setReturnKeyType(pf::UIReturnKeyType::Done);
    questionView_->setDelegate(self<QVKQuickAskViewController>());
    cell->contentView()->addSubview(questionView_);
    hintLabel_ = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(10, 5, W - 40, 50));
    // The hint lies over the text view, so it must let touches through or a tap on it would not
    // start editing.
    hintLabel_->setUserInteractionEnabled(false);
    hintLabel_->setText(kHint);
    // The width is set first and the height measured for it, since the wrapping decides how many
    // lines there are.
    pf::CGFloat hintHeight = hintLabel_->optimumSize().height;
    hintLabel_->setFrame(pf::CGRectMake(10, 5, W - 40, hintHeight));
    cell->contentView()->addSubview(hintLabel_);
    // The grid starts 40 below the hint. With a hint 57 high and a screen 320 wide it starts at
    // 102, is (320 - 40) / 5 = 56 high and ends at 158, inside the row's 200.
    imageCV_ = CNImageCollectionView::initWithButtonAndFrame(pf::CGRectMake(0, 5 + hintHeight + 40, W, (W - 40) / 5));
    auto weak = weakSelf<QVKQuickAskViewController>();
    imageCV_->uploadImageBlock = [weak] {
        if (auto s = weak.lock()) s->showPictureSheet();
    };
    // The index is tested for being negative before the cast, which would turn -1 into a huge
    // unsigned number. The picture stays in the array and the grid until the server agrees to the
    // deletion.
    imageCV_->deleteImageBlock = [weak](std::int64_t index) {
        auto s = weak.lock();
        if (s && index >= 0 && static_cast<std::size_t>(index) < s->imageArr_.count())
            deletePictureRecord(s->imageArr_[static_cast<std::size_t>(index)], s->shared_from_this(), kDelete);
    };
    cell->contentView()->addSubview(imageCV_);
    return cell;
}

// The text is swapped rather than the label hidden, so its frame stays as it was measured.
void QVKQuickAskViewController::showHint(bool shown) { hintLabel_->setText(shown ? kHint : ""); }

void QVKQuickAskViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView,
                                                                 const pf::NSIndexPath& ip) {
    tableView.deselectRowAtIndexPath(ip, false);
    auto nav = navigationController();
    // Taps on the question section go no further. In the first section row 1 opens the department
    // chooser, and row 0 edits or adds a patient depending on what patientCell last found.
    if (!nav || ip.section != 0) return;
    if (ip.row == 1) nav->pushViewController(std::make_shared<QVKChooseDepartViewController>(), true);
    else if (firstSure_) pushScreenNamed(nav, "QVKEditQuickAskViewController", {}, true);
    else pushScreenNamed(nav, "QVKAddContactPerViewController", {}, true);
}

bool QVKQuickAskViewController::textViewShouldBeginEditing(pf::UITextView&) {
    // Pictures cannot be added while the keyboard is up; textViewDidEndEditing turns the button on
    // again.
    pictureButton_->setUserInteractionEnabled(false);
    showHint(false);
    return true;
}

bool QVKQuickAskViewController::textViewShouldChangeTextInRange(pf::UITextView& textView, pf::NSRange,
                                                                const std::string& replacement) {
    // The return key is labelled Done, so a lone line break closes the keyboard and is not
    // inserted. Pasted text that merely contains line breaks differs from "\n" and is accepted.
    if (replacement != "\n") return true;
    textView.resignFirstResponder();
    return false;
}

void QVKQuickAskViewController::textViewDidEndEditing(pf::UITextView& textView) {
    if (textView.text().empty()) showHint(true);
    pictureButton_->setUserInteractionEnabled(true);
    question_ = textView.text();
    auto& defaults = pf::NSUserDefaults::standardUserDefaults();
    // Each end of editing overwrites the stored text, an empty one included, so a cleared question
    // does not bring back the older draft.
    defaults.setObject(Value(question_), "ziXun");
    defaults.synchronize();
}

void QVKQuickAskViewController::startVoiceInput() {
    // Editing is ended first so that the typed text is settled before it is copied as the base for
    // dictation. The earlier result is cleared too, or the last session's words would be added a
    // second time.
    view()->endEditing(true);
    resultText_.clear();
    dictationBase_ = questionView_->text();
    recognizerDialog_ =
        makeSpeechDialog(*view(), std::weak_ptr<pf::RecognizerDialogDelegate>(self<QVKQuickAskViewController>()));
    recognizerDialog_->start();
}

void QVKQuickAskViewController::onResultIsLast(const std::string& piece, bool) {
    // Pieces are collected and the view is rewritten from base plus result. With 头痛 in the view,
    // the pieces 三天 and 了 give 头痛三天 and then 头痛三天了. question_ is set here because changing the
    // text in code does not report an end of editing.
    resultText_ += piece;
    questionView_->setText(dictationBase_ + resultText_);
    question_ = questionView_->text();
    if (!question_.empty()) showHint(false);
}


// Each value is escaped before it enters the template, so a quotation mark or line break in the
// question cannot end its string early, while the template's own marks stay as they are.
std::string QVKQuickAskViewController::questionBody() const {
    return pf::format(R"({ "userId":"%@", "patientId":"%@", "question":"%@", "fileUuid":"%@","dept":"%@"})",
                      jsonEscaped(textOf(SignedInUserRecord::userId())), jsonEscaped(patientId_),
                      jsonEscaped(question_), jsonEscaped(fileId_), jsonEscaped(dept_));
}

void QVKQuickAskViewController::rightButtonAction() {
    // The question as it stands, typed with the keyboard still up or not.
    if (questionView_) question_ = questionView_->text();
    // Checked before the progress display goes up, since only an answer takes that display down
    // and no request would follow.
    if (!firstSure_) {
        AllMethod::showAltMsg(Value("请添加就诊人"));
        return;
    }
    pf::ProgressHUD::showWithStatus("正在提交", pf::ProgressHUDMaskType::Clear);
    AllMethod::postData(Value(questionBody()), shared_from_this(), restBase() + "/quickOrder/save", AllMethod::POST,
                        kSave, Value(), true);
}

void QVKQuickAskViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                     const Value& object) {
    // Done before the tag or success is looked at, so a failed save also frees the screen from the
    // progress display.
    pf::ProgressHUD::dismiss();
    Value answer = pf::parseJSON(data);
    if (tag == kFamily) {
        // A failed family request is passed over without a message and the list already held
        // stays. The array test matters because patientCell counts and indexes this value.
        if (!answer["data"].isArray() || !successIsTrue(answer)) return;
        contactPerArry_ = answer["data"];
        tableView_->reloadData();
        return;
    }
    // The remaining tags share this test, so nothing below runs on a refusal: pictures stay as
    // they were and the form stays open with its content.
    if (!successIsTrue(answer)) {
        AllMethod::showAltMsg(answer["msg"]);
        return;
    }
    if (tag == kUpload) {
        addUploadedPicture(imageArr_, *imageCV_, answer);
    } else if (tag == kDelete) {
        removePictureRecord(imageArr_, *imageCV_, object);
    } else if (tag == kSave) {
        AllMethod::showAltMsg(Value("保存成功"));
        if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
    }
}

}  // namespace qv
