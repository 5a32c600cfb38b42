/*
 * Builds the personal data form, fills it from user defaults, checks it and sends it to the
 * server. Loading the view creates the fields first and then fills them, since filling and all
 * later steps use the field pointers without a null check. Name and ID number are typed; sex,
 * birth date and marital status come from a menu or date sheet whose delegate calls write the
 * chosen text into the field. The field texts are the only form state, so saving reads them for
 * the request and reads them again when the answer arrives. Only a successful answer updates user
 * defaults and closes the form.
 */
#include "account/QVKPerfectInfoViewController.h"

#include "account/AccountBars.h"
#include "account/AccountForms.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/NSString+ToJSON.h"
#include "core/OneTap.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIDatePicker.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/kit/CustomTabBarController.h"
#include "platform/ui/kit/KeyboardManager.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

namespace {
// Sent with the save request and handed back in afOperationAndObject, which ignores answers that
// carry another tag.
constexpr long kUserInfoSaveTag = 1;
// Tags of the text fields, by which textFieldShouldBeginEditing picks keyboard, menu or date
// sheet. They are a separate set from the menu tags in openMenu: there 1 means sex, while here 1
// is the name field.
enum Tag { kName = 1, kSex = 2, kBirth = 3, kCard = 6, kMarriage = 7 };

// The day a "yyyy-MM-dd" text names; today when it names none.
pf::Date dayOrToday(const std::string& text) {
    // The pattern must stay the same as in datePickerSheetDidConfirm, which writes the text that
    // is read back here. "1990-05-01" gives that day; an empty field gives no date and so falls
    // back to the current one.
    return pf::NSDateFormatter("yyyy-MM-dd").dateFromString(text).value_or(pf::dateNow());
}
}  // namespace

void QVKPerfectInfoViewController::viewDidLoad() {
    QVKBackBaseViewController::viewDidLoad();
    setEdgesForExtendedLayout(pf::UIRectEdgeBottom);
    auto& keyboard = pf::KeyboardManager::sharedManager();
    keyboard.setEnable(false);
    keyboard.setEnableAutoToolbar(false);
    // The fields exist only after this call, so fillForm has to come later.
    buildForm();

    setTitle("个人信息");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    auto weak = weakSelf<QVKPerfectInfoViewController>();
    auto save = std::make_shared<pf::UIBarButtonItem>("保存", pf::UIBarButtonItemStyle::Done, shared_from_this(),
                                                      "saveAction", oneTap([weak](auto&) {
                                                          // The controller's navigation item holds this
                                                          // button, so the handler takes the controller
                                                          // weakly; a strong capture would let the two keep
                                                          // each other alive.
                                                          if (auto s = weak.lock()) s->saveAction();
                                                      }));
    save->setTintColor(pf::UIColor::whiteColor());
    navigationItem()->setRightBarButtonItem(save);
    fillForm();
}

void QVKPerfectInfoViewController::buildForm() {
    const pf::CGRect screen = screenBounds();
    const double W = screen.size.width;
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    // A scroll view handed in through setContentScrollView before the view loads is kept, and one
    // is made only when there is none.
    if (!contentScrollView_)
        contentScrollView_ = std::make_shared<pf::UIScrollView>(pf::CGRectMake(0, 0, W, screen.size.height - 64));
    view()->addSubview(contentScrollView_);

    struct Row {
        // Points at the member that receives the field, so a single loop can fill all five
        // members.
        std::shared_ptr<pf::UITextField>* field;
        std::int64_t tag;
        double y;
        const char* caption;
        // An empty string still makes a label, just one without text; only nullptr leaves it out.
        const char* mark;  // beside the field; nullptr for none
        pf::UIKeyboardType keyboard;
    } rows[] = {
        {&nameTextField_, kName, 11, "姓名:", "必填", pf::UIKeyboardType::Default},
        {&sexTextField_, kSex, 58, "性别:", "必填", pf::UIKeyboardType::Default},
        {&birthdayTextField_, kBirth, 103, "出生日期:", "必填", pf::UIKeyboardType::Default},
        {&noCardTextField_, kCard, 150, "身份证号:", "", pf::UIKeyboardType::NumbersAndPunctuation},
        {&marryTextField_, kMarriage, 200, nullptr, nullptr, pf::UIKeyboardType::Default},
    };
    // The field runs from x 110 to W - 60 and the mark starts at W - 40, which leaves a gap of 20.
    // On a screen 375 wide the field covers 110 to 315 and the mark 335 to 365. A row at y 11 puts
    // its mark at y 21, in the lower part of the 30-high field.
    for (const Row& r : rows) {
        auto field = std::make_shared<pf::UITextField>(pf::CGRectMake(110, r.y, W - 170, 30));
        field->setFont(pf::UIFont::systemFontOfSize(14));
        field->setTextColor(grey(90));
        field->setReturnKeyType(pf::UIReturnKeyType::Done);
        field->setKeyboardType(r.keyboard);
        field->setTag(r.tag);
        // The delegate must be set for the three chooser fields above all: without it they would
        // open a keyboard and accept free text.
        field->setDelegate(weakSelf<QVKPerfectInfoViewController>());
        contentScrollView_->addSubview(field);
        *r.field = field;
        if (r.caption) {
            auto caption = AccountForms::caption(pf::CGRectMake(10, r.y, 100, 30), r.caption);
            caption->setFont(AllMethod::getFontWithSize(17));
            contentScrollView_->addSubview(caption);
        }
        if (r.mark) {
            auto mark = std::make_shared<pf::UILabel>(pf::CGRectMake(W - 40, r.y + 30 - 20, 30, 15));
            mark->setFont(AllMethod::getFontWithSize(12, false));
            mark->setTextColor(grey(140));
            mark->setText(r.mark);
            contentScrollView_->addSubview(mark);
        }
    }
    // The marital row has a null caption in the table because its label is made here as a plain
    // one, not through AccountForms::caption. Its y of 200 repeats the row's y, so the two must be
    // moved together.
    auto marriage = std::make_shared<pf::UILabel>(pf::CGRectMake(10, 200, 100, 30));
    marriage->setFont(AllMethod::getFontWithSize(17));
    marriage->setText("婚姻状况:");
    contentScrollView_->addSubview(marriage);
    auto line = [&](double y, double x, double width, const pf::UIColor& colour) {
        auto v = std::make_shared<pf::UIView>(pf::CGRectMake(x, y, width, 1));
        v->setBackgroundColor(colour);
        contentScrollView_->addSubview(v);
    };
    line(230, 10, W - 20, grey(109));
    // These positions are fixed numbers that follow the row table: the row at 11 ends at 41 and
    // its line lies at 46, the row at 58 ends at 88 with its line at 93. Moving a row means moving
    // its line as well.
    for (double y : {46.0, 93.0, 140.0, 187.0}) line(y, 11, W - 22, pf::UIColor::grayColor());
}

void QVKPerfectInfoViewController::fillForm() {
    auto& defaults = pf::NSUserDefaults::standardUserDefaults();
    std::string gender = defaults.objectForKey("genderCode").stringValue();
    nameTextField_->setText(defaults.objectForKey("user_name").stringValue());
    // Reverses the mapping used when saving: "1" is 男 and "2" is 女. Another code leaves the field
    // empty, and saveAction then asks for a choice.
    sexTextField_->setText(gender == "1" ? "男" : gender == "2" ? "女" : "");
    birthdayTextField_->setText(defaults.objectForKey("birthDate").stringValue());
    noCardTextField_->setText(defaults.objectForKey("identityCardValue").stringValue());
    marryTextField_->setText(defaults.objectForKey("marryValue").stringValue());
}

void QVKPerfectInfoViewController::viewWillAppear(bool animated) {
    QVKBackBaseViewController::viewWillAppear(animated);
    setRootTabBarHidden(*this, true);
}

void QVKPerfectInfoViewController::viewWillDisappear(bool animated) {
    QVKBackBaseViewController::viewWillDisappear(animated);
    // Leaving while a save is still under way would otherwise keep the progress display on the
    // next screen.
    pf::ProgressHUD::dismiss();
    auto& keyboard = pf::KeyboardManager::sharedManager();
    // The manager is shared by the whole app, so what viewDidLoad switched off has to be switched
    // on again here, or other screens would go without it.
    keyboard.setEnable(true);
    keyboard.setEnableAutoToolbar(true);
}

void QVKPerfectInfoViewController::scrollToTop() { contentScrollView_->setContentOffset({0, 0}, true); }

// Returning false keeps the keyboard away and leaves the text to the menu or date sheet; only name
// and ID number return true. This is what limits the sex field to the two words that saveAction
// compares against.
bool QVKPerfectInfoViewController::textFieldShouldBeginEditing(pf::UITextField& field) {
    // An open date sheet is closed when another field is tapped, so it does not stay up beside a
    // keyboard or menu. The pointer is null until the birth date is first tapped.
    if (field.tag() != kBirth && datePicker_ && datePicker_->isShown()) datePicker_->dismiss();
    scrollToTop();
    switch (field.tag()) {
        case kMarriage:
            // Since this field refuses to begin editing, a keyboard opened by name or ID number
            // has to be closed by hand before the menu appears.
            textResignFirstResponder();
            openMenu(field, 2, {"   已婚   ", "   未婚   "});
            return false;
        case kBirth:
            textResignFirstResponder();
            // The sheet is made on first use and then kept, so the set-up runs once while the date
            // below is set on every opening.
            if (!datePicker_) {
                datePicker_ = std::make_shared<pf::DatePickerSheet>();
                datePicker_->setDelegate(weakSelf<QVKPerfectInfoViewController>());
                datePicker_->datePicker()->setDatePickerMode(pf::UIDatePickerMode::Date);
                datePicker_->setTitle("日期");
                datePicker_->setBackgroundColor(pf::UIColor::whiteColor());
            }
            // The wheels open on the date the field holds.
            datePicker_->datePicker()->setDate(dayOrToday(birthdayTextField_->text()));
            datePicker_->showInView(view());
            return false;
        case kSex:
            textResignFirstResponder();
            openMenu(field, 1, {"   男   ", "   女   "});
            return false;
        default:
            return true;
    }
}

void QVKPerfectInfoViewController::openMenu(pf::UITextField& field, std::int64_t tag, std::vector<std::string> items) {
    auto menu = std::make_shared<pf::PopoverMenu>(std::move(items));
    menu->setTag(tag);
    menu->setDelegate(weakSelf<QVKPerfectInfoViewController>());
    pf::CGRect f = field.frame();
    // The field's frame is in its superview's coordinates, so that view must go along with the
    // point. For the sex field on a 375-wide screen the middle is x 110 + 205 / 2 = 212.5 and y 58
    // + 15 = 73.
    menu->showAtPoint({pf::CGRectGetMidX(f), pf::CGRectGetMidY(f)}, field.superview());
}

bool QVKPerfectInfoViewController::textFieldShouldReturn(pf::UITextField& field) {
    field.resignFirstResponder();
    scrollToTop();
    return true;
}

// Editing can also end without the return key, for example through textResignFirstResponder, so
// the form is scrolled back here too.
void QVKPerfectInfoViewController::textFieldDidEndEditing(pf::UITextField&) { scrollToTop(); }

// Only these two fields ever get the keyboard, as the others refuse to begin editing.
void QVKPerfectInfoViewController::textResignFirstResponder() {
    nameTextField_->resignFirstResponder();
    noCardTextField_->resignFirstResponder();
}

void QVKPerfectInfoViewController::popoverMenuDidSelectItemAtIndex(pf::PopoverMenu& menu, std::int64_t index) {
    menu.dismiss();
    // The choice goes by index because the menu items are padded with spaces. The order here must
    // match the lists given to openMenu: index 0 is 男 for tag 1 and 已婚 for tag 2.
    if (menu.tag() == 1) sexTextField_->setText(index == 0 ? "男" : "女");
    else if (menu.tag() == 2) marryTextField_->setText(index == 0 ? "已婚" : "未婚");
}

void QVKPerfectInfoViewController::datePickerSheetDidConfirm(pf::DatePickerSheet&, pf::Date date) {
    // The day picked, in the device's zone: the picker keeps a time of day,
    // which must not move the date.
    birthdayTextField_->setText(pf::NSDateFormatter("yyyy-MM-dd").stringFromDate(date));
}

void QVKPerfectInfoViewController::saveAction() {
    if (nameTextField_->text().empty()) return AllMethod::showAltMsg("姓名不能为空");
    if (sexTextField_->text().empty()) return AllMethod::showAltMsg("性别不能为空");
    if (birthdayTextField_->text().empty()) return AllMethod::showAltMsg("出生日期不能为空");
    // The ID number may be left empty; otherwise its length must be 15 to 18 UTF-16 units. A
    // length of 0 passes both conditions, 14 and 19 are stopped. Only the length is looked at.
    std::size_t card = pf::utf16Length(noCardTextField_->text());
    if ((card >= 1 && card <= 14) || card >= 19) return AllMethod::showAltMsg("请输入正确的身份证号");

    pf::ProgressHUD::showWithStatus("正在完善信息");
    auto& defaults = pf::NSUserDefaults::standardUserDefaults();
    pf::Value body = pf::Value::dict({
        {"name", nameTextField_->text()},
        {"genderCode", sexTextField_->text() == "男" ? "1" : "2"},
        {"maritalCode", marryTextField_->text()},
        {"birthDate", birthdayTextField_->text()},
        {"identityCardValue", noCardTextField_->text()},
        {"unifiedUserId", defaults.objectForKey("qwz_unifiedUserId").stringValue()},
    });
    AllMethod::postData(NSString_ToJSON::jsonStringWithDictionary(body), shared_from_this(),
                        restBase() + "/user/maintainUserInfo", AllMethod::POST, kUserInfoSaveTag, pf::Value(), true);
}

void QVKPerfectInfoViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                        const pf::Value&) {
    if (tag != kUserInfoSaveTag) return;
    // Comes before the answer is examined, so the progress display goes away on a refused or
    // unreadable answer too. In that case the form stays open with its entries and user defaults
    // keep their old values.
    pf::ProgressHUD::dismiss();
    pf::Value answer = pf::parseJSON(data);
    if (answer["data"].isNil() || !successIsTrue(answer)) return;
    // Part of the signed-in record: written as one, like the login.
    pf::NSUserDefaults::standardUserDefaults().setValuesInBatch({
        {"user_name", pf::Value(nameTextField_->text())},
        {"genderCode", pf::Value(sexTextField_->text() == "男" ? "1" : "2")},
        {"birthDate", pf::Value(birthdayTextField_->text())},
        {"identityCardValue", pf::Value(noCardTextField_->text())},
        {"marryValue", pf::Value(marryTextField_->text())},
    });
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace qv
