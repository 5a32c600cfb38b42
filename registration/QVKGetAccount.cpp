/*
 * Runs a form that looks up a person's patient records at a chosen hospital. The four text fields
 * live in fields_, prefilled from HospitalContext, and the table cells merely host them. The
 * hospital row is not typed: it opens the hospital list, whose pick returns through
 * didSelectHostipal into formHospital_. searchCard checks the form, sends the request to that
 * hospital's address and, when records come back, updates HospitalContext, leaves the screen and
 * tells the delegate. A card picked in a chooser takes a separate path through
 * didSelectPatientCard and does not touch the form.
 */
#include "registration/QVKGetAccount.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/OneTap.h"
#include "core/PhoneNumber.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/ui/kit/KeyboardManager.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalContext.h"
#include "registration/HospitalRequests.h"
#include "registration/HospitalScreens.h"
#include "registration/QVKSelCard.h"

namespace qv {

using pf::Value;

namespace {
struct Row {
    const char* label;
    const char* placeholder;
    pf::UIKeyboardType keyboard;
};
// The position of a row is its identity: the initial values, fields_, the field tags and the reads
// in searchCard all use the same index, so a reordering here must be made in each of them.
constexpr Row kAccountFormRows[] = {{"医院：", "医院", pf::UIKeyboardType::Default},
                                    {"手机号码：", "手机号码", pf::UIKeyboardType::NumberPad},
                                    {"姓名：", "姓名", pf::UIKeyboardType::Default},
                                    {"身份证号：", "身份证号", pf::UIKeyboardType::NumbersAndPunctuation}};
}  // namespace

void QVKGetAccount::viewDidLoad() {
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    formHospital_ = HospitalContext::hostipal();
    Value initial[] = {formHospital_["hospitalName"], HospitalContext::bandPhone(), HospitalContext::bandName(),
                       HospitalContext::bandId()};
    pf::CGFloat W = screenWidth();
    for (std::size_t i = 0; i < 4; ++i) {
        auto f = std::make_shared<pf::UITextField>(pf::CGRectMake(100, 0, W - 100, 44));
        f->setBorderStyle(pf::UITextBorderStyle::None);
        f->setPlaceholder(kAccountFormRows[i].placeholder);
        // A value that is not a string, such as one not stored yet, leaves the field empty, and
        // searchCard then asks for it.
        f->setText(initial[i].isString() ? initial[i].str() : std::string());
        f->setKeyboardType(kAccountFormRows[i].keyboard);
        f->setReturnKeyType(pf::UIReturnKeyType::Done);
        // The tag is the row number; textFieldShouldBeginEditing uses it to recognise the hospital
        // row and to work out how far to scroll.
        f->setTag(static_cast<std::int64_t>(i));
        f->setDelegate(self<QVKGetAccount>());
        fields_[i] = f;
    }
    myTable_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, screenHeight() - 64));
    myTable_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    myTable_->setDataSource(self<QVKGetAccount>());
    myTable_->setDelegate(self<QVKGetAccount>());
    auto footer = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 80));
    searchButton_ = std::make_shared<pf::UIButton>(pf::CGRectMake(20, 20, W - 40, 40));
    searchButton_->setTitle("查询", pf::UIControlStateNormal);
    searchButton_->setBackgroundColor(RGB(96, 145, 234));
    // One lookup at a time: a second tap while the hospital answers would
    // look up again and open a second bind screen.
    searchButton_->addTarget(oneTap(pf::action(*this, "searchCard:", [this](const auto&) { searchCard(); })),
                             pf::UIControlEventTouchUpInside);
    footer->addSubview(searchButton_);
    myTable_->setTableFooterView(footer);
    view()->addSubview(myTable_);
    setTitle("绑定就诊卡");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    // Editing scrolls the edited row to the top; however the keyboard goes
    // (its own key included), the whole form comes back.
    observers_.add(pf::UIKeyboardWillHideNotification,
                   [this](const pf::NSNotification&) { myTable_->setContentOffset(pf::CGPointMake(0, 0), true); });
}

// This form scrolls itself while editing, so the keyboard manager's own handling is switched off
// as long as the screen shows. The manager is shared, hence viewWillDisappear has to switch it on
// again for the other screens.
void QVKGetAccount::viewWillAppear(bool) {
    auto& keyboard = pf::KeyboardManager::sharedManager();
    keyboard.setEnable(false);
    keyboard.setEnableAutoToolbar(false);
}

void QVKGetAccount::viewWillDisappear(bool) {
    auto& keyboard = pf::KeyboardManager::sharedManager();
    keyboard.setEnable(true);
    keyboard.setEnableAutoToolbar(true);
}

std::int64_t QVKGetAccount::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) { return 4; }

// A new cell is built each time, but the text field is the same object from fields_; adding it to
// the new cell takes it out of the old one. Typed text therefore survives a reloadData.
std::shared_ptr<pf::UITableViewCell> QVKGetAccount::tableViewCellForRowAtIndexPath(pf::UITableView&,
                                                                                   const pf::NSIndexPath& ip) {
    pf::CGFloat W = screenWidth();
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "cell_form");
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto label = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 0, 100, 44));
    label->setTextAlignment(pf::NSTextAlignment::Right);
    label->setText(kAccountFormRows[ip.row].label);
    cell->contentView()->addSubview(label);
    cell->contentView()->addSubview(fields_[static_cast<std::size_t>(ip.row)]);
    auto line = std::make_shared<pf::UIView>(pf::CGRectMake(100, 43, W - 110, 1));
    line->setBackgroundColor(grey(230));
    cell->contentView()->addSubview(line);
    return cell;
}

// Returning false for row 0 keeps the keyboard away, as the list is opened instead. The other rows
// scroll to the top at 44 points a row, so the name in row 2 gives an offset of 88.
bool QVKGetAccount::textFieldShouldBeginEditing(pf::UITextField& field) {
    if (field.tag() == 0) {
        auto list = std::make_shared<QVKHostipalList>();
        list->setDelegate(self<QVKGetAccount>());
        navigationController()->pushViewController(list, true);
        return false;
    }
    myTable_->setContentOffset(pf::CGPointMake(0, field.tag() * 44), true);
    return true;
}

bool QVKGetAccount::textFieldShouldReturn(pf::UITextField& field) {
    field.resignFirstResponder();
    myTable_->setContentOffset(pf::CGPointMake(0, 0), true);
    return true;
}

// The whole record is kept, not just the name on show, because searchCard needs its internet and
// hospitalId entries.
void QVKGetAccount::didSelectHostipal(const Value& record) {
    fields_[0]->setText(record["hospitalName"].stringValue());
    myTable_->reloadData();
    formHospital_ = record;
}

void QVKGetAccount::didSelectPatientCard(const Value& card) {
    auto self = this->self<QVKGetAccount>();
    // The strong self in the block keeps this screen alive through the delay, even if it has left
    // the navigation stack by then.
    pf::dispatchAfterMain(0.5, [self, card] { QVKSelCard::bindPickedCard(card, self, {}); });
}

// Nothing is sent until a hospital is picked and all four fields have text. The rows are checked
// from the top and the first empty one stops the lookup: it gets the focus and its label opens the
// message, as in "姓名：未填写完整".
void QVKGetAccount::searchCard() {
    if (!formHospital_.isDict()) {
        AllMethod::showAltMsg(Value("还未选择医院"));
        return;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (!fields_[i]->text().empty()) continue;
        fields_[i]->becomeFirstResponder();
        AllMethod::showAltMsg(Value(pf::format("%@未填写完整", kAccountFormRows[i].label)));
        return;
    }
    found_ = Value::array();
    // The values are taken once, here. The request and the success handler share these copies, so
    // the identity stored afterwards is the one that was looked up, even if the form was edited
    // meanwhile.
    std::string phone = phoneAsTaken(fields_[1]->text()), idNo = fields_[3]->text(), name = fields_[2]->text();
    Value hospitalRecord = formHospital_;
    HospitalCall call = HospitalCall::cardCall("20108");
    // The picked hospital is not the current one in HospitalContext until the lookup succeeds, so
    // its address is set on the call explicitly.
    call.address = hospitalRecord["internet"];
    call.document = [=] {
        return HospitalCatalogue::row("20108", "QVKGetAccount")
            .document(Value::dict({{"phoneNo", Value(phone)},
                                   {"hospitalId", hospitalRecord["hospitalId"]},
                                   {"idNo", Value(idNo)},
                                   {"patientName", Value(name)}}));
    };
    call.reader = HospitalCall::items(hospital::patinfoItems());
    call.succeeded = [this, hospitalRecord, phone, idNo, name](const HospitalAnswer&, const Value& records) {
        found_ = records;
        // An answer without records leaves the form open for a correction and HospitalContext as
        // it was.
        if (records.count() == 0) {
            AllMethod::showAltMsg(Value("未查询到您在当前医院的就诊信息"));
            return;
        }
        // Comes before the pop and the delegate call, so that code run by either already finds the
        // new hospital and identity.
        HospitalContext::lookupSucceeded(hospitalRecord, phone, idNo, name);
        // Pops only while this screen is on top; if the user has gone back or opened the hospital
        // list, a pop would remove the wrong screen. The delegate is told in either case.
        if (auto nav = navigationController(); nav && nav->topViewController().get() == this)
            nav->popViewControllerAnimated(true);
        if (delegate_) delegate_->didGetCardList(records, dbArray_);
    };
    call.refused = HospitalCall::errorDesc();
    call.start(shared_from_this());
}

}  // namespace qv
