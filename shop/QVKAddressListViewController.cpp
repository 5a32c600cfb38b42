/*
 * Fetches the user's addresses, shows them in a table with one section per address, and lets a row
 * be chosen, edited or deleted. Requests go out through AllMethod::postData with a tag, and
 * afOperationAndObject tells the answers apart by that tag. addressArr_ is the state behind the
 * table: a good list answer replaces it whole and reloads, and the row callbacks index it by
 * section number. Nothing is patched locally after a change; the list is fetched again instead.
 */
#include "shop/QVKAddressListViewController.h"

#include "core/AllMethod.h"
#include "core/EditableList.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "core/UnsureChange.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Text.h"
#include "shop/ShopScreens.h"

namespace qv {

using pf::Value;

namespace {
// postData takes one of these and the answer brings it back, so the two must differ for
// afOperationAndObject to tell a list from a delete.
constexpr long kListTag = 1, kDeleteTag = 2;
}  // namespace

QVKAddressListViewController::~QVKAddressListViewController() = default;

void QVKAddressListViewController::viewDidLoad() {
    setTitle("地址列表");
    navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "back_up", "返回", pf::action(*this, "dismissView", [this](const auto&) { dismissView(); })));
    auto home = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    home->setFrame(pf::CGRectMake(0, 0, 40, 40));
    home->setTitle("首页", pf::UIControlStateNormal);
    home->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    home->titleLabel()->setFont(AllMethod::getFontWithSize(16, true));
    home->addTarget(pf::action(*this, "rightHomeView", [this](const auto&) { rightHomeView(); }),
                    pf::UIControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(home));
    // The list answer uses mytableView_ without a null check, so it relies on initTableView()
    // below having run by the time the answer arrives.
    getAddressList();
    initTableView();
    // Runs the full fetch again rather than editing addressArr_, which is why the notification
    // needs no payload.
    observers_.add(kResfreshAdressNotification, [this](const pf::NSNotification&) { getAddressList(); });
}

// When openLoginWithoutUser() returns true nothing is requested, and the addresses already listed
// stay as they are.
void QVKAddressListViewController::getAddressList() {
    if (openLoginWithoutUser(*this)) return;
    std::string user = shopUserId().value_or("");
    // The user id forms the last path segment, hence the escaping: a raw slash or question mark in
    // it would change the path.
    std::string url =
        pf::format("%@/consigneeAddress/getAddressList/%@", restBase(), AllMethod::encodeToPercentEscapeString(user));
    AllMethod::postData(Value(), shared_from_this(), url, AllMethod::GET, kListTag, Value(), true);
}

void QVKAddressListViewController::initTableView() {
    mytableView_ = addEntryTable(self<QVKAddressListViewController>(), buildHeadView());
}

std::shared_ptr<pf::UIView> QVKAddressListViewController::buildHeadView() {
    return addEntryHead("+ 添加地址", pf::action(*this, "addContactPer:", [this](const auto&) { addContactPer(); }));
}

void QVKAddressListViewController::addContactPer() {
    pushScreenNamed(navigationController(), "QVKAddAddressViewController", {}, true);
}

// Looks the record up in addressArr_ as it stands at the moment of the tap. The result need not be
// a dictionary, so delTap() tests it before use.
Value QVKAddressListViewController::addressOfButton(const std::shared_ptr<pf::UIButton>& button) const {
    return entryOfRowButton(addressArr_, button);
}

void QVKAddressListViewController::editTap(const std::shared_ptr<pf::UIButton>& button) {
    pushScreenNamed(navigationController(), "QVKEditAddressViewController", {{"curItemDic", addressOfButton(button)}},
                    true);
}

// Sends the delete but leaves addressArr_ alone: the row stays visible until the list has been
// read again after the answer.
void QVKAddressListViewController::delTap(const std::shared_ptr<pf::UIButton>& button) {
    Value address = addressOfButton(button);
    // Without a record there is no id for the URL. Returning before the HUD appears matters too,
    // because it is the delete's answer that takes it down.
    if (!address.isDict()) return;
    pf::ProgressHUD::showWithShimmeringStatus("正在删除", pf::ProgressHUDMaskType::Clear);
    std::string url = pf::format("%@/consigneeAddress/delete/%@", restBase(),
                                 AllMethod::encodeToPercentEscapeString(address["id"].stringValue()));
    AllMethod::postData(Value(), shared_from_this(), url, AllMethod::POST, kDeleteTag, Value(), true);
}

// Outside a navigation stack navigationController() is null and the tap does nothing; the same
// holds for rightHomeView().
void QVKAddressListViewController::dismissView() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKAddressListViewController::rightHomeView() {
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

void QVKAddressListViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                        const Value&) {
    Value answer = pf::parseJSON(data);
    if (tag == kListTag) {
        // The table counts and indexes addressArr_, so nothing but an array may replace it. An
        // empty array passes and leaves a table with no sections.
        if (answer.containsKey("data") && successIsTrue(answer) && answer["data"].isArray()) {
            addressArr_ = answer["data"];
            mytableView_->reloadData();
        } else {
            // The addresses listed stay.
            pf::ProgressHUD::showErrorWithStatus("加载数据失败");
        }
    } else if (tag == kDeleteTag) {
        // Comes before the branches below, so the HUD goes whatever the answer says.
        pf::ProgressHUD::dismiss();
        // The address may be gone: the list shows what the server holds.
        if (readAgainWhenLost(answer, [this] { getAddressList(); })) return;
        // The server's own message is shown first; the deleted row disappears once the new list
        // answer has arrived.
        if (successIsTrue(answer)) {
            AllMethod::showAltMsg(answer["msg"]);
            getAddressList();
        } else {
            AllMethod::showAltMsg(Value("删除就诊人失败"));
        }
    }
}

// One section per address with a single row in it, so ip.section is the index into addressArr_ and
// ip.row plays no part.
std::int64_t QVKAddressListViewController::numberOfSectionsInTableView(pf::UITableView&) {
    return static_cast<std::int64_t>(addressArr_.count());
}

std::int64_t QVKAddressListViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) { return 1; }

pf::CGFloat QVKAddressListViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    return 100;
}

pf::CGFloat QVKAddressListViewController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) {
    return 8.5;
}

// With the 8.5 header this leaves 8.6 between one address and the next, and with the row of 100 an
// address takes up 108.6.
pf::CGFloat QVKAddressListViewController::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) {
    return 0.1;
}

// Builds either row button; edit picks the handler, the action's name and whether deleteTap_ is
// involved. The index path goes into the button here, and addressOfButton() later works back from
// the button to the record.
std::shared_ptr<pf::UIButton> QVKAddressListViewController::rowButton(const std::string& word, const std::string& image,
                                                                      pf::CGFloat x, const pf::NSIndexPath& ip,
                                                                      bool edit) {
    auto button = entryRowButton(word, image, x, 66, ip);
    auto tap = pf::action(*this, edit ? "editTap:" : "delTap:", [this, edit](const auto& sender) {
        auto b = std::dynamic_pointer_cast<pf::UIButton>(sender);
        edit ? editTap(b) : delTap(b);
    });
    // A delete sends a request while an edit just opens a screen, so the delete's action alone is
    // wrapped by deleteTap_.
    button->addTarget(edit ? tap : deleteTap_.action(tap), pf::UIControlEventTouchUpInside);
    return button;
}

// Keys a row by its address id, not its position: positions shift when an earlier address is
// deleted, while the id stays with its record.
Value QVKAddressListViewController::tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    return addressArr_[static_cast<std::size_t>(ip.section)]["id"];
}

std::shared_ptr<pf::UITableViewCell> QVKAddressListViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    Value a = addressArr_[static_cast<std::size_t>(ip.section)];
    // At a width of 375 the phone label runs from 140 to 360, leaving 15 at the right, and the
    // buttons start at 250.5 and 309.5.
    pf::CGFloat W = screenWidth();
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "addressCell");
    auto content = cell->contentView();
    // Captures by reference, which holds because the lambda is not kept beyond this call.
    auto label = [&](const std::string& text, pf::CGRect frame, double size) {
        auto l = std::make_shared<pf::UILabel>(frame);
        l->setFont(AllMethod::getFontWithSize(size, false));
        l->setText(text);
        content->addSubview(l);
    };
    label(a["username"].stringValue(), pf::CGRectMake(15, 8, 120, 22), 16);
    label(a["mobilePhone"].stringValue(), pf::CGRectMake(140, 8, W - 155, 22), 15);
    label(pf::format("%@ %@ %@ %@", a["province"], a["city"], a["country"], a["address"]),
          pf::CGRectMake(15, 36, W - 30, 22), 14);
    content->addSubview(rowButton("编辑", "editPer", W - 124.5, ip, true));
    content->addSubview(rowButton("删除", "delPer", W - 65.5, ip, false));
    return cell;
}

void QVKAddressListViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView,
                                                                    const pf::NSIndexPath& ip) {
    tableView.deselectRowAtIndexPath(ip, false);
    Value a = addressArr_[static_cast<std::size_t>(ip.section)];
    // username travels under the key name, the other five fields keep their keys, and the id is
    // not passed on.
    Value chosen = Value::dict({{"name", a["username"]},
                                {"province", a["province"]},
                                {"city", a["city"]},
                                {"country", a["country"]},
                                {"address", a["address"]},
                                {"mobilePhone", a["mobilePhone"]}});
    // Holds a strong reference until the method returns, so the object stays alive even if the pop
    // below drops the navigation stack's reference to it.
    auto keep = self<QVKAddressListViewController>();
    // Posting is synchronous, so observers have the chosen address before this screen starts to
    // close.
    pf::NSNotificationCenter::defaultCenter().postNotificationName(kResfreshAddressNoti, Value(keep), chosen);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace qv
