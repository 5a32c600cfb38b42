/*
 * Draws a four-field form as a table and sends what was typed as a request to bind a card. The
 * text fields live in arrTxt_ from viewDidLoad() on, and arrList_ gives the sections and labels; a
 * cell only borrows the field of its row, so typed text outlasts cell reuse. submitData() checks
 * the two required fields, sends the request, and on success or a lost answer pops the screen and
 * calls the delegate.
 */
#include "registration/QVKAddCard.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/OneTap.h"
#include "core/PhoneNumber.h"
#include "platform/foundation/Text.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalContext.h"
#include "registration/HospitalScreens.h"
#include "registration/RecordRequests.h"

namespace qv {

using pf::Value;

namespace {
// Tag of the text field inside a cell; the label has tag 1, so the two can be looked up apart.
constexpr long kFieldTag = 2;

std::shared_ptr<pf::UIView> greyLine(pf::CGRect frame) {
    auto line = std::make_shared<pf::UIView>(frame);
    line->setBackgroundColor(pf::UIColor::lightGrayColor());
    return line;
}
}  // namespace

void QVKAddCard::viewDidLoad() {
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    // Two sections, of three rows and one. The four labels must match the four fields made below
    // in number and order, as cells pair them by position.
    arrList_ = {{"姓名：", "身份证号：", "手机号码："}, {"卡号："}};
    for (int i = 0; i < 4; ++i) {
        auto field = std::make_shared<pf::UITextField>(pf::CGRectMake(100, 0, screenWidth() - 100, 44));
        field->setBorderStyle(pf::UITextBorderStyle::None);
        field->setDelegate(self<QVKAddCard>());
        field->setReturnKeyType(pf::UIReturnKeyType::Done);
        field->setText("");
        // The name keeps the default keyboard; the identity-card, phone and card numbers get the
        // one for digits.
        if (i > 0) field->setKeyboardType(pf::UIKeyboardType::NumbersAndPunctuation);
        arrTxt_.push_back(field);
    }
    myTable_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    myTable_->setDataSource(self<QVKAddCard>());
    myTable_->setDelegate(self<QVKAddCard>());
    view()->addSubview(myTable_);
    setTitle("添加就诊卡");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    navigationItem()->setRightBarButtonItem(AllMethod::getButtonBarItemWithTitle(
        "提交", oneTap(pf::action(*this, "submitData", [this](const auto&) { submitData(); }))));
    // Comes after the table is made, since it sets the table's header.
    buildHeadView();
}

void QVKAddCard::buildHeadView() {
    pf::CGFloat W = screenWidth();
    auto head = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 84));
    head->setBackgroundColor(pf::UIColor::whiteColor());
    auto strip = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 0, W, 30));
    strip->setBackgroundColor(RGB(254, 243, 216));
    strip->setText("成年人必须填写身份证号，未成年人可不填写。");
    strip->setTextAlignment(pf::NSTextAlignment::Center);
    strip->setFont(AllMethod::getFontWithSize(15, false));
    head->addSubview(strip);
    auto heading = std::make_shared<pf::UILabel>(pf::CGRectMake(15, 40, W - 30, 44));
    heading->setText("基本信息");
    heading->setFont(pf::UIFont::boldSystemFontOfSize(17));
    heading->setBackgroundColor(pf::UIColor::whiteColor());
    head->addSubview(heading);
    // Half a point high from 83.5, it ends at 84, the lower edge of the head.
    head->addSubview(greyLine(pf::CGRectMake(0, 83.5, W, 0.5)));
    myTable_->setTableHeaderView(head);
}

// A shown field carries kFieldTag, so the table scrolls to 44 * 2 = 88 points, just past the
// 84-point head. textFieldShouldReturn() scrolls it to the top again.
bool QVKAddCard::textFieldShouldBeginEditing(pf::UITextField& field) {
    myTable_->setContentOffset(pf::CGPointMake(0, 44.0 * static_cast<double>(field.tag())), true);
    return true;
}

bool QVKAddCard::textFieldShouldReturn(pf::UITextField& field) {
    field.resignFirstResponder();
    myTable_->setContentOffset(pf::CGPointMake(0, 0), true);
    return true;
}

// Stops at the first empty required field, focuses it and says so; the name is tested before the
// card. The other two fields are sent even when empty.
void QVKAddCard::submitData() {
    const auto& name = arrTxt_[0];
    const auto& card = arrTxt_[3];
    if (name->text().empty()) {
        name->becomeFirstResponder();
        AllMethod::showAltMsg(Value("姓名为必填项"));
        return;
    }
    if (card->text().empty()) {
        card->becomeFirstResponder();
        AllMethod::showAltMsg(Value("卡号为必填项"));
        return;
    }
    // Everything the document needs is read here, on the main thread; the
    // typed texts go as they are, the phone number as its digits.
    const HospitalRow& row = HospitalCatalogue::row("20102", "QVKAddCard");
    Value given = Value::dict({{"patientCard", Value(card->text())},
                               {"regIdNo", Value(arrTxt_[1]->text())},
                               {"regPhoneNo", Value(phoneAsTaken(arrTxt_[2]->text()))},
                               {"patientName", Value(name->text())}});
    HospitalCall call = HospitalCall::cardCall("20102");
    call.document = [document = row.document(given)] { return document; };
    call.refused = HospitalCall::errorDesc();
    // Shared by success and a lost answer. arrCard_ is never filled here and stays an empty array,
    // so the delegate's call is a signal that the cards may have changed, not the new list.
    auto added = [this] {
        if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
        if (delegate_) delegate_->didFinishAddCardWithNewArrList(arrCard_);
    };
    call.succeeded = [added](const HospitalAnswer&, const Value&) { added(); };
    // Not known: the form leaves as after a bind, and the bound cards are
    // read again beneath it; nothing is left to send twice.
    RecordRequests::rereadWhenLost(call, added);
    // The call holds the form while it runs, so the this captured in added stays valid.
    call.start(shared_from_this());
}

std::int64_t QVKAddCard::numberOfSectionsInTableView(pf::UITableView&) {
    return static_cast<std::int64_t>(arrList_.size());
}

std::int64_t QVKAddCard::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    return static_cast<std::int64_t>(arrList_[static_cast<std::size_t>(section)].size());
}

pf::CGFloat QVKAddCard::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) { return 44; }

std::shared_ptr<pf::UITableViewCell> QVKAddCard::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                const pf::NSIndexPath& ip) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("cell_add_card_form");
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "cell_add_card_form");
        auto label = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 0, 100, 44));
        label->setTextAlignment(pf::NSTextAlignment::Right);
        label->setTag(1);
        cell->contentView()->addSubview(label);
        cell->contentView()->addSubview(greyLine(pf::CGRectMake(100, 43.5, screenWidth() - 110, 0.5)));
    }
    // The cell shows this row's field only.
    if (auto old = cell->contentView()->viewWithTag(kFieldTag)) old->removeFromSuperview();
    const std::string& text = arrList_[static_cast<std::size_t>(ip.section)][static_cast<std::size_t>(ip.row)];
    std::dynamic_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(1))->setText(text);
    // Section 0 row 2 gives 2, the phone number; section 1 row 0 gives 0 + 3 = 3, the card number.
    // The 3 is the size of section 0 and must change with it.
    const auto& field = arrTxt_[static_cast<std::size_t>(ip.row + 3 * ip.section)];
    // The placeholder is the label without its full-width colon, such as 姓名 for 姓名：.
    field->setPlaceholder(pf::replaceAll(text, "：", ""));
    field->setTag(kFieldTag);
    cell->contentView()->addSubview(field);
    return cell;
}

// Only the card number section has a footer; this height matches the view built below.
pf::CGFloat QVKAddCard::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t section) {
    return section == 1 ? 44 : 0;
}

std::shared_ptr<pf::UIView> QVKAddCard::tableViewViewForFooterInSection(pf::UITableView&, std::int64_t section) {
    if (section != 1) return nullptr;
    pf::CGFloat W = screenWidth();
    auto footer = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 44));
    auto note = std::make_shared<pf::UILabel>(pf::CGRectMake(15, 0, W - 30, 44));
    note->setText("包括医院就诊卡、医卡通等");
    note->setTextColor(RGB(97, 202, 0));
    note->setTextAlignment(pf::NSTextAlignment::Center);
    note->setFont(AllMethod::getFontWithSize(14, false));
    footer->addSubview(note);
    footer->addSubview(greyLine(pf::CGRectMake(0, 43.5, W, 0.5)));
    return footer;
}

void QVKAddCard::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    tableView.deselectRowAtIndexPath(ip, true);
}

}  // namespace qv
