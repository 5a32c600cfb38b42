/*
 * Shows the settings table: a section of function rows and a second one holding the log-out
 * button. A tapped function row opens a link, pushes a page or asks about clearing the cache.
 * Log-out and cache clearing both go through an alert, and their work happens only in the shared
 * alert callback, which tells them apart by tag. Both end in emptyCaches, log-out after it has
 * dropped the signed-in record.
 */
#include "account/QVKSettingController.h"

#include "account/AccountBars.h"
#include "account/QWZAbout.h"
#include "account/QWZAboutViewController.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/SignedInUserRecord.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/kit/CustomTabBarController.h"

namespace qv {

namespace {
// Tags by which a reused cell's icon and title are found again.
enum { kIcon = 1, kTitle = 2 };
// Marks the log-out alert; the cache alert uses tag 0.
constexpr std::int64_t kLogOutAlert = 1001;
}  // namespace

void QVKSettingController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    setRootTabBarHidden(*this, true);
    setTitle("设置");
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    // The order is tied to the switch in tableViewDidSelectRowAtIndexPath, which goes by row
    // number. A row added or moved here needs its case changed there.
    functionArray_ = pf::Value::array({
        pf::Value::dict({{"title", "Qelvora客服"}, {"image", "waiter"}}),
        pf::Value::dict({{"title", "为Qelvora打分"}, {"image", "score"}}),
        pf::Value::dict({{"title", "申明"}, {"image", "declare"}}),
        pf::Value::dict({{"title", "清理存储空间"}, {"image", "clean"}}),
        pf::Value::dict({{"title", "关于我们"}, {"image", "aboutUS"}}),
    });
    auto weak = weakSelf<QVKSettingController>();
    // Holds the controller weakly, as the back item belongs to the controller's own navigation
    // item.
    setBackArrowItem(*this, pf::action(*this, "backButtonClick", [weak] {
        if (auto s = weak.lock()) s->backButtonClick();
    }));
    const pf::CGRect screen = screenBounds();
    setTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screen.size.width, screen.size.height - 64));
    setTableView_->setDataSource(weakSelf<QVKSettingController>());
    setTableView_->setDelegate(weakSelf<QVKSettingController>());
    view()->addSubview(setTableView_);
    setTableView_->setTableFooterView(std::make_shared<pf::UIView>());
    if (auto nav = navigationController())
        nav->interactivePopGestureRecognizer()->setDelegate(weakSelf<QVKSettingController>());
}

void QVKSettingController::backButtonClick() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

std::int64_t QVKSettingController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    return section == 0 ? static_cast<std::int64_t>(functionArray_.count()) : 1;
}

std::shared_ptr<pf::UITableViewCell> QVKSettingController::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                          const pf::NSIndexPath& ip) {
    const double W = screenWidth();
    if (ip.section == 1) {
        // The two identifiers differ by one letter and must stay different. If they were the same,
        // a log-out cell could be reused for a function row, where it has no icon or title view to
        // fill.
        auto cell = tableView.dequeueReusableCellWithIdentifier("dentifier");
        // The button row has nothing that depends on the row, so a reused cell is returned as it
        // is.
        if (cell) return cell;
        // Acts on the whole table, not just this row; the function rows draw their own thin line
        // at y 14 + 13 + 17 = 44.
        tableView.setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "dentifier");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        button->setFrame(pf::CGRectMake(0, 0, 345, 44));
        // Centres the fixed 345-wide button: on a 375-wide screen it covers x 15 to 360, and y 3
        // to 47.
        button->setCenter({W / 2, 25});
        button->setBackgroundColor(RGB(244, 83, 88));
        button->layer()->cornerRadius = 10;
        button->setClipsToBounds(true);
        button->setTitle(std::string("退出登录"), pf::UIControlStateNormal);
        button->titleLabel()->setFont(AllMethod::getFontWithSize(15));
        auto weak = weakSelf<QVKSettingController>();
        button->addTarget(
            shared_from_this(), "settingBtn",
            [weak](auto&) {
                if (auto s = weak.lock()) s->settingBtn();
            },
            pf::UIControlEventTouchUpInside);
        cell->contentView()->addSubview(button);
        return cell;
    }
    auto cell = tableView.dequeueReusableCellWithIdentifier("identifier");
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "identifier");
        auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake(10.5, 10, 20, 20));
        icon->setContentMode(pf::UIViewContentMode::Center);
        icon->setTag(kIcon);
        auto label = std::make_shared<pf::UILabel>(pf::CGRectMake(36, 14, 300, 13));
        label->setFont(pf::UIFont::systemFontOfSize(15));
        label->setTextColor(pf::UIColor::blackColor());
        label->setTag(kTitle);
        auto line = std::make_shared<pf::UIView>(pf::CGRectMake(10, 14 + 13 + 17, W - 20, 0.5));
        line->setBackgroundColor(grey(186));
        cell->contentView()->addSubview(icon);
        cell->contentView()->addSubview(label);
        cell->contentView()->addSubview(line);
        cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
    }
    // Image and title are set for new and reused cells alike, since a reused one still shows the
    // row it served before.
    const pf::Value item = functionArray_[static_cast<std::size_t>(ip.row)];
    if (auto icon = std::dynamic_pointer_cast<pf::UIImageView>(cell->contentView()->viewWithTag(kIcon)))
        icon->setImage(pf::UIImage::imageNamed(item["image"].str()));
    if (auto label = std::dynamic_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(kTitle)))
        label->setText(item["title"].str());
    return cell;
}

void QVKSettingController::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    tableView.deselectRowAtIndexPath(ip, false);
    // The log-out row reacts through its button only, so a tap beside the button does nothing.
    if (ip.section != 0) return;
    auto nav = navigationController();
    switch (ip.row) {
        case 0:
            pf::UIApplication::sharedApplication()->openURL("telprompt://" + servicePhone());
            break;
        case 1:
            pf::UIApplication::sharedApplication()->openURL(pf::Settings::shared().string("app.storePage"));
            break;
        case 2:
            if (nav) nav->pushViewController(std::make_shared<QWZAbout>(), true);
            break;
        case 3:
            removeCache();
            break;
        case 4:
            if (nav) nav->pushViewController(std::make_shared<QWZAboutViewController>(), true);
            break;
        default:
            break;
    }
}

void QVKSettingController::removeCache() {
    std::size_t n = pf::subpathsOfDirectory(pf::Home::caches()).size();
    std::shared_ptr<pf::UIAlertView> alert;
    // One entry is left out of the count: 0 or 1 entries are reported as no cache, and 6 are shown
    // as 5. The first alert has only a cancel-position button, index 0, so closing it never clears
    // anything.
    if (n < 2) {
        alert = std::make_shared<pf::UIAlertView>("提示", "暂时没有缓存", weakSelf<QVKSettingController>(), "确定");
    } else {
        alert = std::make_shared<pf::UIAlertView>("提示", pf::format("缓存文件为%lu个.确定要清除缓存吗？", n - 1),
                                                  weakSelf<QVKSettingController>(), "取消",
                                                  std::vector<std::string>{"确定"});
    }
    alert->setTag(0);
    alert->show();
    pf::NSUserDefaults::standardUserDefaults().synchronize();
}

void QVKSettingController::settingBtn() {
    auto alert =
        std::make_shared<pf::UIAlertView>("退出登录", "点击退出登录后,会清除缓存信息", weakSelf<QVKSettingController>(),
                                          "取消", std::vector<std::string>{"确定退出"});
    alert->setTag(kLogOutAlert);
    alert->show();
}

// Index 0 is the first button of each alert and only closes it. Past that, a log-out tag signs out
// and every other tag clears the caches, so a new alert using this delegate needs its own branch
// before the last lines.
void QVKSettingController::alertViewClickedButtonAtIndex(pf::UIAlertView& alert, std::int64_t buttonIndex) {
    if (buttonIndex == 0) return alert.removeFromSuperview();
    if (alert.tag() == kLogOutAlert) {
        // Signing out comes before the return to the root screen, so that screen appears with the
        // record already gone.
        SignedInUserRecord::signOut();
        emptyCaches();
        if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
        alert.removeFromSuperview();
        return;
    }
    emptyCaches();
    alert.removeFromSuperview();
    AllMethod::showAltMsg("清理成功");
}

void QVKSettingController::emptyCaches() {
    const std::string caches = pf::Home::caches();
    // The list is taken once before the first removal, so deleting does not disturb the loop. The
    // entries are relative to the caches directory and need it put in front; the directory itself
    // stays.
    for (const auto& entry : pf::subpathsOfDirectory(caches)) pf::removeItem(caches + "/" + entry);
}

std::string QVKSettingController::servicePhone() { return pf::Settings::shared().string("service.phone"); }

std::string QVKSettingController::servicePhoneShown() {
    std::string digits = servicePhone();
    // Only ten characters are grouped, as 4-3-3: "0123456789" becomes "0123-456-789". Other
    // lengths come back unchanged, which also keeps the substr positions within the text. Dialling
    // uses servicePhone without the dashes.
    if (digits.size() != 10) return digits;
    return digits.substr(0, 4) + "-" + digits.substr(4, 3) + "-" + digits.substr(7);
}

}  // namespace qv
