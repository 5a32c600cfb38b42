/*
 * Shows the family members, one section each with the account holder first, and lets the user add,
 * edit, delete or pick one. currArr_ holds the members: searchContactPerson asks for them,
 * afOperationAndObject replaces them as a whole, and rows and buttons look them up by section. A
 * delete does not change the list by itself but has it read again, and a save in one of the forms
 * does the same through kResfreshNotificationEdit. Picking a member sends it out through two
 * notifications and an optional block, then leaves the screen.
 */
#include "account/centre/QVKEditQuickAskViewController.h"

#include "account/centre/CentreLists.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/BlockObject.h"
#include "core/EditableList.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"

namespace qv {

using pf::Value;

namespace {
// The tag comes back with the answer and tells a list that was read from a member that was
// deleted.
constexpr long kQuickAskListTag = 1, kDeleteTag = 2;
// The first row's name is placed by this width too, so a wider picture moves the name along.
constexpr pf::CGFloat kPersonWidth = 23;
}  // namespace

const PropertyTable<QVKEditQuickAskViewController>& QVKEditQuickAskViewController::propertyTable() {
    // Lets an opener that knows this screen only by name hand over its block under this key. The
    // table is static, so it is built once, at the first call.
    static const PropertyTable<QVKEditQuickAskViewController> table{
        {"transValueBlock",
         [](QVKEditQuickAskViewController& s, const Value& v) { s.setTransValueBlock(BlockObject::from(v)); }},
    };
    return table;
}

QVKEditQuickAskViewController::~QVKEditQuickAskViewController() = default;

void QVKEditQuickAskViewController::viewDidLoad() {
    // The handler uses the table and the note without a check, so the answer must not be handled
    // before initTableView below has run.
    searchContactPerson();
    view()->setBackgroundColor(pf::UIColor::colorWithRed(0.929, 0.929, 0.929, 1));
    setTitle("家庭成员");
    navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "back_up", "返回", pf::action(*this, "dismissView", [this](const auto&) { dismissView(); })));
    initTableView();
    // The forms post this before they leave, so the list hears it while it still lies beneath
    // them.
    observers_.add(kResfreshNotificationEdit, [this](const pf::NSNotification& n) { resfreshNotification(n); });
}

void QVKEditQuickAskViewController::viewWillAppear(bool) { setRootTabBarHidden(*this, true); }

// The first load, the note's tap, the notification after a save and the answer to a delete all
// come through here, so the list is filled in one way only.
void QVKEditQuickAskViewController::searchContactPerson() {
    std::string user = SignedInUserRecord::userId().description();
    std::string url = pf::format("%@/userFamily/familyList/%@", restBase(), user);
    pf::logLine(url);
    AllMethod::postData(Value(), shared_from_this(), url, AllMethod::GET, kQuickAskListTag, Value(), true);
}

void QVKEditQuickAskViewController::resfreshNotification(const pf::NSNotification&) { searchContactPerson(); }

void QVKEditQuickAskViewController::initTableView() {
    mytableView_ = addEntryTable(self<QVKEditQuickAskViewController>(), buildHeadView());
    // The note covers the table only below its header, so the add button stays in reach when the
    // members could not be read. With a table 500 high from 0 and a header of 45, the note starts
    // at 45 and is 455 high.
    pf::CGRect below = mytableView_->frame();
    pf::CGFloat head = mytableView_->tableHeaderView()->frame().size.height;
    below.origin.y += head;
    below.size.height -= head;
    unreadableNote_ = listUnreadableNote(
        below, pf::action(*this, "searchContactPerson", [this](const auto&) { searchContactPerson(); }));
    view()->addSubview(unreadableNote_);
}

std::shared_ptr<pf::UIView> QVKEditQuickAskViewController::buildHeadView() {
    return addEntryHead("+ 添加成员",
                        pf::action(*this, "addContactPer:", [this](const auto& sender) { addContactPer(sender); }));
}

void QVKEditQuickAskViewController::addContactPer(const std::shared_ptr<pf::NSObject>&) {
    // The form gets no values, and a new member does not come back from it directly: its
    // notification makes this list read again.
    pushScreenNamed(navigationController(), "QVKAddContactPerViewController", {}, true);
}

Value QVKEditQuickAskViewController::recordOfButton(const std::shared_ptr<pf::UIButton>& button) const {
    // The record is looked up at the moment of the tap, in the list as it then stands.
    return entryOfRowButton(currArr_, button);
}

void QVKEditQuickAskViewController::editTap(const std::shared_ptr<pf::UIButton>& button) {
    // The whole record goes along: the edit form fills its fields from it, sends its id back and
    // uses its birth date if no new one is picked.
    pushScreenNamed(navigationController(), "QVKEditContactPerViewController", {{"curItemDic", recordOfButton(button)}},
                    true);
}

// The row stays listed until the server has answered. The progress sign shown here is taken away
// by the delete branch of afOperationAndObject.
void QVKEditQuickAskViewController::delTap(const std::shared_ptr<pf::UIButton>& button) {
    pf::ProgressHUD::showWithShimmeringStatus("正在删除", pf::ProgressHUDMaskType::Clear);
    std::string url = pf::format("%@/userFamily/deleteFamilyUser/%@", restBase(), recordOfButton(button)["id"]);
    AllMethod::postData(Value(), shared_from_this(), url, AllMethod::GET, kDeleteTag, Value(), true);
}

void QVKEditQuickAskViewController::dismissView() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKEditQuickAskViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                         const Value&) {
    Value answer = pf::parseJSON(data);
    if (tag == kQuickAskListTag) {
        // A success mark alone is not enough: without data the answer says nothing about the
        // members, and taking it as a list would clear the rows shown.
        if (answer.containsKey("data") && successIsTrue(answer)) {
            // Members that cannot be read are none of them: the list says so
            // in its place, and no row offers to edit or delete one.
            std::optional<Value> rows = readRows(answer["data"], kFamilyRowShape);
            // An account with no members and members that cannot be read both leave an empty
            // array. The note tells them apart, as it shows only for the second.
            currArr_ = rows.value_or(Value::array());
            unreadableNote_->setHidden(rows.has_value());
            mytableView_->reloadData();
        } else {
            // The members listed stay; with none, the list says in its
            // place that it was not read.
            AllMethod::showAltMsg(Value("查询失败"));
            if (currArr_.count() == 0) unreadableNote_->setHidden(false);
        }
    } else if (tag == kDeleteTag) {
        bool ok = successIsTrue(answer);
        pf::ProgressHUD::dismiss();
        // Asked before ok, so that a lost answer is not reported as a failed delete.
        if (outcomeNotKnown(answer)) {
            // The member may be gone: the list shows what the server holds,
            // and the forms that picked a patient choose again.
            showOutcomeUnknown();
            searchContactPerson();
            pf::NSNotificationCenter::defaultCenter().postNotificationName(kResfreshDeleteNoti,
                                                                           Value(shared_from_this()));
        } else if (ok) {
            AllMethod::showAltMsg(answer["msg"]);
            // Reading again, instead of taking the row out here, keeps the list equal to the
            // server's. A refused delete changes nothing, so it neither reads again nor posts.
            searchContactPerson();
            pf::NSNotificationCenter::defaultCenter().postNotificationName(kResfreshDeleteNoti,
                                                                           Value(shared_from_this()));
        } else {
            AllMethod::showAltMsg(Value("删除就诊人失败"));
        }
    }
}

std::string QVKEditQuickAskViewController::genderText(const Value& record) {
    Value code = record["gender_code"];
    // A missing code gives an empty text, and summaryMarkup relies on that to choose its form for
    // the first row.
    if (code.isNull()) return "";
    return code == "1" ? "男" : "女";
}

std::string QVKEditQuickAskViewController::summaryMarkup(const Value& record, bool firstSection) {
    std::string gender = genderText(record);
    // An age or a number that does not read as one is left out, not written
    // as it came (no "(null)", no 1e+308).
    std::string age = textkit::ageText(record["age"]);
    // The phone number has a label of its own at the row's right: the
    // summary between would show it a second time, cut.
    std::string markup;
    // The first row leaves off 岁 when no sex is known. Otherwise 男 and an age of 35 read as 男, two
    // spaces and 35岁.
    if (firstSection && gender.empty())
        markup = pf::format("<font  size=15 color='#8C8C8C'>%@</font><font  size=15 color='##8C8C8C'>  %@</font>",
                            gender, age);
    else
        markup = pf::format("<font  size=15 color='#8C8C8C'>%@</font><font  size=15 color='##8C8C8C'>  %@岁</font>",
                            gender, age);
    // A null value prints as the word null in angle brackets in Foundation; it is cut out so that
    // it does not reach the label.
    return pf::replaceAll(markup, "<null>", "");
}

// Each member is a section with a single row, so the index into currArr_ is ip.section throughout,
// not ip.row. The section headers make the gaps between members.
std::int64_t QVKEditQuickAskViewController::numberOfSectionsInTableView(pf::UITableView&) {
    return currArr_.isArray() ? static_cast<std::int64_t>(currArr_.count()) : 0;
}

std::int64_t QVKEditQuickAskViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) { return 1; }

pf::CGFloat QVKEditQuickAskViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&,
                                                                            const pf::NSIndexPath& ip) {
    // The first row is one line of 40. The others have a second line of 40 for their edit and
    // delete buttons.
    return ip.section == 0 ? 40 : 80;
}

pf::CGFloat QVKEditQuickAskViewController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) {
    return 8.5;
}

pf::CGFloat QVKEditQuickAskViewController::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) {
    return 0.1;
}

std::shared_ptr<pf::UIButton> QVKEditQuickAskViewController::rowButton(const std::string& word,
                                                                       const std::string& image, pf::CGFloat x,
                                                                       const pf::NSIndexPath& ip,
                                                                       const std::string& selector) {
    auto button = entryRowButton(word, image, x, 45, ip);
    // The selector text decides what the button does: this one word means edit, and anything else
    // means delete.
    bool edit = selector == "editTap:";
    auto tap = pf::action(*this, selector, [this, edit](const auto& sender) {
        auto b = std::dynamic_pointer_cast<pf::UIButton>(sender);
        edit ? editTap(b) : delTap(b);
    });
    // Only delete goes through deleteTap_, because it sends a request. Edit merely opens a screen.
    button->addTarget(edit ? tap : deleteTap_.action(tap), pf::UIControlEventTouchUpInside);
    return button;
}

Value QVKEditQuickAskViewController::tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    return recordKey(currArr_[static_cast<std::size_t>(ip.section)], kFamilyRowShape);
}

std::shared_ptr<pf::UITableViewCell> QVKEditQuickAskViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    Value record = currArr_[static_cast<std::size_t>(ip.section)];
    bool first = ip.section == 0;
    pf::CGFloat W = screenWidth();
    // The table is not asked for a used cell: the labels, lines and buttons added below would pile
    // up in it.
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, first ? "celld" : "cells");
    auto content = cell->contentView();

    // The account holder's own row wears a person at its top-left corner:
    // the name starts past it.
    const pf::CGFloat nameX = first ? kPersonWidth + 5 : 15;
    // The name ends at 85, where the summary begins, in both kinds of row. In the first it starts
    // at 28 and is 57 wide, in the others at 15 and 70 wide.
    auto name = std::make_shared<pf::UILabel>(pf::CGRectMake(nameX, 5, 85 - nameX, 30));
    name->setFont(AllMethod::getFontWithSize(16, false));
    // A name that is not text leaves the label empty instead of showing the raw value.
    name->setText(record["name"].isString() ? record["name"].str() : std::string());
    content->addSubview(name);

    auto summary = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(85, 10, 100, 30));
    summary->setText(summaryMarkup(record, first));
    content->addSubview(summary);

    // Takes the space from the summary's end at 185 to 17 before the right edge: 173 wide on a
    // screen of 375.
    auto phone = std::make_shared<pf::UILabel>(pf::CGRectMake(185, 5, W - 17 - 185, 30));
    phone->setTextAlignment(pf::NSTextAlignment::Right);
    phone->setFont(AllMethod::getFontWithSize(15, false));
    phone->setText(textkit::phoneText(record["telephone"]));
    content->addSubview(phone);

    // The first row ends here, without buttons, so the account holder can be picked but not edited
    // or deleted from this list.
    if (first) {
        auto person = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, 0, kPersonWidth, 25));
        person->setImage(pf::UIImage::imageNamed("defaultPer"));
        content->addSubview(person);
        return cell;
    }
    // One line parts the texts from the buttons, the other closes the row at its lower edge.
    for (pf::CGFloat y : {40.0, 80.0}) {
        auto line = std::make_shared<pf::UIView>(pf::CGRectMake(0, y, W, 1));
        line->setBackgroundColor(pf::UIColor::colorWithRed(0.733, 0.733, 0.733, 1));
        content->addSubview(line);
    }
    // Both buttons are placed from the right edge: on a screen of 375 they start at 250.5 and
    // 309.5.
    content->addSubview(rowButton("编辑", "editPer", W - 124.5, ip, "editTap:"));
    content->addSubview(rowButton("删除", "delPer", W - 65.5, ip, "delTap:"));
    return cell;
}

void QVKEditQuickAskViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView,
                                                                     const pf::NSIndexPath& ip) {
    tableView.deselectRowAtIndexPath(ip, false);
    Value record = currArr_[static_cast<std::size_t>(ip.section)];
    // Each notification carries only the fields named here, five in the one and two in the other.
    // The block gets the whole record.
    Value detail = Value::dict();
    for (const char* key : {"name", "gender_code", "age", "telephone", "id"}) detail.setObject(record[key], key);
    Value appoint = Value::dict();
    for (const char* key : {"name", "id"}) appoint.setObject(record[key], key);
    // Holds this screen through the notifications, the block and the pop, which may give up the
    // last other hold on it.
    auto keep = self<QVKEditQuickAskViewController>();
    auto& centre = pf::NSNotificationCenter::defaultCenter();
    centre.postNotificationName(kResfreshDetailNoti, Value(keep), detail);
    centre.postNotificationName(kAppointNoti, Value(keep), appoint);
    // The block is optional. It runs before the pop, so the opener has its member by the time it
    // shows again.
    if (transValueBlock_) transValueBlock_(record);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace qv
