/*
 * Builds a five-section appointment form over one table and sends it as a JSON request. The
 * doctor's record has to be in dicItem_ before viewDidLoad, which reads the doctor id from it and
 * registers for two notifications that fill in the clinic time and the patient. Cells are built
 * anew on each request, so a change is shown by storing it in a field and reloading the table,
 * while the text view and picture grid are kept in members and outlive their cells. Pictures are
 * uploaded as they are picked, ahead of the request, and answers to upload, delete and save come
 * back through afOperationAndObject, which tells them apart by tag.
 */
#include "registration/QVKAppointCtrl.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/FamilyMemberNotifications.h"
#include "core/Look.h"
#include "core/NSString+ToJSON.h"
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
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "platform/ui/kit/RichTextLabel.h"
#include "registration/HospitalScreens.h"
#include "widgets/PictureSheet.h"

namespace qv {

using pf::Value;

namespace {
// Observers are matched by this text, so the screen that posts the chosen clinic time has to use
// exactly the same string.
constexpr const char* kAppointTimeNoti = "appoint_time_Noti";
constexpr const char* kPlaceholder = "病情描述";

std::shared_ptr<pf::UILabel> label(const pf::CGRect& frame, const std::string& text, double size,
                                   const pf::UIColor& colour, bool bold = false) {
    auto l = std::make_shared<pf::UILabel>(frame);
    l->setText(text);
    l->setFont(AllMethod::getFontWithSize(size, bold));
    l->setTextColor(colour);
    return l;
}
}  // namespace

const PropertyTable<QVKAppointCtrl>& QVKAppointCtrl::propertyTable() {
    // Built once, on first use. The key is how a pushing screen hands in the doctor's record
    // without knowing this class, so renaming it breaks callers that pass "curItemDic".
    static const PropertyTable<QVKAppointCtrl> table{{"curItemDic", &QVKAppointCtrl::dicItem_}};
    return table;
}

QVKAppointCtrl::~QVKAppointCtrl() = default;

void QVKAppointCtrl::viewDidLoad() {
    setTitle("填写预约挂号");
    view()->setBackgroundColor(grey(240));
    myTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    myTableView_->setDataSource(self<QVKAppointCtrl>());
    myTableView_->setDelegate(self<QVKAppointCtrl>());
    view()->addSubview(myTableView_);
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    auto home = std::make_shared<pf::UIButton>(pf::CGRectMake(0, 0, 40, 40));
    home->setTitle("首页", pf::UIControlStateNormal);
    home->titleLabel()->setFont(AllMethod::getFontWithSize(16, true));
    home->addTarget(pf::action(*this, "rightHomeView",
                               [this](const auto&) {
                                   if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
                               }),
                    pf::UIControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(home));

    // Read once here: a record set after the view has loaded would change the cells but not the
    // doctor id that is sent.
    doctorId_ = dicItem_["doctor"]["doctor_id"].stringValue();
    fileUuid_ = AllMethod::ret32bitString();
    // The observer closures are stored in a member of this controller, so they hold it weakly; a
    // strong pointer would make the controller keep itself alive.
    auto weak = weakSelf<QVKAppointCtrl>();
    // Name and id are taken from the same notification, so the patient shown in section 3 and the
    // patientId sent stay together.
    observers_.add(kAppointNoti, [weak](const pf::NSNotification& n) {
        auto s = weak.lock();
        if (!s) return;
        s->nameLab_ = n.userInfo["name"].stringValue();
        s->patientId_ = n.userInfo["id"].stringValue();
        s->myTableView_->reloadData();
    });
    observers_.add(kAppointTimeNoti, [weak](const pf::NSNotification& n) {
        auto s = weak.lock();
        if (!s) return;
        const Value& info = n.userInfo;
        // With date D, time T and place P the row reads "D (T) P". That text is for display; the
        // date, time and sid are stored separately below because the request needs them one by
        // one.
        s->timeLab_ = pf::format("%@ (%@) %@", info["schedule_date"], info["schedule_time"], info["schedule_place"]);
        s->visitDate_ = info["schedule_date"].stringValue();
        s->visitTime_ = info["schedule_time"].stringValue();
        s->sid_ = info["sid"].stringValue();
        s->myTableView_->reloadData();
    });
}

// Sections are 0 doctor, 1 conditions, 2 time, 3 patient, 4 description and send button. The row
// counts, heights, cells and taps below all switch on these numbers, so a new section means
// changing each of them.
std::int64_t QVKAppointCtrl::numberOfSectionsInTableView(pf::UITableView&) { return 5; }

std::int64_t QVKAppointCtrl::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    return section == 4 ? 2 : 1;
}

pf::CGFloat QVKAppointCtrl::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) { return 8.5; }

pf::CGFloat QVKAppointCtrl::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    switch (ip.section) {
        case 0:
            return 66;
        case 1:
            return 60;
        case 4:
            // Both heights follow from fixed frames: the icon bar in descriptionCell ends at 130 +
            // 40 = 170, and the send button in sendCell ends at 110 + 35 = 145, inside 150.
            return ip.row == 0 ? 170 : 150;
        default:
            return 40;
    }
}

std::shared_ptr<pf::UITableViewCell> QVKAppointCtrl::tableViewCellForRowAtIndexPath(pf::UITableView&,
                                                                                    const pf::NSIndexPath& ip) {
    pf::CGFloat W = screenWidth();
    const Value& doctor = dicItem_["doctor"];
    // Section 4 branches off before the shared Subtitle cell is made, because its two rows build
    // their own cells.
    if (ip.section == 4) return ip.row == 0 ? descriptionCell() : sendCell();
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Subtitle, "");
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    switch (ip.section) {
        case 0: {
            auto photo = std::make_shared<pf::UIImageView>(pf::CGRectMake(10, 10, 43, 45));
            photo->layer()->cornerRadius = 6;
            photo->setClipsToBounds(true);
            pf::setImageWithURL(photo, textkit::textOf(doctor["upload_attachment_url"]),
                                pf::UIImage::imageNamed("defaultImage"));
            content->addSubview(photo);
            auto stars = std::make_shared<pf::UIImageView>(pf::CGRectMake(10, 59, 43, 43.0 / 4));
            // Without an image name for the star count the view is still added, but stays empty.
            if (auto star = textkit::starImageName(doctor["star_num"], true)) {
                stars->setImage(pf::UIImage::imageNamed(*star));
                stars->sizeToFit();
            }
            content->addSubview(stars);
            auto title = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(58, 10, W - 68, 22));
            // A null field is printed by the format as "<null>", which would show up in the label
            // or be taken for markup. Removing it after formatting covers all three fields at
            // once: a null title_name leaves "()" behind the name.
            title->setText(pf::replaceAll(
                pf::format("<font  size=17 color='#000000'>%@</font><font  size=13 color='#000000'>  (%@)</font>"
                           "<font  size=15 color='#535353'>  %@</font>",
                           doctor["name"], doctor["title_name"], doctor["desc_sub"]),
                "<null>", ""));
            content->addSubview(title);
            content->addSubview(
                label(pf::CGRectMake(58, 37, W - 68, 22), doctor["hos_name"].stringValue(), 15, grey(83)));
            break;
        }
        case 1:
            content->addSubview(label(pf::CGRectMake(15, 12.5, 65, 20), "预约条件", 14, grey(51), true));
            content->addSubview(
                label(pf::CGRectMake(85, 14, W - 95, 40), doctor["good_disease"].stringValue(), 12, grey(140)));
            break;
        case 2:
        case 3: {
            cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
            content->addSubview(
                label(pf::CGRectMake(15, 0, 80, 40), ip.section == 2 ? "预约时间" : "咨询患者", 14, grey(51)));
            std::string value = ip.section == 2 ? timeLab_ : nameLab_;
            // A name stored in the user defaults stands in until a patient notification has set
            // nameLab_. It is used for display and does not touch patientId_.
            if (ip.section == 3 && value.empty())
                value = pf::NSUserDefaults::standardUserDefaults().objectForKey("qwz_name").stringValue();
            // The left edge is worked out from the width so that both values end 30 points before
            // the screen edge, clear of the disclosure arrow. At W = 375 the time runs from 45 to
            // 345 and the name from 245 to 345.
            pf::CGFloat width = ip.section == 2 ? 300 : 100;
            auto right = label(pf::CGRectMake(W - 30 - width, 0, width, 40), value, 12, grey(140));
            right->setTextAlignment(pf::NSTextAlignment::Right);
            content->addSubview(right);
            break;
        }
        default:
            break;
    }
    return cell;
}

// Wraps long-lived input views in a new cell. Whatever holds user input (text view, placeholder,
// grid) is made on the first call and reused; the icon bar has no state and is rebuilt each time.
std::shared_ptr<pf::UITableViewCell> QVKAppointCtrl::descriptionCell() {
    pf::CGFloat W = screenWidth();
    auto cell = std::make_shared<pf::UITableViewCell>();
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    // This one test covers all three views, so they have to be created together. Building them
    // anew on a reload, for instance after a time was chosen, would lose the typed text and the
    // pictures shown.
    if (!txtDesc_) {
        txtDesc_ = std::make_shared<pf::UITextView>(pf::CGRectMake(5, 0, W - 10, 55));
        txtDesc_->setBackgroundColor(pf::UIColor::clearColor());
        txtDesc_->setFont(pf::UIFont::systemFontOfSize(16));
        txtDesc_->setDelegate(std::weak_ptr<pf::UITextViewDelegate>(self<QVKAppointCtrl>()));
        placeholder_ = label(pf::CGRectMake(10, 5, 200, 18), kPlaceholder, 13, grey(149));
        // The label lies on top of the text view; with interaction off, a tap on the hint reaches
        // the text view and starts editing.
        placeholder_->setUserInteractionEnabled(false);
        // At W = 375 the side is (375 - 40) / 5 = 67, so the grid covers 60 to 127 and ends above
        // the icon bar, which starts at 130.
        pf::CGFloat side = (W - 40) / 5;
        imageCV_ = CNImageCollectionView::initWithButtonAndFrame(pf::CGRectMake(0, 60, W, side));
        // The grid is a member and keeps these blocks, so a strong pointer in them would form a
        // cycle with the controller.
        auto weak = weakSelf<QVKAppointCtrl>();
        imageCV_->uploadImageBlock = [weak] {
            if (auto s = weak.lock()) s->rightTap();
        };
        imageCV_->deleteImageBlock = [weak](std::int64_t index) {
            if (auto s = weak.lock()) s->deletePicture(index);
        };
    }
    // A view has one parent at a time, so adding these three here also takes them out of the cell
    // that held them before.
    content->addSubview(txtDesc_);
    content->addSubview(placeholder_);
    content->addSubview(imageCV_);
    auto bar = std::make_shared<pf::UIView>(pf::CGRectMake(0, 130, W, 40));
    bar->setBackgroundColor(pf::UIColor::whiteColor());
    auto top = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 1));
    top->setBackgroundColor(grey(137));
    bar->addSubview(top);
    auto divider = std::make_shared<pf::UIView>(pf::CGRectMake(W / 2, 8, 1, 24));
    divider->setBackgroundColor(grey(137));
    bar->addSubview(divider);
    // Makes one bar button and binds it to a member function. The tag picks the action's name,
    // while the method pointer decides what runs, so the two have to be passed as a matching pair.
    auto icon = [&](pf::CGFloat x, const char* image, const char* name, std::int64_t tag,
                    void (QVKAppointCtrl::*method)()) {
        auto b = std::make_shared<pf::UIButton>(pf::CGRectMake(x, 8.5, 25, 25));
        b->setImage(pf::UIImage::imageNamed(image), pf::UIControlStateNormal);
        b->setAccessibilityLabel(name);
        b->setTag(tag);
        auto weak = weakSelf<QVKAppointCtrl>();
        b->addTarget(
            nullptr, tag == 1 ? "leftTap:" : "rightTap:",
            [weak, method](const auto&) {
                if (auto s = weak.lock()) ((*s).*method)();
            },
            pf::UIControlEventTouchUpInside);
        bar->addSubview(b);
    };
    icon(67, "voiceNormal", "语音输入", 1, &QVKAppointCtrl::leftTap);
    icon(W / 2 + 67, "photoNormal", "添加图片", 2, &QVKAppointCtrl::rightTap);
    content->addSubview(bar);
    return cell;
}

std::shared_ptr<pf::UITableViewCell> QVKAppointCtrl::sendCell() {
    pf::CGFloat W = screenWidth();
    auto cell = std::make_shared<pf::UITableViewCell>();
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto area = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 100));
    area->setBackgroundColor(grey(242));
    cell->contentView()->addSubview(area);
    auto notes = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(20, 0, W - 40, 100));
    notes->setBackgroundColor(pf::UIColor::clearColor());
    notes->setText(
        "<br>   <font size=12 color='#414141'>温馨提示:</font><br><font size=12 color='#414141'>"
        "1、医生确认后,请到个人中心查看；</font><br><font size=12 color='#414141'>"
        "2、预约加号Qelvora不收取任何费用,审核通过后,您只需要医院支付挂号费用。</font>");
    area->addSubview(notes);
    auto send = std::make_shared<pf::UIButton>(pf::CGRectMake(10, 110, W - 20, 35));
    send->setBackgroundColor(RGB(77, 187, 254));
    send->setTitle("我要预约", pf::UIControlStateNormal);
    send->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    send->titleLabel()->setFont(AllMethod::getFontWithSize(14, true));
    auto weak = weakSelf<QVKAppointCtrl>();
    // The tap guard lives in the controller because this button is replaced whenever its row is
    // rebuilt; a guard belonging to the button would start afresh after a reload.
    send->addTarget(nullptr, "appointTap:", saveTap_.action([weak](const auto&) {
        if (auto s = weak.lock()) s->appointTap();
    }),
                    pf::UIControlEventTouchUpInside);
    cell->contentView()->addSubview(send);
    return cell;
}

void QVKAppointCtrl::tableViewDidSelectRowAtIndexPath(pf::UITableView& table, const pf::NSIndexPath& ip) {
    table.deselectRowAtIndexPath(ip, false);
    // Neither push returns a value. The chosen time comes back through kAppointTimeNoti and the
    // patient through kAppointNoti, both observed since viewDidLoad.
    if (ip.section == 2)
        pushScreenNamed(navigationController(), "QVKAppointTimeCtrl", {{"curItemDic", dicItem_}}, true);
    else if (ip.section == 3) pushScreenNamed(navigationController(), "QVKEditQuickAskViewController", {}, true);
}

// Shows the hint while the text view exists and is empty, and blanks it otherwise. It has to be
// called after each change of the text made in code, as onResultIsLast does.
void QVKAppointCtrl::updatePlaceholder() {
    if (placeholder_) placeholder_->setText(txtDesc_ && txtDesc_->text().empty() ? kPlaceholder : "");
}

bool QVKAppointCtrl::textViewShouldBeginEditing(pf::UITextView&) {
    placeholder_->setText("");
    return true;
}

// Copies the text into dieaseDesc_ when the keyboard leaves, and brings the hint back if nothing
// was typed.
bool QVKAppointCtrl::textViewShouldEndEditing(pf::UITextView& textView) {
    dieaseDesc_ = textView.text();
    updatePlaceholder();
    return true;
}

bool QVKAppointCtrl::textViewShouldChangeTextInRange(pf::UITextView& textView, pf::NSRange, const std::string& text) {
    // The return key arrives as exactly "\n" and closes the keyboard instead of adding a line.
    // Pasted text such as "a\nb" differs from "\n" and goes in with its line break.
    if (text != "\n") return true;
    textView.resignFirstResponder();
    return false;
}

void QVKAppointCtrl::leftTap() {
    // Editing ends first, so the keyboard is gone before the dialog opens and typed text has been
    // through textViewShouldEndEditing.
    view()->endEditing(true);
    resultText_.clear();
    // Remembers the text present before speaking. Recognised pieces are appended to this copy, so
    // a second dictation continues the description rather than replacing it.
    dictationBase_ = txtDesc_ ? txtDesc_->text() : "";
    // The dialog is created on the first tap and reused; its centre is therefore the one worked
    // out from the view's bounds at that moment.
    if (!recognizerDialog_) {
        auto bounds = view()->bounds();
        recognizerDialog_ =
            pf::RecognizerDialog::initWithCenter(pf::CGPointMake(bounds.size.width / 2, bounds.size.height / 2),
                                                 pf::Settings::shared().string("speech.appKey"));
        recognizerDialog_->setDelegate(std::weak_ptr<pf::RecognizerDialogDelegate>(self<QVKAppointCtrl>()));
    }
    recognizerDialog_->start();
}

void QVKAppointCtrl::onResultIsLast(const std::string& piece, bool) {
    // Pieces add up in resultText_ and the whole text is rebuilt for each one: base "头痛" with
    // pieces "两天" and "了" gives "头痛两天", then "头痛两天了". leftTap has to clear resultText_ first, or
    // the last dictation would be repeated.
    resultText_ += piece;
    if (!txtDesc_) return;
    txtDesc_->setText(dictationBase_ + resultText_);
    // Setting the text in code does not run the editing callbacks, so the stored description and
    // the hint are updated by hand.
    dieaseDesc_ = txtDesc_->text();
    updatePlaceholder();
}

// Reached from the photo icon as well as from the grid's own add block; both lead to the same
// source sheet.
void QVKAppointCtrl::rightTap() {
    view()->endEditing(true);
    showPictureSourceSheet(view(), std::weak_ptr<pf::UIActionSheetDelegate>(self<QVKAppointCtrl>()));
}

void QVKAppointCtrl::actionSheetClickedButtonAtIndex(pf::UIActionSheet& sheet, std::int64_t index) {
    // Cancel has to be sorted out first, because the remaining indexes are passed on as the choice
    // of picture source.
    if (index == sheet.cancelButtonIndex()) return;
    presentPicturePicker(*this, index, std::weak_ptr<pf::UIImagePickerControllerDelegate>(self<QVKAppointCtrl>()));
}

void QVKAppointCtrl::imagePickerControllerDidFinishPickingMediaWithInfo(pf::UIImagePickerController&,
                                                                        const pf::Dict& info) {
    auto image = editedPicture(info);
    auto weak = weakSelf<QVKAppointCtrl>();
    // The upload starts once the picker has been dismissed. The form may be gone by then, hence
    // the weak pointer; an image that cannot be encoded as JPEG yields no bytes and is not sent.
    dismissViewControllerAnimated(true, [weak, image] {
        auto s = weak.lock();
        if (!s) return;
        pf::Bytes jpeg = pf::UIImageJPEGRepresentation(image, 0.8);
        if (!jpeg.empty()) AllMethod::postSingleFile(jpeg, s, kUpload, Value(s->fileUuid_), "A");
    });
}

void QVKAppointCtrl::imagePickerControllerDidCancel(pf::UIImagePickerController&) {
    dismissViewControllerAnimated(true);
}

void QVKAppointCtrl::deletePicture(std::int64_t index) {
    // The index comes from the grid and is used on imageArr_, which works because both lists are
    // kept in the same order. An index out of range is ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= imageArr_.count()) return;
    Value record = imageArr_[static_cast<std::size_t>(index)];
    // The record travels with the call: whatever the answer, that picture goes.
    AllMethod::postData(Value(), shared_from_this(),
                        pf::format("%@/attachment/deleteFile?id=%@", restBase(), record["id"].stringValue()),
                        AllMethod::POST, kDelete, record, false);
}

// Puts together the stored fields without checking them. The description is read from dieaseDesc_,
// not the text view, so appointTap refreshes it first; sid_ is left out because it travels in the
// URL.
Value QVKAppointCtrl::requestBody() const {
    return Value::dict({{"disease", diease_},
                        {"diseaseDesc", dieaseDesc_},
                        {"doctorId", doctorId_},
                        {"hospitalId", hospitalId_},
                        {"userId", SignedInUserRecord::userId().stringValue()},
                        {"patientId", patientId_},
                        {"visitDate", visitDate_},
                        {"visitTime", visitTime_},
                        {"fileUuid", fileUuid_}});
}

void QVKAppointCtrl::appointTap() {
    // The button can be tapped while the keyboard is still up, before the end-of-editing callback
    // has stored the text, so the current text is fetched here.
    if (txtDesc_) dieaseDesc_ = txtDesc_->text();
    // The checks stop at the first gap, so one message is shown per tap. They run before the
    // progress display appears, which is taken down again only when an answer is handled.
    if (sid_.empty()) return AllMethod::showAltMsg(Value("请选择预约时间"));
    if (patientId_.empty()) return AllMethod::showAltMsg(Value("请选择咨询患者"));
    if (dieaseDesc_.empty()) return AllMethod::showAltMsg(Value("请描述您的病情"));
    pf::ProgressHUD::showWithShimmeringStatus("正在预约", pf::ProgressHUDMaskType::Clear);
    std::string url = pf::addingPercentEscapes(pf::format("%@/app/saveAppRecord/%@", restBase(), sid_));
    AllMethod::postData(Value(NSString_ToJSON::jsonStringWithDictionary(requestBody())), shared_from_this(), url,
                        AllMethod::POST, kSave, Value(), true);
}

void QVKAppointCtrl::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                          const Value& object) {
    Value answer = pf::parseJSON(data);
    bool ok = successIsTrueInAnyCase(answer);
    // The answer's success flag is not consulted here. The picture is found by comparing records
    // rather than by its old index, since other uploads or deletions may have shifted the list in
    // the meantime.
    if (tag == kDelete) {
        for (std::size_t i = 0; i < imageArr_.count(); ++i)
            if (imageArr_[i] == object) {
                // The record and its thumbnail leave at the same index; removing just one would
                // make later deletions hit the wrong picture. The loop stops at once because the
                // erase has moved the following entries.
                imageArr_.mutableArray().erase(imageArr_.mutableArray().begin() + static_cast<std::ptrdiff_t>(i));
                if (imageCV_) imageCV_->deleteImageView(static_cast<std::int64_t>(i));
                break;
            }
        return;
    }
    if (tag == kUpload) {
        // The upload answers with a list, of which the first entry is the new picture's record. It
        // is kept whole, as deletePicture later needs its id.
        Value record = answer["data"][0];
        // A failed upload adds nothing.
        if (!ok || !record.isDict()) return AllMethod::showAltMsg(answer["msg"]);
        imageArr_.addObject(record);
        if (imageCV_) imageCV_->addImageView(record["fileUrl"].stringValue());
        return;
    }
    // What is left is the save answer. On refusal the form stays open with its input, so the user
    // can try again; on success the whole stack is left for the root screen.
    pf::ProgressHUD::dismiss();
    if (!ok) return AllMethod::showAltMsg(answer["msg"]);
    AllMethod::showAltMsg(Value("保存成功"));
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

}  // namespace qv
