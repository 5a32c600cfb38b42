#include "home/MainCtrl.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/MessageRequests.h"
#include "core/QVKWebViewCtrl.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "home/DoctorQuery.h"
#include "home/HomeDoctorCell.h"
#include "home/NavImageCache.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"

namespace qv {

using namespace textkit;
using pf::Value;

namespace {


// The screens the tiles open, by title: whether they need a user.
struct TileRoute {
    const char* title;
    bool needsUser;
    const char* screen;
};
constexpr TileRoute kTileRoutes[] = {
    {"快咨询", true, "QVKQuickAskViewController"},
    {"找医生", true, "QVKSearchDoctorTableViewController"},
    {"挂号", false, "QVKHostipalCtrl"},
    {"去买药", true, "QVKToBuyController"},
    {"自诊", true, "QWZDiagnoseCtrl"},
    {"健康资讯", true, "QVKEInfomationViewController"},
    {"健康评估", true, "QVKhealthAssessViewController"},
    {"找药店", true, "QVKFindDrugStoreViewController"},
    {"找医院", true, "QVKFindHosViewController"},
    {"查疾病", true, "QVKCheckDeaseViewController"},
};

}  // namespace

void MainCtrl::viewDidLoad() {
    setTitle("Qelvora");
    setAutomaticallyAdjustsScrollViewInsets(false);
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    loadViewItemData();
    buildNavigation();
    buildTable();
    observers_.add(kUserSignedOutNotification, [this](const pf::NSNotification&) {
        totals_ = Value();
        badge_->setHidden(true);
    });
    send(pf::format("%@/advertise/getAdvertise/%@", restBase(), "APP004"), kBarImage, true);
    send(pf::format("%@/doctorSearch/getIndexInfo/%@/%@", restBase(), "APP002", "APP003"), kDoctors, true);
}

void MainCtrl::viewWillAppear(bool) {
    requestBadge();
    setRootTabBarHidden(*this, false);
}

void MainCtrl::viewDidAppear(bool) {
    auto nav = navigationController();
    if (!nav) return;
    pf::UIView::animateWithDuration(0.3, [nav] { nav->setNavigationBarHidden(false, false); });
}

bool MainCtrl::signedIn() const {
    return !pf::NSUserDefaults::standardUserDefaults().objectForKey("qwz_id").isNilOrNull();
}

void MainCtrl::open(const std::string& className, bool needsUser, bool animated) {
    auto nav = navigationController();
    // The login screen comes animated whatever the screen asked for.
    if (needsUser && !signedIn()) {
        pushScreenNamed(nav, "QVKLoginCtrl", {}, true);
        return;
    }
    ScreenProperties props;
    if (className == "QVKToBuyController") props.emplace_back("title", Value("去买药"));
    pushScreenNamed(nav, className, props, animated);
}

void MainCtrl::buildNavigation() {
    messageButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    messageButton_->setFrame(pf::CGRectMake(0, 0, 25, 25));
    messageButton_->setBackgroundImage(pf::UIImage::imageNamed("icon_nav_message"), pf::UIControlStateNormal);
    messageButton_->setAccessibilityLabel("消息");
    messageButton_->addTarget(
        pf::action(*this, "messageAction", [this](const auto&) { open("QVKTotalMessageViewController", true, false); }),
        pf::UIControlEventTouchUpInside);
    badge_ = std::make_shared<pf::UILabel>(pf::CGRectMake(25 - 10, -4, 14, 14));
    badge_->setBackgroundColor(pf::UIColor::redColor());
    badge_->setTextColor(pf::UIColor::whiteColor());
    badge_->setTextAlignment(pf::NSTextAlignment::Center);
    badge_->setFont(pf::UIFont::systemFontOfSize(10));
    badge_->layer()->cornerRadius = 7;
    badge_->setClipsToBounds(true);
    badge_->setHidden(true);
    messageButton_->addSubview(badge_);
    navigationItem()->setLeftBarButtonItem(std::make_shared<pf::UIBarButtonItem>(messageButton_));

    searchButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    searchButton_->setFrame(pf::CGRectMake(0, 0, 30, 30));
    searchButton_->setImage(pf::UIImage::imageNamed("search.png"), pf::UIControlStateNormal);
    searchButton_->setAccessibilityLabel("搜索");
    searchButton_->addTarget(
        pf::action(*this, "searchAction", [this](const auto&) { open("QVKSearchViewController", true); }),
        pf::UIControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(searchButton_));
}

void MainCtrl::buildTable() {
    auto size = screenBounds().size;
    table_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, size.width, size.height - 64 - 49),
                                               pf::UITableViewStyle::Grouped);
    table_->setDelegate(self<MainCtrl>());
    table_->setDataSource(self<MainCtrl>());
    buildGrid();
    table_->setTableHeaderView(header_);
    view()->addSubview(table_);
    carousel_ = std::make_shared<pf::ImageCarouselView>(pf::CGRectMake(0, 0, size.width, 65),
                                                        pf::UIImage::imageNamed("placeholder"));
    carousel_->setCurrentPageDotImage(pf::UIImage::imageNamed("pageControlCurrentDot"));
    carousel_->setPageDotImage(pf::UIImage::imageNamed("pageControlDot"));
    carousel_->setDelegate(self<MainCtrl>());
    send(pf::format("%@/advertise/getAdvertise/%@", restBase(), "APP001"), kCarousel, true);
}

void MainCtrl::send(const std::string& url, long tag, bool encrypted, const Value& object) {
    AllMethod::postData(Value(), shared_from_this(), url, AllMethod::GET, tag, object, encrypted);
}

void MainCtrl::requestBadge() {
    Value userId = SignedInUserRecord::userId();
    if (!userId.isString()) return;
    Value params = Value::dict({{"status", "0"}, {"user_id", userId}, {"enable", "0"}});
    send(messageListURL(1, 1, pf::toJSONString(params, true)), kBadge, false, userId);
}

void MainCtrl::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag, const Value& object) {
    if (tag == kBadge && !SignedInUserRecord::isCurrentUser(object)) return;
    Value answer = pf::parseJSON(data);
    if (!successIsTrueInAnyCase(answer)) {
        AllMethod::showAltMsg(answer["msg"]);
        return;
    }
    Value d = answer["data"];
    switch (tag) {
        case kDoctors:
            if (!d.isNil()) {
                doctorArray_ = d["docList"].isArray() ? d["docList"] : Value::array();
                table_->reloadData();
            }
            break;
        case kBarImage:
            applyBarImage(d);
            break;
        case kCarousel:
            if (!d.isNil()) {
                arrData_ = d.isArray() ? d : Value::array();
                std::vector<std::string> urls;
                for (const auto& record : arrData_.arrayValue())
                    urls.push_back(textOf(record["upload_attachment_url"]));
                carousel_->setImageURLStringsGroup(urls);
                table_->reloadData();
            }
            break;
        case kBadge:
            applyBadge(d);
            break;
        default:
            break;
    }
}

void MainCtrl::applyBadge(const Value& data) {
    badge_->setHidden(false);
    totals_ = data["totals"];
    std::int64_t n = totals_.integerValue();
    if (n >= 100) badge_->setText("99");
    else if (n > 0) badge_->setText(pf::format("%@", totals_));
    else badge_->setHidden(true);
}

void MainCtrl::applyBarImage(const Value& data) {
    Value first = data[0];
    if (!data.isArray() || !first.isDict() || !first["upload_attachment_url"].isString()) return;
    std::string url = first["upload_attachment_url"].str();
    std::string name = textOf(first["adver_desc"]);
    std::weak_ptr<MainCtrl> weak = self<MainCtrl>();
    NavImageCache::barImage(name, url, [weak](const std::shared_ptr<pf::UIImage>& image) {
        auto home = weak.lock();
        if (!home) return;
        if (auto nav = home->navigationController())
            nav->navigationBar()->setBackgroundImage(image, pf::UIBarMetrics::Default);
    });
}

std::int64_t MainCtrl::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    if (section == 0) return 1;
    if (section == 1) return 2;
    return static_cast<std::int64_t>(doctorArray_.count()) + 1;
}

pf::CGFloat MainCtrl::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    if (ip.section == 0) return 65;
    if (ip.section == 1) return 70;
    return ip.row == 0 ? 35 : 100;
}

std::shared_ptr<pf::UITableViewCell> MainCtrl::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                              const pf::NSIndexPath& ip) {
    if (ip.section == 0) {
        auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        carousel_->removeFromSuperview();
        cell->contentView()->addSubview(carousel_);
        return cell;
    }
    if (ip.section == 1) {
        static const char* const rows[2][3] = {{"Consultation", "咨询记录", "快速找到自己的咨询记录。"},
                                               {"FollowUp", "我的随访", "随时随地查看医生制定的随访计划。"}};
        const auto& r = rows[ip.row == 0 ? 0 : 1];
        auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "");
        auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake(15, 13, 45, 45));
        icon->setImage(pf::UIImage::imageNamed(r[0]));
        cell->contentView()->addSubview(icon);
        auto title = label(pf::CGRectMake(70, 12, 200, 25), r[1], 17, grey(65));
        cell->contentView()->addSubview(title);
        cell->contentView()->addSubview(label(pf::CGRectMake(70, 44, 240, 20), r[2], 15, grey(140)));
        cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    if (ip.row == 0) {
        auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        auto heading = fittedLabel({10, 10}, "推荐医生", 15, grey(65));
        cell->contentView()->addSubview(heading);
        auto icon = std::make_shared<pf::UIImageView>(
            pf::CGRectMake(heading->frame().origin.x + heading->frame().size.width + 7, 7, 15, 20));
        icon->setImage(pf::UIImage::imageNamed("RecomDoc"));
        cell->contentView()->addSubview(icon);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<HomeDoctorCell>(
        tableView.dequeueReusableCellWithIdentifier(HomeDoctorCell::kIdentifier));
    if (!cell) cell = std::make_shared<HomeDoctorCell>();
    cell->fill(doctorArray_[static_cast<std::size_t>(ip.row - 1)]);
    return cell;
}

void MainCtrl::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    tableView.deselectRowAtIndexPath(ip, true);
    if (ip.section == 1) {
        open(ip.row == 0 ? "QVKMyAskRecordCOntrollerViewController" : "QVKPatientFormsViewController", true);
    } else if (ip.section == 2 && ip.row > 0) {
        if (!signedIn()) return open("QVKLoginCtrl", false);
        pushScreenNamed(navigationController(), "QVKDoctorInfomationController",
                        {{"docID", doctorArray_[static_cast<std::size_t>(ip.row - 1)]["doctor_id"]}}, true);
    }
}

void MainCtrl::pushDetail(FZViewItem& item) {
    const std::string& title = item.model()["title"].str();
    for (const auto& route : kTileRoutes)
        if (title == route.title) return open(route.screen, route.needsUser);
}

void MainCtrl::cycleScrollViewDidSelectItemAtIndex(pf::ImageCarouselView&, std::int64_t index) {
    Value record = arrData_[static_cast<std::size_t>(index)];
    auto nav = navigationController();
    if (!nav) return;
    if (record["target"] == "A") {
        // Only a web address opens in the web screen.
        std::string url = textOf(record["url"]);
        if (!NavImageCache::isWebAddress(url)) return;
        auto web = std::make_shared<QVKWebViewCtrl>();
        web->setURL(url);
        nav->pushViewController(web, true);
        return;
    }
    pushScreenNamed(nav, "QVKSearchCtrl", {}, true);
}

}  // namespace qv
