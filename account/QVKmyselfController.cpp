/*
 * Lists the stored personal details in a table of two sections, the avatar alone in the first and
 * five labelled values in the second. viewDidLoad prepares the labels and the picture before
 * creatUI builds the table that asks for them. The values are not kept in the controller: each
 * cell reads its own from user defaults as it is built, and viewWillAppear reloads the table to
 * read them afresh. The edit button leads forward to the form, or to the login screen when nobody
 * is signed in.
 */
#include "account/QVKmyselfController.h"

#include "account/AccountBars.h"
#include "account/AccountNavigation.h"
#include "account/QVKIconCell.h"
#include "account/QVKPerfectInfoViewController.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/SignedInUserRecord.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/kit/CustomTabBarController.h"

namespace qv {

void QVKmyselfController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    setTitle("个人信息");
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    // The position in this list is the row number that the switch in
    // tableViewCellForRowAtIndexPath uses to pick the value, so the two must be changed together.
    array_ = {"姓名", "性别", "出生日期", "婚姻", "手机号"};
    // A picture in the Documents folder wins; the bundled placeholder is used only when that file
    // gives no image.
    iconP_ = pf::UIImage::imageWithContentsOfFile(pf::joinPath(pf::Home::documents(), "pic_icon.png"));
    if (!iconP_) iconP_ = pf::UIImage::imageNamed("placeholder_image_user");
    creatUI();
}

void QVKmyselfController::creatUI() {
    const pf::CGRect screen = screenBounds();
    // The button handlers hold the controller weakly, as it owns the views that hold them; lock()
    // gives nothing once it is gone, and the tap is then ignored.
    auto weak = weakSelf<QVKmyselfController>();
    setBackArrowItem(*this, pf::action(*this, "backButtonClick", [weak] {
        if (auto s = weak.lock()) s->backButtonClick();
    }));
    auto edit = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    edit->setFrame(pf::CGRectMake(0, 0, 30, 25));
    edit->setTitle(std::string("编辑"), pf::UIControlStateNormal);
    edit->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    edit->titleLabel()->setFont(pf::UIFont::systemFontOfSize(15));
    edit->addTarget(
        shared_from_this(), "ClickBackAction",
        [weak](auto&) {
            if (auto s = weak.lock()) s->ClickBackAction();
        },
        pf::UIControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(edit));

    myTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screen.size.width, screen.size.height - 64));
    myTableView_->setBackgroundColor(grey(242));
    myTableView_->setDataSource(weakSelf<QVKmyselfController>());
    myTableView_->setDelegate(weakSelf<QVKmyselfController>());
    myTableView_->setTableFooterView(std::make_shared<pf::UIView>());
    view()->addSubview(myTableView_);
    // UIKit's own delegate refuses the edge swipe when a custom back item replaces the standard
    // one. Making this controller the delegate lets the swipe go back as well as the arrow.
    if (auto nav = navigationController())
        nav->interactivePopGestureRecognizer()->setDelegate(weakSelf<QVKmyselfController>());
}

void QVKmyselfController::viewWillAppear(bool animated) {
    pf::UIViewController::viewWillAppear(animated);
    // Picks up details that changed in user defaults while another screen, such as the form, was
    // on top.
    myTableView_->reloadData();
    setRootTabBarHidden(*this, true);
}

void QVKmyselfController::backButtonClick() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKmyselfController::ClickBackAction() {
    if (!SignedInUserRecord::isSignedIn()) return AccountNavigation::pushLogin(*this);
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<QVKPerfectInfoViewController>(), true);
}

std::int64_t QVKmyselfController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    return section == 0 ? 1 : static_cast<std::int64_t>(array_.size());
}

std::shared_ptr<pf::UITableViewCell> QVKmyselfController::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                         const pf::NSIndexPath& ip) {
    if (ip.section == 0) {
        auto cell = std::make_shared<QVKIconCell>(iconP_);
        cell->textLabel()->setText("头像");
        cell->textLabel()->setFont(pf::UIFont::systemFontOfSize(15));
        return cell;
    }
    auto cell = tableView.dequeueReusableCellWithIdentifier("cellID");
    // Value1 is the style with a second label at the right edge; the default style has none, and
    // detailTextLabel below depends on it.
    if (!cell) cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Value1, "cellID");
    cell->setAccessoryType(pf::UITableViewCellAccessoryType::None);
    cell->textLabel()->setFont(pf::UIFont::systemFontOfSize(15));
    cell->detailTextLabel()->setFont(pf::UIFont::systemFontOfSize(14));
    cell->textLabel()->setText(array_[static_cast<std::size_t>(ip.row)]);

    auto& defaults = pf::NSUserDefaults::standardUserDefaults();
    std::string detail;
    switch (ip.row) {
        case 0:
            detail = defaults.objectForKey("user_name").stringValue();
            break;
        case 1: {
            pf::Value gender = defaults.objectForKey("genderCode");
            // Codes other than "1" and "2", including a missing one, show as an empty text rather
            // than a guess.
            detail = gender == "1" ? "男" : gender == "2" ? "女" : "";
            break;
        }
        case 2:
            detail = defaults.objectForKey("birthDate").stringValue();
            break;
        case 3:
            detail = defaults.objectForKey("marryValue").stringValue();
            break;
        // Takes row 4, the phone number. A sixth label added to array_ would also land here unless
        // it gets a case of its own.
        default:
            detail = defaults.objectForKey("telephone").stringValue();
            break;
    }
    // Set even when empty, because a reused cell would otherwise keep the value of the row it
    // showed before.
    cell->detailTextLabel()->setText(detail);
    return cell;
}

pf::CGFloat QVKmyselfController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    // The content comes to 319 points: 59 for the avatar, a 10-point header and five rows of 50.
    return ip.section == 0 ? 59 : 50;
}

pf::CGFloat QVKmyselfController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t section) {
    return section == 0 ? 0 : 10;
}

}  // namespace qv
