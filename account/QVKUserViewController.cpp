/*
 * Shows a four-section table whose rows are built from the stored sign-in record and two server
 * answers. viewWillAppear starts the requests, each under its own condition. Both answers come
 * back to afOperationAndObject, which tells them apart by tag, fills yhjDict_ or totalsCount_ and
 * reloads the table. Cells are made from those two fields, so a new value needs a reload to show.
 * A tapped row goes through push, which opens the login screen instead where one is needed, while
 * taps inside the balances row arrive through a block and openAccount.
 */
#include "account/QVKUserViewController.h"

#include "account/AccountNavigation.h"
#include "account/QVKPersonalAskTableViewCell.h"
#include "account/QVKPersonalCenterTableViewCell.h"
#include "account/QVKPersonalCenterYHJTableViewCell.h"
#include "account/QVKPersonalMessageTableViewCell.h"
#include "account/QVKPersonalVIPTableViewCell.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/kit/CustomTabBarController.h"

namespace qv {

namespace {
// The tag travels with a request and returns with its answer, so the two values must differ for
// afOperationAndObject to choose the right branch.
constexpr long kAccountInfoTag = 1, kMessageCountTag = 101;
const pf::UIColor kBackground = grey(240);
}  // namespace

void QVKUserViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    const pf::CGRect screen = screenBounds();
    setTitle("我的个人中心");
    view()->setBackgroundColor(kBackground);
    // An empty button where a back button would be.
    auto placeholder = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    placeholder->setFrame(pf::CGRectMake(0, 0, 13, 25));
    placeholder->titleLabel()->setFont(pf::UIFont::systemFontOfSize(13));
    navigationItem()->setLeftBarButtonItem(std::make_shared<pf::UIBarButtonItem>(placeholder));

    // The table gives up 114 points of the screen's height: on a screen 568 points high it gets
    // 454.
    mainTable_ = std::make_shared<pf::UITableView>(
        pf::CGRectMake(0, 0, screen.size.width, screen.size.height - 64 - 50), pf::UITableViewStyle::Plain);
    mainTable_->setBackgroundColor(kBackground);
    mainTable_->setDataSource(weakSelf<QVKUserViewController>());
    mainTable_->setDelegate(weakSelf<QVKUserViewController>());
    mainTable_->setShowsVerticalScrollIndicator(false);
    // An empty footer view stops a plain table from drawing separator lines for blank rows below
    // the last real one.
    mainTable_->setTableFooterView(std::make_shared<pf::UIView>());
    view()->addSubview(mainTable_);
    // Both fields are cleared before the reload, because the cells are rebuilt from them and would
    // otherwise show the previous user's figures again.
    observers_.add(kUserSignedOutNotification, [this](const pf::NSNotification&) {
        yhjDict_ = pf::Value();
        totalsCount_ = 0;
        mainTable_->reloadData();
    });
    // The unread count is read as the tab appears (viewWillAppear), the
    // first time too.
}

void QVKUserViewController::viewWillAppear(bool animated) {
    pf::UIViewController::viewWillAppear(animated);
    // The rows are rebuilt from user defaults at each appearance, so the
    // header shows who is signed in even when no answer comes to reload it
    // (after log-out the account-info answer carries no data).
    if (mainTable_) mainTable_->reloadData();
    // Nobody signed in: there is no account to ask about (no "(null)" in
    // the path).
    pf::Value unified = pf::NSUserDefaults::standardUserDefaults().objectForKey("qwz_unifiedUserId");
    if (SignedInUserRecord::isSignedIn() && !unified.isNilOrNull() && !unified.description().empty())
        AllMethod::postData(pf::Value(), shared_from_this(), pf::format("%@/user/accountInfo/%@", restBase(), unified),
                            AllMethod::GET, kAccountInfoTag, SignedInUserRecord::userId(), true);
    loadMessage();
    // Screens pushed from here, such as QVKmyselfController, hide the root tab bar, so it is
    // brought back at each appearance.
    setRootTabBarHidden(*this, false);
}

// Asks for the messages matching the filter, although only the total in the answer is used. The
// filter goes into the URL as JSON, whose quotes and braces are not legal there, so the whole URL
// is percent-escaped after it has been put together.
void QVKUserViewController::loadMessage() {
    pf::Value userId = pf::NSUserDefaults::standardUserDefaults().objectForKey("qwz_id");
    if (userId.isNil()) return;
    pf::Value query = pf::Value::dict({{"user_id", userId}, {"enable", "0"}, {"status", "0"}});
    params_ = pf::toJSONString(query, true);
    std::string url = pf::format("%@/message/messageList/1/1?params=%@", messageBase(), params_);
    AllMethod::postData(pf::Value(), shared_from_this(), pf::addingPercentEscapes(url), AllMethod::GET,
                        kMessageCountTag, SignedInUserRecord::userId(), false);
}

void QVKUserViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                 const pf::Value& askedFor) {
    // askedFor is the user id given to postData when the request was sent. The check comes before
    // parsing, so a late answer for another user changes neither field and causes no reload.
    if (!SignedInUserRecord::isCurrentUser(askedFor)) return;
    pf::Value answer = pf::parseJSON(data);
    if (tag == kMessageCountTag) {
        int n = answer["data"]["totals"].intValue();
        // Keeps the badge within 0 to 99: 7 stays 7, 250 becomes 99, and a negative total becomes
        // 0.
        totalsCount_ = n >= 100 ? 99 : n > 0 ? n : 0;
        mainTable_->reloadData();
    } else if (tag == kAccountInfoTag) {
        // An answer without data leaves the balances as they are. One with data but no success
        // flag also keeps the old balances, though the rows are still reloaded.
        if (answer["data"].isNil()) return;
        if (successIsTrue(answer)) yhjDict_ = answer["data"];
        mainTable_->reloadData();
    }
}

std::int64_t QVKUserViewController::numberOfSectionsInTableView(pf::UITableView&) { return 4; }

std::int64_t QVKUserViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    // These counts must agree with the section and row tests in tableViewCellForRowAtIndexPath and
    // with the table in tableViewDidSelectRowAtIndexPath. A section outside 0 to 3 has no rows.
    static const std::int64_t rows[] = {2, 4, 1, 1};
    return section >= 0 && section < 4 ? rows[section] : 0;
}

std::shared_ptr<pf::UITableViewCell> QVKUserViewController::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                           const pf::NSIndexPath& ip) {
    std::shared_ptr<pf::UITableViewCell> cell;
    if (ip.section == 0 && ip.row == 0) {
        cell = std::make_shared<QVKPersonalCenterTableViewCell>();
        cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    if (ip.section == 0) {
        auto balances = std::make_shared<QVKPersonalCenterYHJTableViewCell>(yhjDict_);
        balances->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        // The block is handed to a cell inside this controller's own table, so a strong pointer
        // here could form a cycle that keeps the controller alive.
        auto weak = weakSelf<QVKUserViewController>();
        balances->setAccontScoreBlock([weak](const std::string& index) {
            if (auto s = weak.lock()) s->openAccount(index);
        });
        return balances;
    }
    if (ip.section == 1 && ip.row == 2) {
        // This is the one row that reuses cells. Its icon and title are added only when the cell
        // is created, since adding them again on reuse would stack a second pair on the first.
        cell = tableView.dequeueReusableCellWithIdentifier("family");
        if (!cell) {
            cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "family");
            QVKPersonalVIPTableViewCell::addIconAndTitle(*cell->contentView(), "icon_family", "家庭成员");
        }
    } else {
        // Signed out, the message cell gets no count at all, which is distinct from a count of 0.
        // The order of the tests matters below: row 3 is the only row of section 1 left for the
        // cart branch.
        if (ip.section == 1 && ip.row == 0)
            cell = std::make_shared<QVKPersonalMessageTableViewCell>(
                SignedInUserRecord::isSignedIn() ? std::optional(totalsCount_) : std::nullopt);
        else if (ip.section == 1 && ip.row == 1) cell = std::make_shared<QVKPersonalAskTableViewCell>();
        else if (ip.section == 1) cell = std::make_shared<QVKPersonalVIPTableViewCell>("购物车", "购物车icon copy");
        else if (ip.section == 2) cell = std::make_shared<QVKPersonalVIPTableViewCell>("收藏", "收藏icon copy");
        else cell = std::make_shared<QVKPersonalVIPTableViewCell>("设置", "设置icon copy");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    }
    cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

pf::CGFloat QVKUserViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    // With the 10-point footers the whole content is 438.5 points high: 77 + 48.5, six rows of
    // 45.5, and four footers.
    if (ip.section == 0) return ip.row == 0 ? 77 : 48.5;
    return 45.5;
}

pf::CGFloat QVKUserViewController::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) { return 10; }

void QVKUserViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    struct Row {
        std::int64_t section, row;
        const char* opens;
        bool needsLogin, animated;
    };
    // Row 1 of section 0 is left out on purpose of the lookup: its taps are handled by the block
    // set on the balances cell, so selecting the row itself finds no match and does nothing.
    // Family members is the one entry that opens without a login.
    static const Row rows[] = {
        {0, 0, "QVKmyselfController", true, true},
        {1, 0, "QVKTotalMessageViewController", true, false},
        {1, 1, "QVKMyAskRecordCOntrollerViewController", true, true},
        {1, 2, "QVKEditQuickAskViewController", false, true},
        {1, 3, "QVKShopCarViewController", true, true},
        {2, 0, "QVKArticalCollectViewController", true, true},
        {3, 0, "QVKSettingController", true, true},
    };
    for (const Row& r : rows)
        if (r.section == ip.section && r.row == ip.row) return push(r.opens, r.needsLogin, r.animated);
}

void QVKUserViewController::push(const std::string& className, bool needsLogin, bool animated) {
    // The login screen replaces the requested one; className is not remembered for after the
    // sign-in.
    if (needsLogin && !SignedInUserRecord::isSignedIn()) return AccountNavigation::pushLogin(*this);
    pushScreenNamed(navigationController(), className, {}, animated);
}

void QVKUserViewController::openAccount(const std::string& index) {
    if (!SignedInUserRecord::isSignedIn()) return AccountNavigation::pushLogin(*this);
    // The account screen is handed the balances already fetched, so until an account-info answer
    // has filled yhjDict_ a tap opens nothing.
    if (yhjDict_.isNil()) return;
    pushScreenNamed(navigationController(), "QVKAccountViewController",
                    {{"dataDict", yhjDict_}, {"index", pf::Value(index)}});
}

}  // namespace qv
