/*
 * Lists drugstores as a table with one section per place, and the section index ties everything
 * together. It names the cell, numbers the store and is added to the button tags; a tap subtracts
 * the tag base again and looks the place up in the shared list. Cells are filled when first built
 * and come back unchanged on reuse, so the list and the user's location have to be set before the
 * table asks for them. A tap ends in the look callback followed by a pop, or in a phone URL.
 */
#include "shop/QVKFindDrugListViewController.h"

#include <cctype>

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/ui/UIApplication.h"
#include "shop/QVKFindDrugStoreViewController.h"

namespace qv {

// Builds the number character by character and gives up at the first one that doesn't fit: "010
// 1234-5678" becomes "0101234-5678", while "null" stops at the n and gives "". Only the plain
// space is skipped; a tab rejects the whole text.
std::string QVKFindDrugListViewController::callableNumber(const std::string& phone) {
    std::string number;
    for (char c : phone) {
        if (c == ' ') continue;
        // The cast matters because isdigit is undefined for negative values, which bytes of
        // non-ASCII text can be where char is signed.
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-') return {};
        number += c;
    }
    // Signs alone pass the loop, so "+-" gets this far and is turned into "" for want of a digit.
    bool digits = false;
    for (char c : number) digits = digits || std::isdigit(static_cast<unsigned char>(c));
    return digits ? number : std::string();
}

void QVKFindDrugListViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    setTitle("找药店");
    createTableView();
    createLeftAndRightNavButton();
}

// Runs at each appearance rather than once on load, so the bar is hidden again when the view
// returns.
void QVKFindDrugListViewController::viewWillAppear(bool animated) {
    pf::UIViewController::viewWillAppear(animated);
    setRootTabBarHidden(*this, true);
}

void QVKFindDrugListViewController::createTableView() {
    tableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64),
                                                   pf::UITableViewStyle::Plain);
    tableView_->setDataSource(weakSelf<QVKFindDrugListViewController>());
    tableView_->setDelegate(weakSelf<QVKFindDrugListViewController>());
    view()->addSubview(tableView_);
}

void QVKFindDrugListViewController::createLeftAndRightNavButton() {
    // The handlers hold the controller weakly; a strong capture would let controller, navigation
    // item, button and handler keep each other alive.
    auto weak = weakSelf<QVKFindDrugListViewController>();
    auto button = [](const std::string& imageName, const std::string& name, std::function<void()> action) {
        auto b = std::make_shared<pf::UIButton>(pf::CGRectMake(0, 0, 30, 30));
        b->setImage(pf::UIImage::imageNamed(imageName), pf::UIControlStateNormal);
        b->setAccessibilityLabel(name);
        b->addTarget(
            nullptr, "action", [action](const auto&) { action(); }, pf::UIControlEventTouchUpInside);
        return std::make_shared<pf::UIBarButtonItem>(b);
    };
    navigationItem()->setLeftBarButtonItem(button("Rectangle 180 + Rectangle 181(1)", "返回", [weak] {
        if (auto self = weak.lock()) self->leftButtonAction();
    }));
    navigationItem()->setRightBarButtonItem(button("map_icon_map", "地图", [weak] {
        if (auto self = weak.lock()) self->rightButtonAction();
    }));
}

// Null for a missing list or an index out of range; with three places only 0 to 2 succeed. The
// result points into the shared vector, so use it at once and don't keep it across a change to the
// list.
const pf::MapPlace* QVKFindDrugListViewController::placeAt(std::int64_t index) const {
    if (!dataList_ || index < 0 || index >= static_cast<std::int64_t>(dataList_->size())) return nullptr;
    return &(*dataList_)[static_cast<std::size_t>(index)];
}

// Tag 10102 means index 2. The callback runs before the pop, and the pop happens even when no
// callback is set or the place is gone.
void QVKFindDrugListViewController::lookButtonAction(const pf::UIView& sender) {
    std::int64_t index = sender.tag() - kLookTag;
    if (lookLocationBlock_)
        if (const pf::MapPlace* place = placeAt(index)) lookLocationBlock_(*place, index);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKFindDrugListViewController::telButtonAction(const pf::UIView& sender) {
    const pf::MapPlace* place = placeAt(sender.tag() - kPhoneTag);
    if (!place) return;
    // Checked again here because the button stays tappable when the store has no usable number.
    std::string number = callableNumber(place->phone);
    if (number.empty()) return;
    pf::UIApplication::sharedApplication()->openURL(pf::format("telprompt://%@", number));
}

// Leaves for the root of the stack, whereas the right button goes back a single level.
void QVKFindDrugListViewController::leftButtonAction() {
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

void QVKFindDrugListViewController::rightButtonAction() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

std::int64_t QVKFindDrugListViewController::numberOfSectionsInTableView(pf::UITableView&) {
    return dataList_ ? static_cast<std::int64_t>(dataList_->size()) : 0;
}

std::int64_t QVKFindDrugListViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) { return 1; }

// Has to cover the cell's fixed layout, whose lowest edge is the divider between the buttons at
// 70.5 + 36 = 106.5.
pf::CGFloat QVKFindDrugListViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    return 112.5;
}

pf::CGFloat QVKFindDrugListViewController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) {
    return 5;
}

// Together with the next section's header of 5 this leaves a gap of 15 between stores.
pf::CGFloat QVKFindDrugListViewController::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) {
    return 10;
}

std::shared_ptr<pf::UITableViewCell> QVKFindDrugListViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    // Section 12 gives "120". Identifiers are unique only because the row is always 0; with more
    // rows, section 1 row 11 and section 11 row 1 would both be "111". Sharing an identifier would
    // show one store's text and tags under another.
    std::string identifier = pf::format("%ld%ld", ip.section, ip.row);
    if (auto cell = tableView.dequeueReusableCellWithIdentifier(identifier)) return cell;
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    const pf::MapPlace* place = placeAt(ip.section);
    if (!place) return cell;
    auto content = cell->contentView();
    pf::CGFloat W = screenWidth();

    auto picture = std::make_shared<pf::UIImageView>(pf::CGRectMake(15, 10, 45, 45));
    picture->setTag(10000);
    content->addSubview(picture);

    auto name = std::make_shared<pf::UILabel>(pf::CGRectMake(68.5, 15.5, W - 68.5, 15));
    name->setText(pf::format("%ld、%@", ip.section + 1, place->name));
    name->setTextColor(pf::UIColor::blackColor());
    name->setFont(AllMethod::getFontWithSize(12, false));
    content->addSubview(name);

    pf::CLLocationCoordinate2D user =
        userLocation_.location ? userLocation_.location->coordinate : pf::CLLocationCoordinate2D{};
    auto detail = std::make_shared<pf::UILabel>(pf::CGRectMake(68.5, 39.5, W - 68.5, 10));
    detail->setText(pf::format(
        "%@米 | %@", QVKFindDrugStoreViewController::getDistanceForTwoPoint(user, place->coordinate), place->address));
    detail->setTextColor(grey(200));
    detail->setFont(AllMethod::getFontWithSize(10, false));
    content->addSubview(detail);

    auto across = std::make_shared<pf::UIView>(pf::CGRectMake(0, 64.5, W, 1));
    across->setBackgroundColor(grey(200));
    content->addSubview(across);
    auto between = std::make_shared<pf::UIView>(pf::CGRectMake((W - 1) / 2, 70.5, 1, 36));
    between->setBackgroundColor(grey(200));
    content->addSubview(between);

    auto weak = weakSelf<QVKFindDrugListViewController>();
    // Captures by reference, so it may only be called while this method runs. The tap handler
    // outlives it and therefore copies what it needs.
    auto button = [&](pf::CGFloat x, const std::string& title, const std::string& imageName, std::int64_t tag,
                      bool look) {
        auto b = std::make_shared<pf::UIButton>(pf::CGRectMake(x, 65.5, W / 2 - 1, 36));
        b->setImage(pf::UIImage::imageNamed(imageName), pf::UIControlStateNormal);
        b->setTitle(title, pf::UIControlStateNormal);
        b->setTitleColor(grey(65), pf::UIControlStateNormal);
        b->titleLabel()->setFont(AllMethod::getFontWithSize(12, false));
        b->setImageEdgeInsets(pf::UIEdgeInsetsMake(15.5, 0, 0, 8.5));
        b->setTitleEdgeInsets(pf::UIEdgeInsetsMake(15.5, 8.5, 0, 0));
        b->setTag(tag);
        // Weak, since the button owns its handler and a strong pointer to itself would never be
        // released.
        std::weak_ptr<pf::UIButton> weakButton = b;
        b->addTarget(
            nullptr, look ? "lookButtonAction:" : "telButtonAction:",
            [weak, weakButton, look](const auto&) {
                auto self = weak.lock();
                auto sender = weakButton.lock();
                if (!self || !sender) return;
                look ? self->lookButtonAction(*sender) : self->telButtonAction(*sender);
            },
            pf::UIControlEventTouchUpInside);
        content->addSubview(b);
    };
    // From section 100 on, look tags reach the phone range (10100 + 100 = 10200). The taps still
    // don't mix, as each handler is fixed by the flag and subtracts its own base, but a tag alone
    // doesn't identify a button.
    button(0, "看位置", "map_icon_location", kLookTag + ip.section, true);
    button(W / 2 + 1, callableNumber(place->phone).empty() ? "没留电话" : "电话", "map_icon_phone",
           kPhoneTag + ip.section, false);
    return cell;
}

}  // namespace qv
