/*
 * Builds a form of five fixed rows, checks what was entered and sends it as one save. The controls
 * are made once and each cell only takes in the control of its row, so the entered values live in
 * the controls and in the strings for sex and birth date, not in the cells. isEditForm, answered
 * by the subclass, decides the starting values, the save path and how a refusal is reported.
 * rightBtnAction collects and posts; afOperationAndObject then either keeps the form open or
 * leaves through backToTheList, which tells the list to read again.
 */
#include "account/centre/QVKContactPerFormViewController.h"

#include "account/centre/QVKEditQuickAskViewController.h"
#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/NSString+ToJSON.h"
#include "core/PhoneNumber.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"
#include "platform/ui/UIDatePicker.h"

namespace qv {

using pf::Value;

namespace {
constexpr long kSaveTag = 1;
// Each tag is the number of the control's row. Row 1 is missing because the sex control carries no
// tag.
constexpr std::int64_t kNameTag = 0, kBirthdayTag = 2, kMobileTag = 3, kCardTag = 4;
}  // namespace

void QVKContactPerFormViewController::viewDidLoad() {
    initNavgationBar();
    // Has to run before initTableView, since the number of rows comes from tableArr_.
    initData();
    initTableView();
    initTextField();
}

void QVKContactPerFormViewController::initNavgationBar() {
    view()->setBackgroundColor(pf::UIColor::colorWithWhite(0.929, 1));
    setTitle(formTitle());
    navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "back_up", "返回", pf::action(*this, "dismissView", [this](const auto&) { dismissView(); })));
    auto done = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    done->setFrame(pf::CGRectMake(0, 0, 40, 40));
    done->setTitle("确定", pf::UIControlStateNormal);
    done->setTintColor(pf::UIColor::whiteColor());
    done->titleLabel()->setFont(AllMethod::getFontWithSize(16, true));
    // Both 确定 buttons go through the same saveTap_ and end in rightBtnAction, so the checks and
    // the request exist once.
    done->addTarget(saveTap_.action(pf::action(*this, "rightBtnAction", [this](const auto&) { rightBtnAction(); })),
                    pf::UIControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(done));
}

void QVKContactPerFormViewController::initData() {
    birthBool_ = false;
    tableArr_ = Value::array();
    // The order is that of the rows and must match the order of the controls in
    // tableViewCellForRowAtIndexPath. A title added here alone would show a row without a control.
    for (const char* title : {"姓名", "性别", "出生日期", "手机号", "身份证"})
        tableArr_.addObject(Value::dict({{"title", title}}));
}

void QVKContactPerFormViewController::initTableView() {
    pf::CGFloat W = screenWidth();
    // 205 is the five rows of 40 plus the section header of 5. Scrolling is off, so another row or
    // a taller one needs a new height here and in the button's place below.
    mytableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, 205));
    mytableView_->setDataSource(self<QVKContactPerFormViewController>());
    mytableView_->setDelegate(self<QVKContactPerFormViewController>());
    mytableView_->setScrollEnabled(false);
    view()->addSubview(mytableView_);

    bottomButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    // The button starts 14.5 under the table's end, at 219.5, and keeps 7.5 free on each side.
    bottomButton_->setFrame(pf::CGRectMake(7.5, 205 + 14.5, W - 15, 35));
    bottomButton_->setTitle("确定", pf::UIControlStateNormal);
    bottomButton_->titleLabel()->setFont(AllMethod::getFontWithSize(14, true));
    bottomButton_->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    bottomButton_->setTitleColor(pf::UIColor::greenColor(), pf::UIControlStateHighlighted);
    bottomButton_->setBackgroundColor(bottomButtonColor());
    bottomButton_->addTarget(
        saveTap_.action(pf::action(*this, "rightBtnAction", [this](const auto&) { rightBtnAction(); })),
        pf::UIControlEventTouchUpInside);
    view()->addSubview(bottomButton_);
}

std::shared_ptr<pf::UITextField> QVKContactPerFormViewController::makeField(std::int64_t tag) {
    // The title label of a row starts at 14.5 and is 93 wide, so the field begins where it ends,
    // at 107.5, and runs to the right edge.
    auto field = std::make_shared<pf::UITextField>(pf::CGRectMake(107.5, 3, screenWidth() - 107.5, 40));
    field->setTag(tag);
    field->setDelegate(self<QVKContactPerFormViewController>());
    field->setReturnKeyType(pf::UIReturnKeyType::Done);
    return field;
}

// Makes the controls for both forms first, then fills them: with placeholders in the add form,
// with the record's values in the edit form.
void QVKContactPerFormViewController::initTextField() {
    nameTextField_ = makeField(kNameTag);
    telTextField_ = makeField(kMobileTag);
    cardTextField_ = makeField(kCardTag);

    segmentedControl_ = std::make_shared<pf::UISegmentedControl>(std::vector<std::string>{"男", "女"});
    segmentedControl_->setFrame(pf::CGRectMake(107.5, 7, 100, 23));
    segmentedControl_->setTintColor(pf::UIColor::colorWithRed(0.376, 0.753, 0.400, 1));
    // The cast gives null for a sender that is not a segmented control, and segmentAction ignores
    // null.
    segmentedControl_->addTarget(
        pf::action(
            *this, "segmentAction:",
            [this](const auto& sender) { segmentAction(std::dynamic_pointer_cast<pf::UISegmentedControl>(sender)); }),
        pf::UIControlEventValueChanged);

    birthdayBtn_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    birthdayBtn_->setFrame(pf::CGRectMake(107.5, 3, screenWidth() - 107.5, 40));
    birthdayBtn_->setTag(kBirthdayTag);
    birthdayBtn_->setContentHorizontalAlignment(pf::UIControlContentHorizontalAlignment::Left);
    birthdayBtn_->titleLabel()->setFont(AllMethod::getFontWithSize(12, true));
    birthdayBtn_->setTitleColor(pf::UIColor::colorWithWhite(0.471, 1), pf::UIControlStateNormal);
    birthdayBtn_->addTarget(pf::action(*this, "birthDayTap", [this](const auto&) { birthDayTap(); }),
                            pf::UIControlEventTouchUpInside);

    if (!isEditForm()) {
        nameTextField_->setPlaceholder("请输入家庭成员姓名");
        telTextField_->setPlaceholder("请输入");
        cardTextField_->setPlaceholder("请输入");
        for (auto& f : {nameTextField_, telTextField_, cardTextField_}) {
            f->setPlaceholderColor(pf::UIColor::colorWithWhite(0.471, 1));
            f->setPlaceholderFont(AllMethod::getFontWithSize(12, true));
        }
        // Setting the index in code sends no value-changed event in UIKit, so sexIndex_ is set by
        // hand to agree with 男.
        segmentedControl_->setSelectedSegmentIndex(0);
        sexIndex_ = "1";
        birthdayBtn_->setTitle("请输入", pf::UIControlStateNormal);
        return;
    }
    Value record = editedRecord();
    nameTextField_->setText(record["name"].stringValue());
    telTextField_->setText(record["telephone"].stringValue());
    cardTextField_->setText(record["identity_card_value"].stringValue());
    // Codes 1 and 2 become segments 0 and 1. Other codes select nothing: 0 gives -1 and 9 gives 8,
    // and neither is a segment.
    std::int64_t segment = record["gender_code"].integerValue() - 1;
    segmentedControl_->setSelectedSegmentIndex(segment == 0 || segment == 1 ? segment
                                                                            : pf::UISegmentedControlNoSegment);
    // Untouched, the sex control sends the record's own code.
    sexIndex_ = record["gender_code"].stringValue();
    // Only the button's title takes the record's date. birthData_ stays empty, which is how
    // rightBtnAction knows that no new day was picked.
    birthdayBtn_->setTitle(record["birth_date"].stringValue(), pf::UIControlStateNormal);
}

void QVKContactPerFormViewController::segmentAction(const std::shared_ptr<pf::UISegmentedControl>& control) {
    if (!control) return;
    // Segment 0 stands for code 1 and segment 1 for code 2. With no segment selected the code
    // stays as it was.
    if (control->selectedSegmentIndex() == 0) sexIndex_ = "1";
    else if (control->selectedSegmentIndex() == 1) sexIndex_ = "2";
}

void QVKContactPerFormViewController::birthDayTap() {
    // The keyboard goes before the sheet comes up. textFieldShouldBeginEditing does the reverse,
    // so the two are not open together.
    for (auto& f : {nameTextField_, telTextField_, cardTextField_}) f->resignFirstResponder();
    // Made at the first tap and kept, so later taps open the same sheet again.
    if (!datePicker_) {
        datePicker_ = std::make_shared<pf::DatePickerSheet>();
        datePicker_->setDelegate(self<QVKContactPerFormViewController>());
        datePicker_->datePicker()->setDatePickerMode(pf::UIDatePickerMode::Date);
    }
    datePicker_->setTitle("日期");
    datePicker_->setBackgroundColor(pf::UIColor::whiteColor());
    datePicker_->showInView(view());
}

void QVKContactPerFormViewController::datePickerSheetDidConfirm(pf::DatePickerSheet& sheet, pf::Date date) {
    // The day picked, in the device's zone: the picker keeps a time of day,
    // which must not move the date.
    birthData_ = pf::NSDateFormatter("yyyy-MM-dd").stringFromDate(date);
    // The flag serves the add form's check for a missing date. The edit form needs none, because
    // it can fall back on the record's date.
    if (!isEditForm()) birthBool_ = true;
    birthdayBtn_->setTitle(birthData_, pf::UIControlStateNormal);
    // From here the title looks like an entered value and no longer like the smaller, paler
    // placeholder.
    birthdayBtn_->titleLabel()->setFont(AllMethod::getFontWithSize(15, true));
    birthdayBtn_->setTitleColor(pf::UIColor::colorWithRed(0.161, 0.204, 0.251, 1), pf::UIControlStateNormal);
    sheet.dismiss();
}

bool QVKContactPerFormViewController::textFieldShouldBeginEditing(pf::UITextField& field) {
    // datePicker_ is null until the birth date has been tapped once. The sheet is closed and not
    // destroyed, so the day picked remains.
    if (field.tag() != kBirthdayTag && datePicker_) datePicker_->dismiss();
    return true;
}

bool QVKContactPerFormViewController::textFieldShouldReturn(pf::UITextField& field) {
    field.resignFirstResponder();
    return true;
}

// The checks follow the order of the rows and stop at the first that fails, so the user sees one
// message at a time. refuse also puts the cursor into the field at fault; the birth date has no
// text field, so it passes null.
void QVKContactPerFormViewController::rightBtnAction() {
    auto refuse = [](const char* text, const std::shared_ptr<pf::UITextField>& field) {
        AllMethod::showAltMsg(Value(text));
        if (field) field->becomeFirstResponder();
    };
    if (nameTextField_->text().empty()) return refuse("姓名不能为空", nameTextField_);
    if (!isEditForm() && !birthBool_) return refuse("出生日期不能为空", nullptr);
    if (telTextField_->text().empty()) return refuse("手机号不能为空", telTextField_);
    // The request sends what mobileNumber returns, not the text as typed.
    const std::optional<std::string> mobile = mobileNumber(telTextField_->text());
    if (!mobile) return refuse("手机号填写不正确", telTextField_);
    // The identity card number is optional: an empty field skips the check, a filled one has to
    // pass it.
    if (!cardTextField_->text().empty() && !AllMethod::isValidateIDCardNumber(Value(cardTextField_->text())))
        return refuse("身份证号填写不正确", cardTextField_);

    pf::ProgressHUD::showWithShimmeringStatus(isEditForm() ? "正在保存" : "正在添加", pf::ProgressHUDMaskType::Clear);
    std::string user = SignedInUserRecord::userId().description();
    // The path tells the server which kind of save this is: 1 changes a member, 0 adds one.
    std::string url = pf::format("%@/userFamily/saveFamilyUser/%@/%@", restBase(), isEditForm() ? "1" : "0", user);

    Value record = editedRecord();
    // In the edit form an empty birthData_ means no new day: a record with 1980-05-01 and nothing
    // picked sends 1980-05-01 again. In the add form the check above has already made sure that a
    // day was picked.
    std::string birthDate = birthData_.empty() && isEditForm() ? record["birth_date"].stringValue() : birthData_;
    // The keys sent are not those of the record: gender_code is read but genderCode is sent, and
    // likewise for the birth date and the card number. A new member goes out with an empty id.
    Value body = Value::dict({{"id", isEditForm() ? record["id"].stringValue() : std::string()},
                              {"name", nameTextField_->text()},
                              {"genderCode", sexIndex_},
                              {"birthDate", birthDate},
                              {"identityCardValue", cardTextField_->text()},
                              {"telephone", *mobile}});
    AllMethod::postData(Value(NSString_ToJSON::jsonStringWithDictionary(body)), shared_from_this(), url,
                        AllMethod::POST, kSaveTag, Value(), true);
}

void QVKContactPerFormViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                           const Value&) {
    // The unknown outcome is tested first. Tested later, it could be reported as a plain failure
    // although the member may have been saved.
    Value answer = pf::parseJSON(data);
    // The save may have been made: the list shows what the server holds.
    if (outcomeNotKnown(answer)) return backToTheList(kOutcomeUnknown);
    // The add form shows the server's own message for a refusal and stays open with what was
    // entered. The edit form skips this block and reports a failure with the fixed text below.
    if (!isEditForm()) {
        pf::ProgressHUD::dismiss();
        if (!successIsTrueInAnyCase(answer)) {
            AllMethod::showAltMsg(answer["msg"]);
            return;
        }
    }
    if (tag != kSaveTag) return;
    if (successIsTrue(answer)) {
        backToTheList("保存家庭成员成功");
    } else {
        pf::ProgressHUD::dismiss();
        AllMethod::showAltMsg(Value("保存家庭成员失败"));
    }
}

void QVKContactPerFormViewController::backToTheList(const char* said) {
    pf::ProgressHUD::dismiss();
    AllMethod::showAltMsg(Value(said));
    // Holds the form until this method ends, since the pop may give up the navigation stack's hold
    // on it.
    auto keep = self<QVKContactPerFormViewController>();
    auto& centre = pf::NSNotificationCenter::defaultCenter();
    centre.postNotificationName(kResfreshNotification, Value(keep));
    // This is the name QVKEditQuickAskViewController listens to. It is posted before the pop, so
    // the list is already being read again when it comes back into view.
    centre.postNotificationName(kResfreshNotificationEdit, Value(keep));
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Leaves without posting anything, so the list keeps the rows it has.
void QVKContactPerFormViewController::dismissView() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

std::int64_t QVKContactPerFormViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(tableArr_.count());
}

pf::CGFloat QVKContactPerFormViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&,
                                                                              const pf::NSIndexPath&) {
    return 40;
}

pf::CGFloat QVKContactPerFormViewController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) {
    return 5;
}

pf::CGFloat QVKContactPerFormViewController::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) {
    return 0.1;
}

std::shared_ptr<pf::UITableViewCell> QVKContactPerFormViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    // A new cell each time, not a reused one: each control exists once and addSubview moves it to
    // the newest cell, while a reused cell could bring along the control of another row.
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "celld");
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto title = std::make_shared<pf::UILabel>(pf::CGRectMake(14.5, 0, 93, 40));
    title->setFont(AllMethod::getFontWithSize(12));
    title->setText(tableArr_[static_cast<std::size_t>(ip.row)]["title"].stringValue());
    cell->contentView()->addSubview(title);
    std::shared_ptr<pf::UIView> controls[] = {nameTextField_, segmentedControl_, birthdayBtn_, telTextField_,
                                              cardTextField_};
    // The range test guards the array of five. The null test covers a cell asked for before
    // initTextField has made the controls.
    if (ip.row >= 0 && ip.row < 5 && controls[ip.row]) cell->contentView()->addSubview(controls[ip.row]);
    return cell;
}

}  // namespace qv
